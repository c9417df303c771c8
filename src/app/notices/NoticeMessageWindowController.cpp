#include "notices/NoticeMessageWindowController.h"

#include "AppTexts.h"
#include "facade/ChatFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "model/ChatStore.h"
#include "support/ChatLanguageIds.h"
#include "support/Formatter.h"
#include "support/LanguageIds.h"
#include "widgets/AppTheme.h"
#include "widgets/BidiText.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// The broker's texts are shown as written: never read as markup.
QLabel *plainLabel(const QString &objectName, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// "Subject: " and "Time: " read the same in every language.
const char kSubjectFormat[] = "Subject: %1";
const char kTimeFormat[] = "Time: %1";

} // namespace

NoticeMessageWindowController::NoticeMessageWindowController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NoticeMessageWindowController"));
    setWindowFlag(Qt::Window);
    resize(520, 360);
    subjectLabel = plainLabel(QStringLiteral("subjectLabel"), this);
    subjectLabel->setWordWrap(true);
    QFont subjectFont = subjectLabel->font();
    subjectFont.setBold(true);
    subjectLabel->setFont(subjectFont);
    timeLabel = plainLabel(QStringLiteral("timeLabel"), this);
    messageTitleLabel = plainLabel(QStringLiteral("messageTitleLabel"), this);
    messageTextView = new QPlainTextEdit(this);
    messageTextView->setObjectName(QStringLiteral("messageTextView"));
    messageTextView->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(subjectLabel);
    layout->addWidget(timeLabel);
    layout->addSpacing(6);
    layout->addWidget(messageTitleLabel);
    layout->addWidget(messageTextView, 1);
    connect(&SessionFacade::shared().shell(), &ShellFacade::themeChanged, this,
            &NoticeMessageWindowController::applyTheme);
}

void NoticeMessageWindowController::showWindow(const QString &roomId)
{
    setWindowTitle(appText(QString::fromLatin1(LanguageIds::k0517)));
    messageTitleLabel->setText(appText(QString::fromLatin1(LanguageIds::k0157)));
    applyTheme();

    const ChatStore *store = SessionFacade::shared().chat().store();
    const ChatRoomPtr room = store ? store->room(roomId) : nullptr;
    const ChatMessage first = room && !room->messages.isEmpty() ? room->messages.first() : ChatMessage();
    const QString subject = room ? room->MessageTitle : QString();
    subjectLabel->setText(QString::fromLatin1(kSubjectFormat).arg(ownDirectionRun(subject)));
    timeLabel->setText(QString::fromLatin1(kTimeFormat)
                           .arg(Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
                               first.time, QLatin1String(WIRE_DATE_FORMAT), QLatin1String(DISPLAY_DATE_TIME_FORMAT))));
    messageTextView->setPlainText(first.msg);
}

void NoticeMessageWindowController::applyTheme()
{
    ThemeRequest request;
    request.windows = {this};
    request.textFields = {messageTextView};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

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

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextOption>
#include <QVBoxLayout>
#include <algorithm>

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

// The ascent of a text's first line in the font, with the fonts that stand in for letters the font
// lacks: Arabic letters, taken from another font, rise less high than Latin ones.
qreal firstLineAscent(const QString &text, const QFont &font)
{
    QTextLayout layout(text.section(u'\n', 0, 0), font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? line.ascent() : QFontMetricsF(font).ascent();
}

// "Subject:" and "Time: " read the same in every language.
const char kSubjectTitle[] = "Subject:";
const char kTimeFormat[] = "Time: %1";

} // namespace

NoticeMessageWindowController::NoticeMessageWindowController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NoticeMessageWindowController"));
    setWindowFlag(Qt::Window);
    resize(520, 360);
    // The subject row reads as the English phrase its title is, in every language. The subject has
    // a label of its own, which lays it out in its own direction with no marks added, so that what
    // is copied from it is the subject as it came; it stays beside its title whichever way it reads.
    auto *subjectRow = new QWidget(this);
    subjectRow->setLayoutDirection(Qt::LeftToRight);
    subjectTitleLabel = plainLabel(QStringLiteral("subjectTitleLabel"), subjectRow);
    subjectTitleLabel->setText(QString::fromLatin1(kSubjectTitle));
    subjectTitleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    subjectLabel = plainLabel(QStringLiteral("subjectLabel"), subjectRow);
    subjectLabel->setWordWrap(true);
    subjectLabel->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop);
    QFont subjectFont = subjectLabel->font();
    subjectFont.setBold(true);
    subjectTitleLabel->setFont(subjectFont);
    subjectLabel->setFont(subjectFont);
    auto *subjectLayout = new QHBoxLayout(subjectRow);
    subjectLayout->setContentsMargins(0, 0, 0, 0);
    subjectLayout->setSpacing(QFontMetrics(subjectFont).horizontalAdvance(u' '));
    subjectLayout->addWidget(subjectTitleLabel, 0, Qt::AlignTop);
    subjectLayout->addWidget(subjectLabel, 1);
    timeLabel = plainLabel(QStringLiteral("timeLabel"), this);
    messageTitleLabel = plainLabel(QStringLiteral("messageTitleLabel"), this);
    messageTextView = new QPlainTextEdit(this);
    messageTextView->setObjectName(QStringLiteral("messageTextView"));
    messageTextView->setReadOnly(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(subjectRow);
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
    subjectLabel->setText(subject);
    // The title and the subject stand on one baseline, as they would in one line.
    const qreal titleAscent = firstLineAscent(subjectTitleLabel->text(), subjectTitleLabel->font());
    const qreal subjectAscent = firstLineAscent(subject, subjectLabel->font());
    subjectTitleLabel->setContentsMargins(0, qRound(std::max(0.0, subjectAscent - titleAscent)), 0, 0);
    subjectLabel->setContentsMargins(0, qRound(std::max(0.0, titleAscent - subjectAscent)), 0, 0);
    timeLabel->setText(QString::fromLatin1(kTimeFormat)
                           .arg(Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
                               first.time, QLatin1String(WIRE_DATE_FORMAT), QLatin1String(DISPLAY_DATE_TIME_FORMAT))));
    messageTextView->setPlainText(first.msg);
    // A plain text view aligns all its paragraphs to one side, whichever way they read: the body's
    // side is the one its own direction starts from, and each paragraph reads in its own direction.
    QTextOption option = messageTextView->document()->defaultTextOption();
    option.setTextDirection(Qt::LayoutDirectionAuto);
    option.setAlignment(Qt::AlignAbsolute | (first.msg.isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
    messageTextView->document()->setDefaultTextOption(option);
}

void NoticeMessageWindowController::applyTheme()
{
    ThemeRequest request;
    request.windows = {this};
    request.textFields = {messageTextView};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

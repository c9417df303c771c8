/*
 * Builds the about dialog as a vertical column of four centred plain-text labels above a close
 * button. The texts come from the application's text table and identity. The constructor ends with
 * windowDidAppear, which sets the title, applies the stored theme and fills the labels; the same
 * call refreshes them before the dialog is shown again. Closing hides the dialog, so the one
 * instance and its labels survive for the next opening.
 */
#include "about/AboutWindowController.h"

#include "AppTexts.h"
#include "support/AppIdentity.h"
#include "support/DefaultsKeys.h"
#include "support/LanguageIds.h"
#include "widgets/AppTheme.h"
#include "widgets/ObjectNames.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

namespace {
// Plain text keeps a translated string from being read as rich text; only the long texts wrap.
QLabel *plainLabel(QWidget *parent, bool wrap)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}
} // namespace

AboutWindowController::AboutWindowController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutWindowController"));
    appNameLabel = plainLabel(this, false);
    // The name is drawn 1.5 times the default size and bold, so a 10 pt font becomes 15 pt.
    QFont big = appNameLabel->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    appNameLabel->setFont(big);
    versionLabel = plainLabel(this, false);
    disclaimerLabel = plainLabel(this, true);
    rightsLabel = plainLabel(this, true);
    nameObjects({{appNameLabel, "appNameLabel"},
                 {versionLabel, "versionLabel"},
                 {disclaimerLabel, "disclaimerLabel"},
                 {rightsLabel, "rightsLabel"}});
    auto *close = new QPushButton(appText(LanguageIds::k0167), this);
    connect(close, &QPushButton::clicked, this, &AboutWindowController::closeWindow);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(appNameLabel);
    layout->addWidget(versionLabel);
    layout->addSpacing(8);
    layout->addWidget(disclaimerLabel);
    layout->addWidget(rightsLabel);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    // The minimum width gives the two wrapping labels room before they break lines.
    setMinimumWidth(380);
    windowDidAppear();
}

QString AboutWindowController::disclaimerText(const QString &raw)
{
    QString text = raw;
    // The replacement works on a copy, so raw is untouched: "A{0}B" becomes "A", a blank line,
    // then "B".
    return text.replace(QLatin1String("{0}"), QLatin1String("\n\n"));
}

QString AboutWindowController::rightsNotice()
{
    // The bundle name fills the text's single placeholder.
    return appText(LanguageIds::k30843, {AppIdentity::bundleName()});
}

void AboutWindowController::windowDidAppear()
{
    setWindowTitle(AppIdentity::bundleName());
    applyTheme();
    loadData();
}

void AboutWindowController::applyTheme()
{
    ThemeRequest request;
    request.windows = {this};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

void AboutWindowController::loadData()
{
    appNameLabel->setText(AppIdentity::bundleName());
    // The version label shows the translated word for version, one space, then the version string.
    versionLabel->setText(QStringLiteral("%1 %2").arg(appText(LanguageIds::k0230), AppIdentity::version()));
    disclaimerLabel->setText(disclaimerText(appText(LanguageIds::k0229)));
    rightsLabel->setText(rightsNotice());
}

void AboutWindowController::closeWindow()
{
    hide();
}

/*
 * A settings dialog of titled groups of buttons. Four of the buttons open sub-dialogs as
 * window-modal sheets, and two checkable buttons (sounds and theme) save their state as soon as
 * they are clicked. The constructor builds the buttons, adds them in groups, connects each click
 * to its handler and then calls windowDidLoad. windowDidLoad sets the texts and the theme and
 * loads the saved state of both toggles. It also hides the account-access group when the session
 * does not allow it. Each sub-dialog is created on its first use and kept as a child, and its
 * onWindowLoad runs before every showing.
 */
#include "settings/SettingsWindowController.h"

#include "AppTexts.h"
#include "facade/AccountsFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "settings/AccountAccessSettingWindowController.h"
#include "settings/ChangePasswordWindowController.h"
#include "settings/FontSizeSettingsWindowController.h"
#include "settings/IdleTimeoutWindowController.h"
#include "support/CommonAlert.h"
#include "support/DefaultsKeys.h"
#include "support/LanguageIds.h"
#include "support/ThemeManager.h"
#include "widgets/AppTheme.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>

namespace {
// A button created with autoDefault off never becomes the dialog's default, so Enter does not
// trigger a settings action. Only the sound and theme buttons pass toggle = true.
QPushButton *settingsButton(QWidget *parent, const char *name, bool toggle = false)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(toggle);
    button->setAutoDefault(false);
    return button;
}
} // namespace

SettingsWindowController::SettingsWindowController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SettingsWindowController"));
    ChangePasswordButton = settingsButton(this, "ChangePasswordButton");
    idleTimeoutButton = settingsButton(this, "idleTimeoutButton");
    fontSizeButton = settingsButton(this, "fontSizeButton");
    SoundsButton = settingsButton(this, "SoundsButton", true);
    themeButton = settingsButton(this, "themeButton", true);
    accountAccessSettingsButton = settingsButton(this, "accountAccessSettingsButton");

    // The layout must exist before addGroup runs, because addGroup reaches it through layout() and
    // casts it to a QVBoxLayout.
    auto *layout = new QVBoxLayout(this);
    // SetMinAndMaxSize ties the window's size limits to the layout, so hiding the account-access
    // group lets adjustSize shrink the window.
    layout->setSizeConstraint(QLayout::SetMinAndMaxSize);
    // Tight vertical margins, so that the three groups left without account access fit the
    // window's fixed height in the taller fonts of every script.
    const QMargins margins = layout->contentsMargins();
    layout->setContentsMargins(margins.left(), 6, margins.right(), 6);
    layout->setSpacing(4);
    addGroup(LanguageIds::k30500, {ChangePasswordButton});
    addGroup(LanguageIds::k30501, {idleTimeoutButton, fontSizeButton});
    addGroup(LanguageIds::k30502, {SoundsButton, themeButton});
    // Only this group is kept, because loadAccountAccessSettings may hide it.
    accountAccessSettingsBox = addGroup(LanguageIds::k30503, {accountAccessSettingsButton});

    connect(ChangePasswordButton, &QPushButton::clicked, this, &SettingsWindowController::ChangePasswordButtonClicked);
    connect(idleTimeoutButton, &QPushButton::clicked, this, &SettingsWindowController::IdleTimeoutButtonClicked);
    connect(fontSizeButton, &QPushButton::clicked, this, &SettingsWindowController::fontSizeSettingButtonClicked);
    connect(accountAccessSettingsButton, &QPushButton::clicked, this,
            &SettingsWindowController::accountAccessSettingButtonClicked);
    connect(SoundsButton, &QPushButton::clicked, this, &SettingsWindowController::toggleSoundButtonClicked);
    connect(themeButton, &QPushButton::clicked, this, &SettingsWindowController::toggleThemeButtonClicked);
    // This runs after every button exists and is connected, since it sets texts and checked states
    // on all of them.
    windowDidLoad();
}

QGroupBox *SettingsWindowController::addGroup(const char *identifier, std::initializer_list<QWidget *> controls)
{
    auto *box = new QGroupBox(this);
    // A group box takes its title from its identifier, a text key.
    box->setObjectName(QString::fromLatin1(identifier));
    // Room for the longer button texts of the other languages.
    box->setMinimumWidth(280);
    auto *row = new QHBoxLayout(box);
    for (QWidget *control : controls)
        row->addWidget(control, 1);
    // Groups are stacked in the order they are added, which is the order of the addGroup calls in
    // the constructor.
    static_cast<QVBoxLayout *>(layout())->addWidget(box);
    return box;
}

void SettingsWindowController::windowDidLoad()
{
    updateLanguageStrings();
    applyTheme();
    // The change-password button is enabled only when the session's accounts allow it. This is
    // checked once, at load time.
    ChangePasswordButton->setEnabled(SessionFacade::shared().accounts().canChangePassword());
    loadSoundSettings();
    loadThemeSettings();
    loadAccountAccessSettings();
}

void SettingsWindowController::updateLanguageStrings()
{
    setWindowTitle(appText(LanguageIds::k10992));
    SoundsButton->setText(appText(LanguageIds::k10856));
    updateThemeButtonTitle();
    fontSizeButton->setText(appText(LanguageIds::k11022));
    ChangePasswordButton->setText(appText(LanguageIds::k0405));
    idleTimeoutButton->setText(appText(LanguageIds::k0470));
    accountAccessSettingsButton->setText(appText(LanguageIds::k0491));
    // Only direct child group boxes are matched, which are exactly the boxes made by addGroup.
    // Each box title is looked up from the key stored in its object name.
    for (QGroupBox *box : findChildren<QGroupBox *>(QString(), Qt::FindDirectChildrenOnly))
        box->setTitle(appText(LanguageString::setLanguageKey(box->objectName())));
}

void SettingsWindowController::updateThemeButtonTitle()
{
    // The button shows the theme in force: dark while off, light while on.
    const char *theme = themeButton->isChecked() ? LanguageIds::k0843 : LanguageIds::k0842;
    themeButton->setText(QStringLiteral("%1 %2").arg(appText(LanguageIds::k0367), appText(theme)));
}

void SettingsWindowController::applyTheme()
{
    ThemeRequest request;
    request.windows = {this};
    // The theme is read back from storage, so toggleThemeButtonClicked must save the new theme
    // before calling this.
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

void SettingsWindowController::loadSoundSettings()
{
    SoundsButton->setChecked(QSettings().value(DefaultsKeys::kSoundKey, false).toBool());
}

void SettingsWindowController::toggleSoundButtonClicked()
{
    QSettings settings;
    settings.setValue(DefaultsKeys::kSoundKey, SoundsButton->isChecked());
    settings.sync();
}

void SettingsWindowController::loadThemeSettings()
{
    const int64_t theme = ThemeManager::getThemeForKey(QString::fromLatin1(DefaultsKeys::kTheme));
    // Any stored value other than dark or light leaves the button in its current checked state,
    // which is unchecked on first load, so the title then shows dark.
    if (theme == ThemeManager::kDarkTheme || theme == ThemeManager::kLightTheme)
        themeButton->setChecked(theme == ThemeManager::kLightTheme);
    updateThemeButtonTitle();
}

void SettingsWindowController::toggleThemeButtonClicked()
{
    // The button has already flipped by the time clicked fires, so checked means the user has just
    // switched to light.
    ThemeManager::saveTheme(themeButton->isChecked() ? ThemeManager::kLightTheme : ThemeManager::kDarkTheme);
    updateThemeButtonTitle();
    applyTheme();
    // Other windows are told about the change only after this window has restyled itself.
    SessionFacade::shared().shell().announceThemeChanged();
}

void SettingsWindowController::loadAccountAccessSettings()
{
    // When account access is allowed, the window keeps its full layout and its position.
    if (SessionFacade::shared().accounts().canShowAERights())
        return;
    accountAccessSettingsBox->hide();
    accountAccessSettingsButton->hide();
    accountAccessSettingsButton->setEnabled(false);
    // adjustSize first shrinks the window to its layout, then the height is fixed at
    // kHeightWithoutAccountAccess (230).
    adjustSize();
    resize(width(), kHeightWithoutAccountAccess);
    // The window is recentred on the primary screen's available area because its height has
    // changed. If there is no primary screen, the window stays where it is.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SettingsWindowController::showCustomSheet(QDialog *sheet)
{
    // Window modality blocks only this window and its ancestors. open() returns at once, so the
    // caller does not wait for the sheet to close.
    sheet->setWindowModality(Qt::WindowModal);
    sheet->open();
    sheet->raise();
    sheet->activateWindow();
}

void SettingsWindowController::ChangePasswordButtonClicked()
{
    // Without a network, only an alert is shown, and the sheet is never created or opened.
    if (!SessionFacade::shared().shell().isNetworkAvailable()) {
        CommonAlert::ShowCommonAlertVieWwithMessage(appText(LanguageIds::k1007), appText(LanguageIds::k10980));
        return;
    }
    if (!changePasswordWindowController)
        changePasswordWindowController = new ChangePasswordWindowController(this);
    // onWindowLoad runs before every showing, so a reused sheet starts from fresh state.
    changePasswordWindowController->onWindowLoad();
    showCustomSheet(changePasswordWindowController);
}

void SettingsWindowController::IdleTimeoutButtonClicked()
{
    if (!idleTimeoutWindowController)
        idleTimeoutWindowController = new IdleTimeoutWindowController(this);
    idleTimeoutWindowController->onWindowLoad();
    showCustomSheet(idleTimeoutWindowController);
}

void SettingsWindowController::accountAccessSettingButtonClicked()
{
    if (!accountAccessSettingWindowController)
        accountAccessSettingWindowController = new AccountAccessSettingWindowController(this);
    accountAccessSettingWindowController->onWindowLoad();
    showCustomSheet(accountAccessSettingWindowController);
}

void SettingsWindowController::fontSizeSettingButtonClicked()
{
    // The connection is made only when the sheet is created, so fontSizesChanged fires once per
    // apply however often the sheet is opened.
    if (!fontSizeSettingsWindowController) {
        fontSizeSettingsWindowController = new FontSizeSettingsWindowController(this);
        connect(fontSizeSettingsWindowController, &FontSizeSettingsWindowController::fontSizesApplied, this,
                &SettingsWindowController::fontSizesChanged);
    }
    fontSizeSettingsWindowController->onWindowLoad();
    showCustomSheet(fontSizeSettingsWindowController);
}

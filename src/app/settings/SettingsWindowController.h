#pragma once
// The settings window of a login: the change of password, the idle timeout, the font sizes, the
// account access rights of the users mapped to the user's accounts (the first four open as
// sheets on this window), and two switches that act at once: sounds off, and the dark or light
// theme. The main window keeps one for the run and shows it above itself.
#include <QDialog>

class AccountAccessSettingWindowController;
class ChangePasswordWindowController;
class FontSizeSettingsWindowController;
class IdleTimeoutWindowController;
class QGroupBox;
class QPushButton;

class SettingsWindowController : public QDialog {
    Q_OBJECT
public:
    // Height of the window without the account-access part.
    static constexpr int kHeightWithoutAccountAccess = 230;

    explicit SettingsWindowController(QWidget *parent = nullptr);

    // Once, at construction: texts, theme, the change-password button, the two switches and the
    // account-access part.
    void windowDidLoad();
    void updateLanguageStrings();
    void applyTheme();
    void loadSoundSettings();
    void loadThemeSettings();
    void loadAccountAccessSettings();

    void ChangePasswordButtonClicked();
    void IdleTimeoutButtonClicked();
    void accountAccessSettingButtonClicked();
    void fontSizeSettingButtonClicked();
    void toggleSoundButtonClicked();
    void toggleThemeButtonClicked();

    // Begins the sheet on this window, modal for it.
    void showCustomSheet(QDialog *sheet);

signals:
    // The font sizes were applied: the tables may take them now instead of at their next refresh.
    void fontSizesChanged();

private:
    QPushButton *ChangePasswordButton = nullptr;
    QPushButton *SoundsButton = nullptr;
    QPushButton *themeButton = nullptr;
    QPushButton *accountAccessSettingsButton = nullptr;
    QPushButton *fontSizeButton = nullptr;
    QPushButton *idleTimeoutButton = nullptr;
    QGroupBox *accountAccessSettingsBox = nullptr;

    ChangePasswordWindowController *changePasswordWindowController = nullptr;
    IdleTimeoutWindowController *idleTimeoutWindowController = nullptr;
    AccountAccessSettingWindowController *accountAccessSettingWindowController = nullptr;
    FontSizeSettingsWindowController *fontSizeSettingsWindowController = nullptr;

    QGroupBox *addGroup(const char *identifier, std::initializer_list<QWidget *> controls);
    void updateThemeButtonTitle();
};

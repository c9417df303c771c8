#pragma once
// The account-access sheet of the settings window: the primary holder of trading accounts sets
// what each other user mapped to one of them may do with it (trade, close only, view trade,
// view market, none). The users of an account come from the maps the session holds, asked of
// the data server when none is held; a change goes to the data server, and its refusal is shown
// with the rights left as they were.
#include "model/AccountDetails.h"
#include "model/UserAccountMaps.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class AccountAccessSettingWindowController : public QDialog {
    Q_OBJECT
public:
    explicit AccountAccessSettingWindowController(QWidget *parent = nullptr);
    ~AccountAccessSettingWindowController() override;

    // The rights texts in the order the combo lists them, and their wire values.
    static QString rightsText(uint64_t value);
    static std::optional<int32_t> rightsValue(const QString &text);

    // Every opening: observations, texts, theme, accounts, users, rights, the shown values;
    // Apply off.
    void onWindowLoad();
    void registerNotification();
    void unregisterNotification();
    void updateLanguageStrings();
    void applyTheme();
    void loadAccounts();
    void loadUsers();
    void loadRights();
    void updateValuesinViews();
    void setRights(const QString &text);
    void reloadViews();
    void comboBoxSelectionIsChanging(QComboBox *combo, const QString &text);
    void applyButtonClicked();
    void editAccountAccessSucess();
    void editAccountAccessFailure();
    void closeModal();

protected:
    void reject() override;

private:
    QComboBox *accountComboBox = nullptr;
    QComboBox *userComboBox = nullptr;
    QComboBox *rightsComboBox = nullptr;
    QLabel *accountNameLabel = nullptr;
    QLabel *userNameLabel = nullptr;
    QPushButton *applyButton = nullptr;
    QPushButton *closeButton = nullptr;
    QGroupBox *acccountAccessBox = nullptr;

    QMap<QString, AccountDetailsPtr> accessAccounts;
    AccountDetailsPtr accountDetail;
    QMap<QString, UserAccountMapsPtr> accountUsers;
    UserAccountMapsPtr userAccountMap;
    int32_t accountAccessType = 0;

    // The change sent and not answered yet.
    std::optional<UserAccountMaps> sentChange_;
    bool observing_ = false;
    bool reloadScheduled_ = false;
    void scheduleReloadViews();
    QList<QMetaObject::Connection> sessionEvents_;
};

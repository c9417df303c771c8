/*
 * Edits the access rights one user holds on an account whose primary holder is the logged-in user.
 * onWindowLoad must run first. It connects the session events and sets texts and theme. It then
 * fills the account, user and rights combos in that order, because the users depend on the chosen
 * account, and shows the current values with Apply disabled. A choice in a combo changes the held
 * account, user map or chosen rights and refreshes what is shown. Apply sends the change and
 * remembers it. The success event then keeps it and closes; the failure event restores the held
 * rights and alerts. User-map events are gathered into one reload per turn of the event loop.
 */
#include "settings/AccountAccessSettingWindowController.h"

#include "AppTexts.h"
#include "model/AccountDetails.h"
#include "model/UserInfo.h"
#include "facade/AccountsFacade.h"
#include "facade/DataServerFacade.h"
#include "model/StoreEvents.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "support/CommonAlert.h"
#include "support/LanguageIds.h"
#include "widgets/AppTheme.h"
#include "widgets/FirstField.h"
#include "widgets/ObjectNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// rightsText and rightsValue scan kRights in order, so the first entry with a matching value or
// text wins.
struct Rights {
    uint64_t value;
    const char *textId;
    QString text() const { return appText(textId); }
};
// The rights are shown and read back in the selected language.
const Rights kRights[] = {{AccountDetails::TRADE_AC, LanguageIds::k30844},
                          {AccountDetails::CLOSEONLY_AC, LanguageIds::k30845},
                          {AccountDetails::VIEWTRADE_AC, LanguageIds::k30846},
                          {AccountDetails::VIEWMARKET_AC, LanguageIds::k30847},
                          {AccountDetails::NONE_AC, LanguageIds::k30834}};

AccountsFacade &accounts()
{
    return SessionFacade::shared().accounts();
}

bool hasSession()
{
    return SessionFacade::shared().shell().hasSession();
}

uint64_t loggedInUserId()
{
    return accounts().userId();
}

// The tag is the language id read as an integer. updateLanguageStrings sets the label's text from
// it later. An id that does not parse reads as 0 and is skipped there.
QLabel *taggedLabel(QWidget *parent, const char *key)
{
    auto *label = new QLabel(parent);
    label->setProperty("tag", QString::fromLatin1(key).toLongLong());
    return label;
}

// Shows the text in a list-only combo: the item that carries it, else the text alone.
void showText(QComboBox *combo, const QString &text)
{
    // Blocked so that setting the index raises no signal from the combo.
    const QSignalBlocker blocker(combo);
    const int index = combo->findText(text);
    // findText gives -1 for a missing text. That clears the selection, and the placeholder then
    // shows the text. For example, user id 0 with no "0" item shows "0" this way.
    combo->setCurrentIndex(index);
    if (index < 0)
        combo->setPlaceholderText(text);
}
} // namespace

// Builds the widgets only. Texts come later from the tags, and nothing loads until onWindowLoad.
AccountAccessSettingWindowController::AccountAccessSettingWindowController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AccountAccessSettingWindowController"));
    acccountAccessBox = new QGroupBox(this);
    accountComboBox = new QComboBox(acccountAccessBox);
    userComboBox = new QComboBox(acccountAccessBox);
    rightsComboBox = new QComboBox(acccountAccessBox);
    accountNameLabel = new QLabel(acccountAccessBox);
    userNameLabel = new QLabel(acccountAccessBox);
    for (QLabel *name : {accountNameLabel, userNameLabel}) {
        name->setTextFormat(Qt::PlainText);
        name->setMinimumWidth(160);
    }
    auto *grid = new QGridLayout(acccountAccessBox);
    grid->addWidget(taggedLabel(acccountAccessBox, LanguageIds::k0012), 0, 0);
    grid->addWidget(accountComboBox, 0, 1);
    grid->addWidget(accountNameLabel, 0, 2);
    grid->addWidget(taggedLabel(acccountAccessBox, LanguageIds::k30511), 1, 0);
    grid->addWidget(userComboBox, 1, 1);
    grid->addWidget(userNameLabel, 1, 2);
    grid->addWidget(taggedLabel(acccountAccessBox, LanguageIds::k30512), 2, 0);
    grid->addWidget(rightsComboBox, 2, 1);
    grid->setColumnMinimumWidth(1, 140);
    grid->setColumnStretch(2, 1);

    applyButton = new QPushButton(this);
    closeButton = new QPushButton(this);
    applyButton->setProperty("tag", QString::fromLatin1(LanguageIds::k0373).toLongLong());
    closeButton->setProperty("tag", QString::fromLatin1(LanguageIds::k30514).toLongLong());
    applyButton->setDefault(true);
    nameObjects({{acccountAccessBox, "acccountAccessBox"},
                 {accountComboBox, "accountComboBox"},
                 {userComboBox, "userComboBox"},
                 {rightsComboBox, "rightsComboBox"},
                 {accountNameLabel, "accountNameLabel"},
                 {userNameLabel, "userNameLabel"},
                 {applyButton, "applyButton"},
                 {closeButton, "closeButton"}});
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(closeButton);
    buttons->addWidget(applyButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(acccountAccessBox);
    layout->addLayout(buttons);

    // textActivated comes only from a choice the user makes, so showText and the load methods
    // never call back into comboBoxSelectionIsChanging.
    for (QComboBox *combo : {accountComboBox, userComboBox, rightsComboBox})
        connect(combo, &QComboBox::textActivated, this,
                [this, combo](const QString &text) { comboBoxSelectionIsChanging(combo, text); });
    connect(applyButton, &QPushButton::clicked, this, &AccountAccessSettingWindowController::applyButtonClicked);
    connect(closeButton, &QPushButton::clicked, this, &AccountAccessSettingWindowController::closeModal);
}

// Disconnects here too, for a dialog destroyed without going through closeModal.
AccountAccessSettingWindowController::~AccountAccessSettingWindowController()
{
    unregisterNotification();
}

// An unknown value gives the empty text, which updateValuesinViews treats as nothing to show.
QString AccountAccessSettingWindowController::rightsText(uint64_t value)
{
    for (const Rights &r : kRights)
        if (r.value == value)
            return r.text();
    return QString();
}

// An unknown text gives no value; a known one is narrowed to int32_t.
std::optional<int32_t> AccountAccessSettingWindowController::rightsValue(const QString &text)
{
    for (const Rights &r : kRights)
        if (text == r.text())
            return int32_t(r.value);
    return std::nullopt;
}

void AccountAccessSettingWindowController::onWindowLoad()
{
    registerNotification();
    updateLanguageStrings();
    applyTheme();
    loadAccounts();
    loadUsers();
    loadRights();
    updateValuesinViews();
    // Apply stays off until rights are chosen in the combo.
    applyButton->setEnabled(false);
    focusFirstField(this);
}

void AccountAccessSettingWindowController::registerNotification()
{
    // The guard keeps a second onWindowLoad from connecting every event twice.
    if (observing_)
        return;
    AccountsFacade *events = &accounts();
    // The users of an account follow the result store's account maps; the answer's event also
    // comes for an answer that changed nothing. Both give one reload.
    if (StoreEvents *maps = SessionFacade::shared().dataServer().events(DataServerResultStore::ResultSet::UserAccountMaps))
        for (auto change : {&StoreEvents::rowsInserted, &StoreEvents::rowsUpdated, &StoreEvents::rowsRemoved})
            sessionEvents_ << connect(maps, change, this, &AccountAccessSettingWindowController::scheduleReloadViews);
    // Success and failure are acted on only while sentChange_ holds a change sent from here.
    sessionEvents_ << connect(events, &AccountsFacade::userAccountMap, this,
                              &AccountAccessSettingWindowController::scheduleReloadViews)
                   << connect(events, &AccountsFacade::editUserAccountAccessSucess, this,
                              &AccountAccessSettingWindowController::editAccountAccessSucess)
                   << connect(events, &AccountsFacade::editUserAccountAccessFailure, this,
                              &AccountAccessSettingWindowController::editAccountAccessFailure);
    observing_ = true;
}

void AccountAccessSettingWindowController::unregisterNotification()
{
    // Clearing the list and the flag lets a later registerNotification connect afresh.
    for (const QMetaObject::Connection &c : std::as_const(sessionEvents_))
        disconnect(c);
    sessionEvents_.clear();
    observing_ = false;
}

void AccountAccessSettingWindowController::updateLanguageStrings()
{
    setWindowTitle(appText(LanguageIds::k0490));
    acccountAccessBox->setTitle(appText(LanguageIds::k0490));
    // Only direct children with a positive tag are retitled. The name labels carry no tag, read 0,
    // and keep their text.
    for (QLabel *label : acccountAccessBox->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly))
        if (const qint64 tag = label->property("tag").toLongLong(); tag > 0)
            label->setText(appTextForTag(tag));
    for (QPushButton *button : findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly))
        if (const qint64 tag = button->property("tag").toLongLong(); tag > 0)
            button->setText(appTextForTag(tag));
}

void AccountAccessSettingWindowController::applyTheme()
{
    ThemeRequest request;
    request.windows = {this};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

// The combo is emptied first, so without a session it stays empty.
void AccountAccessSettingWindowController::loadAccounts()
{
    const QSignalBlocker blocker(accountComboBox);
    accountComboBox->clear();
    if (!hasSession())
        return;
    const uint64_t user = loggedInUserId();
    // QMap orders by the id text, not by number, so first() is the smallest id as text: "10" comes
    // before "9". The combo keeps the order the facade gives.
    QMap<QString, AccountDetailsPtr> accounts;
    for (const AccountDetailsPtr &account : ::accounts().accounts()) {
        if (!account || account->primaryAccountHolderUserid != user)
            continue;
        const QString id = QString::number(account->AccountId);
        accounts.insert(id, account);
        accountComboBox->addItem(id);
    }
    accessAccounts = accounts;
    if (accounts.isEmpty())
        return;
    // The account chosen at an earlier opening stays chosen while it is still offered.
    if (!accountDetail || !accounts.contains(QString::number(accountDetail->AccountId)))
        accountDetail = accounts.first();
    // Without user maps for the account, they are asked of the server. Their arrival comes back
    // through scheduleReloadViews.
    if (!::accounts().isUserMappedWithAccount(uint64_t(accountDetail->AccountId)))
        ::accounts().requestUserMaps(accountDetail->AccountId);
}

void AccountAccessSettingWindowController::loadUsers()
{
    const QSignalBlocker blocker(userComboBox);
    userComboBox->clear();
    if (!hasSession() || !accountDetail)
        return;
    QMap<QString, UserAccountMapsPtr> users;
    for (const UserAccountMapsPtr &map : accounts().userMapsOf(uint64_t(accountDetail->AccountId))) {
        if (!map)
            continue;
        const QString id = QString::number(map->userId);
        users.insert(id, map);
        userComboBox->addItem(id);
    }
    accountUsers = users;
    if (users.isEmpty())
        return;
    // A user still present is looked up again so that the freshly loaded map, with its current
    // rights, replaces the old one.
    if (!userAccountMap || !users.contains(QString::number(userAccountMap->userId)))
        userAccountMap = users.first();
    else
        userAccountMap = users.value(QString::number(userAccountMap->userId));
}

void AccountAccessSettingWindowController::loadRights()
{
    const QSignalBlocker blocker(rightsComboBox);
    rightsComboBox->clear();
    // The rights are listed in kRights order, and the first shows until the held rights are known.
    for (const Rights &r : kRights)
        rightsComboBox->addItem(r.text());
    showText(rightsComboBox, kRights[0].text());
}

void AccountAccessSettingWindowController::updateValuesinViews()
{
    showText(accountComboBox, accountDetail ? QString::number(accountDetail->AccountId) : QString());
    accountNameLabel->setText(accountDetail ? accountDetail->AccountName : QString());
    // A user of another account (shown at an earlier opening) is not this account's.
    const bool userOfAccount = userAccountMap && accountDetail
                               && userAccountMap->accountId == uint64_t(accountDetail->AccountId);
    // The id is 0 when there is no user of this account. The user combo then shows "0", and the
    // rights stay locked.
    const uint64_t userId = userOfAccount ? userAccountMap->userId : 0;
    showText(userComboBox, QString::number(userId));
    userNameLabel->setText(userOfAccount ? userAccountMap->userName : QString());
    // Nobody changes his own rights, and nothing changes without a user.
    rightsComboBox->setEnabled(userId != 0 && userId != loggedInUserId());
    if (userOfAccount) {
        // Held rights with no entry in kRights leave the combo on whatever it showed before.
        const QString held = rightsText(userAccountMap->accountAccessTypeId);
        if (!held.isEmpty())
            showText(rightsComboBox, held);
    }
    // Apply is only ever turned off here; turning it on is left to the rights combo.
    if (!rightsComboBox->isEnabled())
        applyButton->setEnabled(false);
}

void AccountAccessSettingWindowController::setRights(const QString &text)
{
    showText(rightsComboBox, text);
    // Text with no matching right leaves accountAccessType as it was.
    if (const auto value = rightsValue(text))
        accountAccessType = *value;
}

void AccountAccessSettingWindowController::scheduleReloadViews()
{
    // Several events in one turn give a single reload. The flag is cleared before reloading, so an
    // event during the reload schedules another.
    if (reloadScheduled_)
        return;
    reloadScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        reloadScheduled_ = false;
        reloadViews();
    });
}

// Only the users are reloaded; the account list stays as onWindowLoad left it.
void AccountAccessSettingWindowController::reloadViews()
{
    loadUsers();
    updateValuesinViews();
}

void AccountAccessSettingWindowController::comboBoxSelectionIsChanging(QComboBox *combo, const QString &text)
{
    if (combo == accountComboBox) {
        // A text that names no held account or user is ignored, and only the views refresh.
        if (const AccountDetailsPtr account = accessAccounts.value(text)) {
            accountDetail = account;
            // The users of the newly chosen account, asked of the data server when none is held.
            if (hasSession() && !accounts().isUserMappedWithAccount(uint64_t(account->AccountId)))
                accounts().requestUserMaps(account->AccountId);
            // The users are reloaded now from what is held, and again through the events once
            // requested maps arrive.
            loadUsers();
        }
    } else if (combo == userComboBox) {
        if (const UserAccountMapsPtr user = accountUsers.value(text))
            userAccountMap = user;
    } else if (combo == rightsComboBox) {
        // Enabled before the refresh because updateValuesinViews can only disable it. It stays on
        // only when the rights may change.
        applyButton->setEnabled(true);
        setRights(text);
        const QString chosen = rightsComboBox->currentText();
        // updateValuesinViews puts the held rights back in the combo, which is why the chosen text
        // is saved first and shown again after.
        updateValuesinViews();
        // The combo goes on showing the choice, not the held rights.
        showText(rightsComboBox, chosen);
        applyButton->setEnabled(rightsComboBox->isEnabled());
        return;
    }
    updateValuesinViews();
}

void AccountAccessSettingWindowController::applyButtonClicked()
{
    // Disabled at once so that one click sends one change, even when nothing is sent.
    applyButton->setEnabled(false);
    if (!hasSession() || !userAccountMap || !accountDetail)
        return;
    UserAccountMaps change;
    change.userId = userAccountMap->userId;
    change.accountId = uint64_t(accountDetail->AccountId);
    // The change joins the account and user shown now with the rights chosen last.
    change.accountAccessTypeId = uint64_t(accountAccessType);
    // Remembered so that only the answer to this change is acted on.
    sentChange_ = change;
    accounts().editAccountAccess(change);
}

void AccountAccessSettingWindowController::editAccountAccessSucess()
{
    // An answer with nothing sent from here, or already answered, is ignored.
    if (!sentChange_)
        return;
    // The accepted change is handed to the accounts facade before the dialog closes.
    accounts().keepAccountAccess(*sentChange_);
    sentChange_.reset();
    closeModal();
}

void AccountAccessSettingWindowController::editAccountAccessFailure()
{
    if (!sentChange_)
        return;
    sentChange_.reset();
    // A refusal is said, and the sheet stays with the rights still held, so the user can try
    // again or close it.
    updateValuesinViews();
    CommonAlert::ShowCommonAlertVieWwithMessage(appText(LanguageIds::k30515), appText(LanguageIds::k10980));
}

// Escape and the window's close both end up here, so they also disconnect the events and drop the
// sent change.
void AccountAccessSettingWindowController::reject()
{
    closeModal();
}

void AccountAccessSettingWindowController::closeModal()
{
    unregisterNotification();
    sentChange_.reset();
    // QDialog::reject is called directly, not this class's override, so closing does not recurse.
    QDialog::reject();
}

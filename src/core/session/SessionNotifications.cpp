/*
 * Turns session events into what the user and windows see: named notifications on the default
 * centre, banners, alerts, system notifications and sounds. The local post helper posts on the
 * calling thread. Operations that may be called from elsewhere therefore wrap their work in
 * MainThread::post or MainThread::run. Notifications about the session carry session_ as their
 * object. orderexecutedNotification also appends the execution to the journal it is given.
 */
#include "session/SessionNotifications.h"

#include "model/JournalData.h"
#include "model/JournalStore.h"
#include "model/Order.h"
#include "model/OrderEnums.h"
#include "session/AppDelegate.h"
#include "support/AppIdentity.h"
#include "support/CommonAlert.h"
#include "support/Formatter.h"
#include "support/LanguageIds.h"
#include "support/LanguageString.h"
#include "support/MainThread.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"
#include "support/Presenter.h"
#include "support/SoundNotification.h"

using namespace NotificationNames;

namespace {

// The bulk-close notification's user-info key and its two state values, used as they stand.
constexpr char kBulkCloseStateKey[] = "73";
constexpr char kBulkCloseSettled[] = "66";
constexpr char kBulkCloseRejected[] = "25";

QString text(const char *id)
{
    return LanguageString::stringForKey(QLatin1String(id));
}

// Posts at once on the calling thread, so every caller is either on the main thread already or
// inside a handed-over lambda.
void post(const char *name, std::any object = {}, const QVariantMap &userInfo = {})
{
    NotificationCenter::defaultCenter().postNotification(QLatin1String(name), std::move(object), userInfo);
}

void bannerThenLocalNotification(const QString &message, const QString &title)
{
    CommonAlert::ShowCommonUserNotificationwithMessage(message, title);
    CommonAlert::showLocalNotificationWithTitle(title, message);
}

// With no GUI objects the switch counts as off, and the confirmation falls back to a banner.
bool confirmationAlertIsOn()
{
    const auto gui = AppDelegate::shared().guiObjects();
    return gui && gui->showConfirmationAlert;
}

} // namespace

SessionNotifications::SessionNotifications(BusinessBase *session) : session_(session) {}

void SessionNotifications::postNotification(const QString &name)
{
    // The name is captured by value because the call returns before the lambda runs.
    MainThread::post([name] { NotificationCenter::defaultCenter().postNotification(name); });
}

// Posts directly, so it must run on the main thread; ShowSettledOrderNotification calls it from
// inside its own handed-over lambda.
void SessionNotifications::HistoryDataUpdateNotification()
{
    for (const char *name : {OpenPositionTableNotification, PieChartUpdateNotification,
                             PendingOrderTableNotification, SettledPositionTableNotification,
                             CancelledOrderTableNotification, ExecutedPositionTableNotification,
                             JournalTableNotification})
        post(name);
}

void SessionNotifications::LoginSuccessNotification()
{
    post(NotificationNames::LoginSuccessNotification);
    SoundNotification::playSoundNamed(QStringLiteral("welcome"));
}

void SessionNotifications::passwordChangeNotification()
{
    // Carries session_, which is null when the object was built without a session.
    post(PasswordChangeNotification, session_);
}

void SessionNotifications::passwordChangeFailureNotification()
{
    post(PasswordChangeFailureNotification, session_);
}

void SessionNotifications::demoUserCreationNotification(const QString &login)
{
    post(DemoUserCreationNotification, session_, {{QStringLiteral("UserInfo"), login}});
}

void SessionNotifications::demoUserCreationFailureNotification()
{
    CommonAlert::ShowCommonAlertVieWwithMessage(text(LanguageIds::k0314), AppIdentity::bundleName());
    AppDelegate::shared().demoUserCreationFailed();
}

void SessionNotifications::chartDataReceivedNotification(uint64_t requestId)
{
    // A per-request name lets only the listener for that request react: requestId 42 posts
    // "ChartDataReceivedNotification42" with "42" as its object.
    const QString id = QString::number(requestId);
    MainThread::post([id] {
        NotificationCenter::defaultCenter().postNotification(
            QLatin1String(ChartDataReceivedNotification) + id, id);
    });
}

void SessionNotifications::CloseHedgedPositionsNotification(const QVariantMap &answer)
{
    post(CloseHedgePositionNotification, session_, answer);
}

void SessionNotifications::PendingOrderNotification(const std::shared_ptr<Order> &order)
{
    post(NotificationNames::PendingOrderNotification, order);
}

void SessionNotifications::depositwithdrawalNotification()
{
    post(DepositWithdrawalTableNotification);
}

void SessionNotifications::accountStatementUpdateNotification()
{
    // The post inside the lambda runs on the main thread, so callers on any thread may use this.
    MainThread::post([] { post(AccountStatementNotification); });
}

void SessionNotifications::bankDetailsReceivedNotification()
{
    post(BankDetailsNotification);
}

void SessionNotifications::executedPositionSearchNotification()
{
    // The table notification follows every message; this one tells the search's answer apart.
    post(ExecutedPositionSearchNotification);
    post(ExecutedPositionTableNotification);
}

void SessionNotifications::bulkCloseSettledNotification(std::any object)
{
    // The object is moved into the lambda so that it outlives this call until the main thread
    // posts it.
    MainThread::post([object = std::move(object)] {
        post(BulkCloseNotification, object, {{QLatin1String(kBulkCloseStateKey), QLatin1String(kBulkCloseSettled)}});
    });
}

void SessionNotifications::bulkCloseRejectedNotification(std::any object)
{
    MainThread::post([object = std::move(object)] {
        post(BulkCloseNotification, object, {{QLatin1String(kBulkCloseStateKey), QLatin1String(kBulkCloseRejected)}});
    });
}

void SessionNotifications::ShowSettledOrderNotification(const QString &settlement)
{
    MainThread::post([settlement] {
        HistoryDataUpdateNotification();
        // An item code holding "#" shifts the fields; only the first three parts are read.
        const QStringList parts = settlement.split(u'#');
        const QString message = Formatter::stringWithFormat(
            QStringLiteral("#%@\n%@ %@ @%@ "),
            {parts.value(2), text(LanguageIds::k1020), parts.value(0), parts.value(1)});
        // The number is a settlement's, not an open position's: the notice's heading says so.
        const QString heading = Formatter::fillPlaceholders(text(LanguageIds::k30572), {parts.value(2)});
        BannerSpec banner;
        banner.title = heading;
        banner.subtitle = text(LanguageIds::k10980);
        banner.text = message;
        banner.dismissAfterSeconds = CommonAlert::kBannerSeconds;
        // The heading's number is the session's: over the lock the banner names the application.
        banner.lockedTitle = AppIdentity::bundleName();
        Presenter::current().showBanner(banner);
        CommonAlert::showLocalNotificationWithTitle(heading, message);
    });
}

void SessionNotifications::OrderRejectionNotification(const QString &reason)
{
    MainThread::post([reason] {
        // The two labels, then the rejection reason after the k0728 text on a second line.
        const QString message = Formatter::stringWithFormat(
            QStringLiteral("%@ : %@\n%@ %@"),
            {text(LanguageIds::k0072), text(LanguageIds::k0538), text(LanguageIds::k0728), reason});
        bannerThenLocalNotification(message, text(LanguageIds::k11006));
    });
}

void SessionNotifications::TradeConfirmationNotification(const QString &message)
{
    SoundNotification::playSoundNamed(QStringLiteral("order"));
    const QString title = text(LanguageIds::k0307);
    // The choice only changes how the message appears in the window; the system notification below
    // is sent either way.
    if (confirmationAlertIsOn())
        CommonAlert::ShowConfirmationAlertWithMessage(message, title);
    else
        CommonAlert::ShowCommonUserNotificationwithMessage(message, title);
    CommonAlert::showLocalNotificationWithTitle(title, message);
}

void SessionNotifications::MarginCallNotification(const QString &accountId)
{
    BannerSpec banner;
    banner.title = AppIdentity::bundleName();
    banner.subtitle = Formatter::stringWithFormat(QStringLiteral("%@ : %@"), {text(LanguageIds::k0012), accountId});
    banner.text = text(LanguageIds::k20217);
    banner.dismissAfterSeconds = kMarginCallBannerSeconds;
    // The banner is held up rather than giving way, and the key below makes a repeat replace it.
    banner.givesWay = false;
    // A repeated call for the account replaces its banner rather than stacking another.
    banner.key = QStringLiteral("MarginCall:") + accountId;
    // The banner is copied into the lambda, while the system notification is sent from the calling
    // thread.
    MainThread::run([banner] { Presenter::current().showBanner(banner); });
    CommonAlert::showLocalNotificationStandingApart(banner.subtitle, banner.text);
}

void SessionNotifications::appUpdateNotification(const QString &message)
{
    BannerSpec banner;
    banner.title = QStringLiteral("App Updates Available");
    banner.subtitle = Formatter::fillPlaceholders(text(LanguageIds::k20252), {QStringLiteral("\n")});
    banner.text = message;
    banner.actionButtonTitle = QStringLiteral("Download");
    banner.dismissAfterSeconds = -1;
    banner.givesWay = false;
    banner.soundIndex = 1;
    // The application's own offer, the same for every trader: nothing of the session to hide.
    banner.showsWholeWhenLocked = true;
    // The whole message is stored under the download key in the banner's user info.
    banner.userInfo.insert(QLatin1String(kAppDownloadURLKey), message);
    MainThread::run([banner] { Presenter::current().showBanner(banner); });
}

void SessionNotifications::orderexecutedNotification(const std::shared_ptr<Order> &order,
                                                     JournalStore &journal, const QString &serverTime)
{
    if (!order || order->RemainingQty.isEmpty() || !(order->RemainingQty.toDouble() > 0))
        return;
    // Any mode that isBuy rejects takes the sell wording.
    const char *tradeText = isBuy(order->tradingMode) ? LanguageIds::k20218 : LanguageIds::k20219;
    const QString trade = Formatter::fillPlaceholders(text(tradeText), {order->RemainingQty, order->ItemCode});
    const QString message = Formatter::stringWithFormat(
        QStringLiteral("%@ : %@\n%@ : %@\n%@ @ %@"),
        {text(LanguageIds::k0012), order->AccountNumber, text(LanguageIds::k0075), order->OpenPositionId,
         trade, order->OrderPrice});
    // The confirmation is queued for the main thread, and the journal line is appended on this
    // thread right after, before the confirmation is shown.
    MainThread::post([message] { TradeConfirmationNotification(message); });
    journal.append(JournalData::getOrderJournalData(JournalData::kOrderExecuted, *order, serverTime));
}

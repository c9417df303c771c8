#pragma once
// What the session tells the windows and the user: named notifications on the default
// notification centre, banners, alerts, system notifications and sounds. The session object
// owns one and forwards its notification operations to it.
//
// Threads: operations marked "hands over" queue their work to the main thread and return at
// once; the others expect to be called on the main thread (their callers hand them over),
// except orderexecutedNotification, which runs on the caller's thread and hands over only what
// it shows.
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <any>
#include <cstdint>
#include <memory>

class BusinessBase;
class JournalStore;
class Order;

class SessionNotifications {
public:
    // The session is what "the session object" notifications carry (as BusinessBase *).
    explicit SessionNotifications(BusinessBase *session = nullptr);

    static constexpr double kMarginCallBannerSeconds = 30.0;
    static constexpr char kAppDownloadURLKey[] = "AppDownloadURL";

    // Any name, no object. Hands over.
    static void postNotification(const QString &name);
    // The seven table notifications in their fixed order.
    static void HistoryDataUpdateNotification();
    // Posts the success, then plays "welcome".
    static void LoginSuccessNotification();
    void passwordChangeNotification();
    void passwordChangeFailureNotification();
    // The new demo login "user/password" under "UserInfo".
    void demoUserCreationNotification(const QString &login);
    static void demoUserCreationFailureNotification();
    // "ChartDataReceivedNotification<id>" with the id text as object. Hands over.
    static void chartDataReceivedNotification(uint64_t requestId);
    // With the answer's details as user info.
    void CloseHedgedPositionsNotification(const QVariantMap &answer = {});
    static void PendingOrderNotification(const std::shared_ptr<Order> &order);
    static void depositwithdrawalNotification();
    static void accountStatementUpdateNotification(); // hands over
    static void bankDetailsReceivedNotification();
    static void executedPositionSearchNotification();
    // "BulkCloseNotification" with the object and {"73": "66"} / {"73": "25"}. Hand over.
    static void bulkCloseSettledNotification(std::any object);
    static void bulkCloseRejectedNotification(std::any object);

    // "itemCode#settledPrice#settlementId": refreshes the tables, then a banner and a system
    // notification. Hands over.
    static void ShowSettledOrderNotification(const QString &settlement);
    // A rejected order's reason as a banner and a system notification. Hands over.
    static void OrderRejectionNotification(const QString &reason);
    // Sound, then the confirmation alert (with the confirmation switch on; it joins one that
    // stands and returns at once) or a banner, then a system notification.
    static void TradeConfirmationNotification(const QString &message);
    // A 30-second banner and a system notification for the account (its id as text); the
    // banner replaces one standing for the same account.
    static void MarginCallNotification(const QString &accountId);
    // A banner that stays, with a "Download" button for the address in the message.
    static void appUpdateNotification(const QString &message);
    // An executed order with a remaining quantity above 0: the trade confirmation (handed
    // over) and an execution line appended to the journal, stamped with the server time.
    static void orderexecutedNotification(const std::shared_ptr<Order> &order, JournalStore &journal,
                                          const QString &serverTime);

private:
    BusinessBase *session_;
};

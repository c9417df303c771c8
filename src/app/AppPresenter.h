#pragma once
// The application's way of showing what the core asks for: modal alerts (QMessageBox), our
// own in-app banners stacked at the top right of the screen, the desktop's notifications (its
// notification service, else the tray's message where a tray exists), and the named sounds of
// resources/sounds/.
#include "support/Presenter.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class BannerWidget;
class DesktopNotifications;
class PlainMessageBox;
class QSoundEffect;
class QSystemTrayIcon;

class AppPresenter : public QObject, public Presenter {
    Q_OBJECT
public:
    // The most banners that give way (BannerSpec::givesWay) standing at once.
    static constexpr qsizetype kMaxShownBanners = 3;
    // The most confirmations one alert lists, as many as its screen has room for; it counts the rest.
    static constexpr qsizetype kMaxListedConfirmations = 10;
    // The most desktop notifications of a second that go each on its own; the rest are one.
    static constexpr int kMaxDeliveredAloneInASecond = 3;

    explicit AppPresenter(QObject *parent = nullptr);
    ~AppPresenter() override;

    void showAlert(const QString &message, const QString &title) override;
    void showAlertThen(const QString &message, const QString &title, std::function<void()> dismissed) override;
    void showListedAlertThen(const ListedAlert &alert, std::function<void()> dismissed) override;
    void showBanner(const BannerSpec &banner) override;
    void showLocalNotification(const QString &title, const QString &subtitle) override;
    void showLocalNotice(const QString &title, const QString &subtitle, const QString &lockedTitle,
                         const QString &lockedText, bool standsApart = false) override;
    void showConfirmation(const QString &message, const QString &title) override;
    void playSound(const QString &name) override;
    void setLocked(bool locked) override;
    bool isLocked() const override { return locked_; }

    QList<BannerWidget *> visibleBanners() const;
    // Banners of a flood never built, the newest having taken their places in the same turn.
    int64_t bannersNotBuilt() const { return bannersNotBuilt_; }
    // True when a named sound exists among the application's resources.
    static bool hasSound(const QString &name);
    // The sound a banner plays: its default one, or the second for soundIndex 1.
    static QString bannerSoundName(int soundIndex);
    // Where a desktop notification goes: the desktop's notification service, else the tray's
    // message where the desktop has a tray. A test hands in a desktop of its own.
    using Desktop = std::function<void(const QString &title, const QString &text)>;
    void setDesktop(Desktop desktop)
    {
        desktop_ = [desktop = std::move(desktop)](const QString &title, const QString &text, bool) {
            desktop(title, text);
        };
    }

signals:
    // The user clicked a banner or its action button.
    void bannerActivated(const QVariantMap &userInfo);

private:
    struct Confirmation {
        QString title;
        QString message;
    };
    // An alert raised while locked, with what it has to say at the unlock.
    struct HeldAlert {
        QPointer<PlainMessageBox> box;
        ListedAlert alert;
        // What follows the trader's answer to its own text.
        std::function<void()> dismissed;
    };
    struct DesktopNotice {
        QString title;
        QString subtitle;
        // What it says instead while the terminal is locked.
        QString lockedTitle;
        QString lockedText;
        // A margin call: the service is told it is urgent, and a tray leaves it standing.
        bool urgent = false;
    };
    struct DesktopDelivery {
        DesktopNotice notice;
        // How many notices of its second, gathered into it, it counts: those shown nowhere else.
        int64_t gathered = 0;
        // On desktopClock_.
        qint64 dueMs = 0;
    };

    // None of its texts might be read as markup by a tray.
    static bool trayMayShow(const DesktopNotice &notice);
    void gatherForDesktop(const DesktopNotice &notice);
    void endDesktopSecond();
    void scheduleForDesktop(DesktopDelivery delivery);
    void deliverDueToDesktop();
    void deliverToDesktop(const DesktopNotice &notice, int64_t gathered);
    void showInTray(const QString &title, const QString &text, bool urgent);
    void showAskedFor();
    void buildBanner(const BannerSpec &spec);
    void restackBanners();
    void makeRoomForGivingWay();
    void closeBannerKeyed(const QString &key);
    void showConfirmations();
    QStringList confirmationEntries() const;
    void showHeldAlerts();
    static bool soundsAreOff();

    // What was asked for in this turn, shown at its end: the banners (of a flood, only the
    // newest that the bound lets stand) and the confirmations.
    QTimer endOfTurn_;
    QList<BannerSpec> askedBanners_;
    int64_t bannersNotBuilt_ = 0;
    QList<Confirmation> confirmations_;
    int64_t unlistedConfirmations_ = 0;
    // What the shown alert tells: the first listedInAlert_ confirmations, listed or counted as its
    // screen's room allows, and countedInAlert_ of the unlisted ones.
    qsizetype listedInAlert_ = 0;
    int64_t countedInAlert_ = 0;
    QPointer<PlainMessageBox> confirmationAlert_;
    // The alerts raised while the terminal is locked, which say only that something arrived until
    // the unlock.
    QList<HeldAlert> heldAlerts_;

    // The desktop's notifications of a second, counted from the first of them: the first few go
    // each on its own, a delay after its call; the rest are gathered into the newest.
    QTimer desktopSecond_;
    int deliveredAloneInSecond_ = 0;
    DesktopNotice newestGathered_;
    int64_t gathered_ = 0;
    qint64 newestGatheredAtMs_ = 0;
    // What waits for the desktop, oldest due first: a few a second at most, none kept past a
    // second or two. One timer delivers it in order.
    QElapsedTimer desktopClock_;
    QList<DesktopDelivery> dueForDesktop_;
    QTimer desktopDelivery_;
    std::function<void(const QString &title, const QString &text, bool urgent)> desktop_;
    DesktopNotifications *notifications_ = nullptr;
    // The margin call the tray shows, and when it was shown (on desktopClock_): the notices that
    // fall due in its second show before it again.
    QString standingTitle_;
    QString standingText_;
    qint64 standingSinceMs_ = 0;

    QList<QPointer<BannerWidget>> banners_;
    QHash<QString, QSoundEffect *> sounds_;
    QSystemTrayIcon *tray_ = nullptr;
    bool locked_ = false;
};

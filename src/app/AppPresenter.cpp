#include "AppPresenter.h"
#include "support/LanguageIds.h"
#include "AppTexts.h"
#include "DesktopNotifications.h"

#include "support/Formatter.h"
#include "support/NoticeLanguageIds.h"
#include "support/SoundNotification.h"
#include "widgets/BannerWidget.h"
#include "widgets/PlainMessageBox.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QSoundEffect>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace {
constexpr int kBannerMargin = 12;
constexpr int kLocalNotificationDelayMs = 1000;

QString soundPath(const QString &name) { return QStringLiteral(":/sounds/%1.wav").arg(name); }

// A text that a tray's notification service might read as markup goes to our own banner.
bool isSafeForTray(const QString &text)
{
    return !text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('&'));
}

QIcon trayIcon()
{
    QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        return icon;
    QPixmap pixmap(32, 32);
    pixmap.fill(QColor(0x1f, 0x6f, 0xb2));
    return QIcon(pixmap);
}
// An alert's lines, one a line, under its text.
PlainMessageBox::Listing listingOf(const ListedAlert &alert)
{
    PlainMessageBox::Listing listing;
    listing.text = alert.text;
    listing.entries = alert.lines;
    listing.separator = QStringLiteral("\n");
    listing.notListed = alert.notListed;
    listing.countLine = alert.countLine;
    return listing;
}
} // namespace

AppPresenter::AppPresenter(QObject *parent) : QObject(parent)
{
    endOfTurn_.setSingleShot(true);
    endOfTurn_.setInterval(0);
    connect(&endOfTurn_, &QTimer::timeout, this, &AppPresenter::showAskedFor);
    desktopSecond_.setSingleShot(true);
    desktopSecond_.setInterval(kLocalNotificationDelayMs);
    connect(&desktopSecond_, &QTimer::timeout, this, &AppPresenter::endDesktopSecond);
    desktopClock_.start();
    desktopDelivery_.setSingleShot(true);
    desktopDelivery_.setTimerType(Qt::PreciseTimer);
    connect(&desktopDelivery_, &QTimer::timeout, this, &AppPresenter::deliverDueToDesktop);
    notifications_ = new DesktopNotifications(this);
    connect(notifications_, &DesktopNotifications::noService, this, &AppPresenter::showInTray);
    desktop_ = [this](const QString &title, const QString &text, bool urgent) {
        notifications_->notify(title, text, urgent);
    };
}

AppPresenter::~AppPresenter()
{
    for (const QPointer<BannerWidget> &banner : banners_)
        delete banner.data();
    delete confirmationAlert_.data();
    for (const HeldAlert &held : std::as_const(heldAlerts_))
        delete held.box.data();
}

void AppPresenter::showAlert(const QString &message, const QString &title)
{
    showAlertThen(message, title, nullptr);
}

void AppPresenter::showAlertThen(const QString &message, const QString &title, std::function<void()> dismissed)
{
    ListedAlert alert;
    alert.title = title;
    alert.text = message;
    showListedAlertThen(alert, std::move(dismissed));
}

void AppPresenter::showListedAlertThen(const ListedAlert &alert, std::function<void()> dismissed)
{
    // Shown, not run in an event loop of its own: the lock hides it, which would end such a loop
    // and the alert with it, and the unlock shows it again. It belongs to no window: put on the
    // trade ticket, in front when it came, it would go with the ticket, which the lock closes.
    // One that comes while the terminal is locked says over the lock window only that something
    // arrived; answered there, it is only put away: it shows what it has to say at the unlock.
    const bool held = locked_;
    auto *box = new PlainMessageBox(QMessageBox::Information, held ? arrivedWhileLockedText() : alert.title, QString());
    if (!held)
        box->setListing(listingOf(alert));
    box->setAttribute(Qt::WA_DeleteOnClose, !held);
    box->makeApplicationModal();
    box->addButton(appText(LanguageIds::k0167), QMessageBox::AcceptRole);
    // What follows the trader's answer waits for the answer to the alert's own text.
    if (held)
        heldAlerts_.append({box, alert, std::move(dismissed)});
    else if (dismissed)
        connect(box, &QDialog::finished, this, [dismissed = std::move(dismissed)] { dismissed(); });
    box->show();
}

void AppPresenter::showHeldAlerts()
{
    const QList<HeldAlert> held = std::exchange(heldAlerts_, {});
    for (const HeldAlert &each : held) {
        if (!each.box)
            continue;
        each.box->setText(each.alert.title);
        each.box->setListing(listingOf(each.alert));
        each.box->setAttribute(Qt::WA_DeleteOnClose);
        if (each.dismissed)
            connect(each.box, &QDialog::finished, this, [dismissed = each.dismissed] { dismissed(); });
        each.box->show();
        each.box->raise();
    }
}

bool AppPresenter::soundsAreOff()
{
    return SoundNotification::isSoundDisabled();
}

QString AppPresenter::bannerSoundName(int soundIndex)
{
    return soundIndex == 1 ? QStringLiteral("bannerAlert") : QStringLiteral("banner");
}

// A banner is built at the end of the turn that asked for it. Of a flood that comes in one turn
// (a read of many settlements or rejections) only the newest that the bound lets stand are
// built: the others would be closed as soon as they were shown, each having cost a window.
void AppPresenter::showBanner(const BannerSpec &given)
{
    // A banner shows a few lines: a server's text, of any length, is cut before it is kept.
    BannerSpec spec = given;
    spec.title = BannerSpec::cut(spec.title);
    spec.subtitle = BannerSpec::cut(spec.subtitle);
    spec.text = BannerSpec::cut(spec.text);
    if (!spec.key.isEmpty())
        askedBanners_.removeIf([&spec](const BannerSpec &asked) { return asked.key == spec.key; });
    askedBanners_.append(spec);
    if (spec.givesWay) {
        qsizetype givingWay = 0;
        for (const BannerSpec &asked : std::as_const(askedBanners_))
            givingWay += asked.givesWay ? 1 : 0;
        if (givingWay > kMaxShownBanners) {
            askedBanners_.erase(std::find_if(askedBanners_.begin(), askedBanners_.end(),
                                             [](const BannerSpec &asked) { return asked.givesWay; }));
            logBannersNotBuilt(++bannersNotBuilt_);
        }
    }
    if (!endOfTurn_.isActive())
        endOfTurn_.start();
}

void AppPresenter::showAskedFor()
{
    const QList<BannerSpec> asked = std::exchange(askedBanners_, {});
    for (const BannerSpec &spec : asked)
        buildBanner(spec);
    if (!locked_)
        showHeldAlerts();
    showConfirmations();
}

void AppPresenter::buildBanner(const BannerSpec &spec)
{
    banners_.removeAll(nullptr);
    if (!spec.key.isEmpty())
        closeBannerKeyed(spec.key);
    if (spec.givesWay)
        makeRoomForGivingWay();
    auto *banner = new BannerWidget(spec);
    connect(banner, &BannerWidget::activated, this, &AppPresenter::bannerActivated);
    // A closed banner is hidden but not yet deleted: the banners below it move up into its place
    // at once, not after it is gone.
    connect(banner, &BannerWidget::dismissed, this, [this, banner] {
        banners_.removeAll(banner);
        restackBanners();
    });
    banners_.append(banner);
    banner->setDiscreet(locked_);
    banner->fitHeight();
    restackBanners();
    banner->show();
    if (!soundsAreOff())
        playSound(bannerSoundName(spec.soundIndex));
}

void AppPresenter::closeBannerKeyed(const QString &key)
{
    for (const QPointer<BannerWidget> &banner : std::as_const(banners_)) {
        if (banner->spec().key == key) {
            banner->hide();
            banner->deleteLater();
        }
    }
    banners_.removeIf([&key](const QPointer<BannerWidget> &banner) { return banner->spec().key == key; });
}

// A few banners of a flood at once: the oldest of them makes room for the newest. An update
// offered and a margin call stand apart, however many of a flood come after them.
void AppPresenter::makeRoomForGivingWay()
{
    QList<QPointer<BannerWidget>> givingWay;
    for (const QPointer<BannerWidget> &banner : banners_)
        if (banner->spec().givesWay)
            givingWay.append(banner);
    for (qsizetype i = 0; i + kMaxShownBanners <= givingWay.size(); ++i) {
        BannerWidget *oldest = givingWay.at(i);
        banners_.removeAll(oldest);
        oldest->hide();
        oldest->deleteLater();
    }
}

void AppPresenter::setLocked(bool locked)
{
    locked_ = locked;
    banners_.removeAll(nullptr);
    for (const QPointer<BannerWidget> &banner : std::as_const(banners_))
        banner->setDiscreet(locked);
    restackBanners();
    // A confirmation's text stays off the lock; the alert is shown again once the unlock is done.
    if (locked && confirmationAlert_)
        confirmationAlert_->hide();
    // An alert that came while locked takes its own text back at the unlock: taken down at once,
    // while the windows come back, and shown over them.
    if (!locked) {
        for (const HeldAlert &held : std::as_const(heldAlerts_))
            if (held.box)
                held.box->hide();
    }
    if (!locked && (!confirmations_.isEmpty() || !heldAlerts_.isEmpty()) && !endOfTurn_.isActive())
        endOfTurn_.start();
}

// Confirmations are one application-modal alert that returns at once: a flood of executions
// must not open an alert inside the event loop of another. Those that come while it stands
// join it; past the bound they are only counted (each one is in the journal).
void AppPresenter::showConfirmation(const QString &message, const QString &title)
{
    if (confirmations_.size() < kMaxListedConfirmations)
        confirmations_.append({BannerSpec::cut(title), BannerSpec::cut(message)});
    else
        ++unlistedConfirmations_;
    if (!endOfTurn_.isActive())
        endOfTurn_.start();
}

QStringList AppPresenter::confirmationEntries() const
{
    const QString heading = confirmations_.first().title;
    QStringList entries;
    for (const Confirmation &each : confirmations_)
        entries << (each.title == heading ? each.message : each.title + u'\n' + each.message);
    return entries;
}

void AppPresenter::showConfirmations()
{
    if (locked_ || confirmations_.isEmpty())
        return;
    if (!confirmationAlert_) {
        auto *box = new PlainMessageBox(QMessageBox::Information, confirmations_.first().title, QString());
        box->setObjectName(QStringLiteral("confirmationAlert"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->makeApplicationModal();
        box->setDefaultButton(box->addButton(appText(LanguageIds::k0167), QMessageBox::AcceptRole));
        connect(box, &QDialog::finished, this, [this] {
            // The box is deleted only later: a confirmation that comes meanwhile opens a new one.
            confirmationAlert_ = nullptr;
            // Only what the trader saw is done with; one asked for in the turn of the OK, not yet
            // written into the alert, has an alert of its own.
            confirmations_.remove(0, std::exchange(listedInAlert_, 0));
            unlistedConfirmations_ -= std::exchange(countedInAlert_, 0);
            if (confirmations_.isEmpty())
                unlistedConfirmations_ = 0;
            else if (!endOfTurn_.isActive())
                endOfTurn_.start();
        });
        confirmationAlert_ = box;
    }
    // The alert stays whole on its screen: what it has no room to list it counts, with those past
    // the bound.
    confirmationAlert_->setEntries(confirmationEntries(), unlistedConfirmations_, [](int64_t notListed) {
        return Formatter::fillPlaceholders(appText(LanguageIds::k31641), {QString::number(notListed)});
    });
    listedInAlert_ = confirmations_.size();
    countedInAlert_ = unlistedConfirmations_;
    confirmationAlert_->show();
    // Over another program's windows only once the trader is back in the application.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        confirmationAlert_->raise();
}

QList<BannerWidget *> AppPresenter::visibleBanners() const
{
    QList<BannerWidget *> shown;
    for (const QPointer<BannerWidget> &banner : banners_) {
        if (banner && banner->isVisible())
            shown.append(banner);
    }
    return shown;
}

void AppPresenter::restackBanners()
{
    banners_.removeAll(nullptr);
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    int top = area.top() + kBannerMargin;
    for (const QPointer<BannerWidget> &banner : banners_) {
        banner->move(area.right() - banner->width() - kBannerMargin, top);
        top += banner->height() + kBannerMargin / 2;
    }
}

void AppPresenter::showLocalNotification(const QString &title, const QString &subtitle)
{
    gatherForDesktop({title, subtitle, title, subtitle, false});
}

void AppPresenter::showLocalNotice(const QString &title, const QString &subtitle, const QString &lockedTitle,
                                   const QString &lockedText, bool standsApart)
{
    const DesktopNotice notice{title, subtitle, lockedTitle, lockedText, standsApart};
    if (!standsApart) {
        gatherForDesktop(notice);
        return;
    }
    // A margin call is not one of a flood: it goes on its own, as its banner stands apart. The
    // same one asked for again before it went is that one, however often an account's margin
    // status comes back to the call.
    if (!trayMayShow(notice))
        return;
    const bool waiting = std::any_of(dueForDesktop_.cbegin(), dueForDesktop_.cend(), [&notice](const DesktopDelivery &due) {
        return due.notice.urgent && due.notice.title == notice.title && due.notice.subtitle == notice.subtitle;
    });
    if (!waiting)
        scheduleForDesktop({notice, 0, desktopClock_.elapsed() + kLocalNotificationDelayMs});
}

bool AppPresenter::trayMayShow(const DesktopNotice &notice)
{
    return isSafeForTray(notice.title) && isSafeForTray(notice.subtitle) && isSafeForTray(notice.lockedTitle)
        && isSafeForTray(notice.lockedText);
}

// Each notice reaches the desktop with its own title and text, a delay after it was asked for,
// up to a few of a second; the rest of a flood of executions, settlements or rejections is one
// notification, the newest with the count of the others, rather than a notification each that
// would bury the desktop.
void AppPresenter::gatherForDesktop(const DesktopNotice &notice)
{
    // A notice the tray might read as markup stays in the application; it neither displaces the
    // newest nor counts among the others.
    if (!trayMayShow(notice))
        return;
    if (!desktopSecond_.isActive()) {
        desktopSecond_.start();
        deliveredAloneInSecond_ = 0;
    }
    const qint64 now = desktopClock_.elapsed();
    if (deliveredAloneInSecond_ < kMaxDeliveredAloneInASecond) {
        ++deliveredAloneInSecond_;
        scheduleForDesktop({notice, 0, now + kLocalNotificationDelayMs});
        return;
    }
    newestGathered_ = notice;
    ++gathered_;
    newestGatheredAtMs_ = now;
}

void AppPresenter::endDesktopSecond()
{
    if (gathered_ == 0)
        return;
    const int64_t gathered = std::exchange(gathered_, 0);
    // Due a delay after the newest: after every notice of its second that went on its own. It
    // counts the others, which show nowhere on the desktop; one left over is only itself.
    scheduleForDesktop({std::exchange(newestGathered_, {}), gathered - 1, newestGatheredAtMs_ + kLocalNotificationDelayMs});
}

// The list stays in the order of delivery: a delivery goes after every one due no later. A margin
// call, due a delay after its own call, may be due before the newest of a flood gathered earlier.
void AppPresenter::scheduleForDesktop(DesktopDelivery delivery)
{
    const auto after = std::upper_bound(dueForDesktop_.begin(), dueForDesktop_.end(), delivery.dueMs,
                                        [](qint64 dueMs, const DesktopDelivery &due) { return dueMs < due.dueMs; });
    dueForDesktop_.insert(after, std::move(delivery));
    desktopDelivery_.start(int(std::max<qint64>(0, dueForDesktop_.first().dueMs - desktopClock_.elapsed())));
}

void AppPresenter::deliverDueToDesktop()
{
    const qint64 now = desktopClock_.elapsed();
    while (!dueForDesktop_.isEmpty() && dueForDesktop_.first().dueMs <= now) {
        const DesktopDelivery delivery = dueForDesktop_.takeFirst();
        deliverToDesktop(delivery.notice, delivery.gathered);
    }
    if (!dueForDesktop_.isEmpty())
        desktopDelivery_.start(int(dueForDesktop_.first().dueMs - now));
}

void AppPresenter::deliverToDesktop(const DesktopNotice &notice, int64_t gathered)
{
    // Chosen at the delivery: a lock that came in the meantime hides the notice too.
    const QString title = locked_ ? notice.lockedTitle : notice.title;
    QString text = locked_ ? notice.lockedText : notice.subtitle;
    if (gathered > 0)
        text += u'\n' + Formatter::fillPlaceholders(appText(LanguageIds::k31642), {QString::number(gathered)});
    desktop_(title, text, notice.urgent);
}

// Where the desktop runs no notification service.
void AppPresenter::showInTray(const QString &title, const QString &text, bool urgent)
{
    // Every notice that reaches here was first shown in the application, as a banner or an
    // alert; the desktop's notification only carries it to a user who is elsewhere. Without a
    // tray there is no elsewhere, and a banner of our own would show the same notice twice.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    if (!tray_) {
        tray_ = new QSystemTrayIcon(trayIcon(), this);
        tray_->show();
    }
    tray_->showMessage(title, text);
    // A tray shows one message at a time, the newest. A margin call is shown again after each
    // notice that falls due in its second, so that it is the one left standing.
    const qint64 now = desktopClock_.elapsed();
    if (urgent) {
        standingTitle_ = title;
        standingText_ = text;
        standingSinceMs_ = now;
    } else if (!standingTitle_.isNull() && now - standingSinceMs_ < kLocalNotificationDelayMs) {
        tray_->showMessage(standingTitle_, standingText_);
    }
}

bool AppPresenter::hasSound(const QString &name)
{
    return !name.isEmpty() && QFile::exists(soundPath(name));
}

void AppPresenter::playSound(const QString &name)
{
    if (!hasSound(name))
        return;
    QSoundEffect *effect = sounds_.value(name);
    if (!effect) {
        effect = new QSoundEffect(this);
        effect->setSource(QUrl(QStringLiteral("qrc") + soundPath(name)));
        sounds_.insert(name, effect);
    }
    effect->play();
}

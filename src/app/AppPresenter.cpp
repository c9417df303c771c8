#include "AppPresenter.h"
#include "support/LanguageIds.h"
#include "AppTexts.h"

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
} // namespace

AppPresenter::AppPresenter(QObject *parent) : QObject(parent) {}

AppPresenter::~AppPresenter()
{
    for (const QPointer<BannerWidget> &banner : banners_)
        delete banner.data();
}

void AppPresenter::showAlert(const QString &message, const QString &title)
{
    PlainMessageBox box(QMessageBox::Information, title, message, QApplication::activeWindow());
    box.addButton(appText(LanguageIds::k0167), QMessageBox::AcceptRole);
    box.exec();
}

bool AppPresenter::soundsAreOff()
{
    return SoundNotification::isSoundDisabled();
}

QString AppPresenter::bannerSoundName(int soundIndex)
{
    return soundIndex == 1 ? QStringLiteral("bannerAlert") : QStringLiteral("banner");
}

void AppPresenter::showBanner(const BannerSpec &given)
{
    // A banner shows a few lines: a server's text, of any length, is cut before it is laid out.
    BannerSpec spec = given;
    spec.title = BannerSpec::cut(spec.title);
    spec.subtitle = BannerSpec::cut(spec.subtitle);
    spec.text = BannerSpec::cut(spec.text);
    banners_.removeAll(nullptr);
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
    banner->adjustSize();
    restackBanners();
    banner->show();
    if (!soundsAreOff())
        playSound(bannerSoundName(spec.soundIndex));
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
    QTimer::singleShot(kLocalNotificationDelayMs, this,
                       [this, title, subtitle] { deliverLocalNotification(title, subtitle); });
}

void AppPresenter::deliverLocalNotification(const QString &title, const QString &subtitle)
{
    // Every notice that reaches here was first shown in the application, as a banner or an
    // alert; the desktop's notification only carries it to a user who is elsewhere. Without a
    // tray there is no elsewhere, and a banner of our own would show the same notice twice.
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !isSafeForTray(title) || !isSafeForTray(subtitle))
        return;
    if (!tray_) {
        tray_ = new QSystemTrayIcon(trayIcon(), this);
        tray_->show();
    }
    tray_->showMessage(title, subtitle);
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

#pragma once
// The application's way of showing what the core asks for: modal alerts (QMessageBox), our
// own in-app banners stacked at the top right of the screen, system tray messages where a
// tray exists, and the named sounds of resources/sounds/.
#include "support/Presenter.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class BannerWidget;
class QSoundEffect;
class QSystemTrayIcon;

class AppPresenter : public QObject, public Presenter {
    Q_OBJECT
public:
    // The most banners that give way (BannerSpec::givesWay) standing at once.
    static constexpr qsizetype kMaxShownBanners = 3;

    explicit AppPresenter(QObject *parent = nullptr);
    ~AppPresenter() override;

    void showAlert(const QString &message, const QString &title) override;
    void showBanner(const BannerSpec &banner) override;
    void showLocalNotification(const QString &title, const QString &subtitle) override;
    void playSound(const QString &name) override;
    void setLocked(bool locked) override;
    bool isLocked() const override { return locked_; }

    QList<BannerWidget *> visibleBanners() const;
    // True when a named sound exists among the application's resources.
    static bool hasSound(const QString &name);
    // The sound a banner plays: its default one, or the second for soundIndex 1.
    static QString bannerSoundName(int soundIndex);

signals:
    // The user clicked a banner or its action button.
    void bannerActivated(const QVariantMap &userInfo);

private:
    void deliverLocalNotification(const QString &title, const QString &subtitle);
    void restackBanners();
    void makeRoomForGivingWay();
    static bool soundsAreOff();

    QList<QPointer<BannerWidget>> banners_;
    QHash<QString, QSoundEffect *> sounds_;
    QSystemTrayIcon *tray_ = nullptr;
    bool locked_ = false;
};

#pragma once
// A Presenter that records what the core asked it to show, installed for one test's life.
#include "support/Presenter.h"

#include <QStringList>
#include <vector>

class RecordingPresenter : public Presenter {
public:
    struct Alert { QString message, title; };
    struct Local { QString title, subtitle; };

    RecordingPresenter() { Presenter::install(this); }
    ~RecordingPresenter() override { Presenter::install(nullptr); }

    void showAlert(const QString &message, const QString &title) override
    {
        alerts.push_back({message, title});
        events << "alert";
    }
    void showBanner(const BannerSpec &banner) override
    {
        banners.push_back(banner);
        events << "banner";
    }
    void showLocalNotification(const QString &title, const QString &subtitle) override
    {
        locals.push_back({title, subtitle});
        events << "local";
    }
    void playSound(const QString &name) override
    {
        sounds << name;
        events << "sound:" + name;
    }

    bool isLocked() const override { return locked; }

    bool locked = false; // as the terminal's lock screen would set it
    std::vector<Alert> alerts;
    std::vector<BannerSpec> banners;
    std::vector<Local> locals;
    QStringList sounds;
    QStringList events; // everything, in the order it was asked for
};

// The application's banners over a real login at the loopback broker: the update offered at the
// login and a margin call stay on screen, with the update's Download, while a flood of chat
// texts comes and goes above a few banners of its own.
#include "AppPresenter.h"
#include "BrokerChat.h"
#include "DesktopAppDelegate.h"
#include "LoopbackDesktop.h"
#include "facade/ChatFacade.h"
#include "facade/SessionFacade.h"
#include "model/ChatStore.h"
#include "support/RKWriter.h"
#include "widgets/BannerWidget.h"

#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct BannersOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    BannersOverLoopback()
    {
        QSettings().setValue(QStringLiteral("SoundKey"), true);
        Presenter::install(&presenter);
    }
    ~BannersOverLoopback() override
    {
        delegate.reset();
        Presenter::install(nullptr);
    }

    // The shown banner with that title, or null.
    BannerWidget *bannerTitled(const QString &title) const
    {
        for (BannerWidget *banner : presenter.visibleBanners())
            if (banner->spec().title == title)
                return banner;
        return nullptr;
    }

    BannerWidget *marginCallBanner() const
    {
        for (BannerWidget *banner : presenter.visibleBanners())
            if (banner->spec().text.startsWith(QStringLiteral("Margin call")))
                return banner;
        return nullptr;
    }

    AppPresenter presenter;
};

} // namespace

TEST_F(BannersOverLoopback, AChatFloodLeavesTheUpdateAndTheMarginCallStanding)
{
    LoginInfoMessage update;
    update.ErrorCode = 15;
    update.DisplayMode = 1;
    update.Message = QStringLiteral("https://downloads.example.com/terminal-2.1.pkg");
    sample.loginMessages = {update};
    broker.serveSample(sample);
    broker.serveChat();
    // Six people wrote while the trader was away: their rooms come with the login.
    QStringList rooms;
    for (int i = 0; i < 6; ++i) {
        const QString peer = QStringLiteral("peer%1").arg(i);
        rooms << broker.chat().openRoom({QStringLiteral("trader"), peer});
        broker.chat().sendText(rooms.last(), peer, RKWriter::ConvertStringtoRTF(QStringLiteral("hello")));
    }
    launch();
    ASSERT_TRUE(logIn());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bannerTitled(QStringLiteral("App Updates Available")); }, 10000));
    const QString account = QString::number(sample.accounts.first().AccountId);
    broker.tcp().sendSealed({{10, QStringLiteral("1045")}, {34, account}, {129, QStringLiteral("2")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return marginCallBanner(); }, 10000));
    const ChatStore *store = SessionFacade::shared().chat().store();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->rooms().size() == 6; }, 10000));

    for (int i = 0; i < 60; ++i)
        broker.chat().sendText(rooms.at(i % 6), QStringLiteral("peer%1").arg(i % 6),
                               RKWriter::ConvertStringtoRTF(QStringLiteral("text %1").arg(i)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->room(rooms.last())->Message == "text 59\n"; }, 10000));
    QTest::qWait(100);

    BannerWidget *updateBanner = bannerTitled(QStringLiteral("App Updates Available"));
    ASSERT_NE(updateBanner, nullptr) << "the update stays until the trader dismisses it";
    ASSERT_NE(updateBanner->actionButton(), nullptr);
    EXPECT_EQ(updateBanner->actionButton()->text(), "Download");
    EXPECT_NE(marginCallBanner(), nullptr) << "the margin call stays its time";
    int chatBanners = 0;
    for (BannerWidget *banner : presenter.visibleBanners())
        if (banner != updateBanner && banner != marginCallBanner())
            ++chatBanners;
    EXPECT_GE(chatBanners, 1);
    EXPECT_LE(chatBanners, 3);
}

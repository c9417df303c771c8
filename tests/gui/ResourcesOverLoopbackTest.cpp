// The resources popover and the news pane of the main window over real sockets: the links of
// the broker's login data listed and opened (through a recorder), and at the first showing the
// files that belong to them downloaded from the broker's data server into the resource folder,
// foreign names refused and the calendars merged into one file; the headlines from the broker's
// news server over HTTP.
#include "BrokerNewsServer.h"
#include "LoopbackDesktop.h"
#include "NamedChild.h"
#include "SampleDataServerAnswers.h"
#include "dataserver/ResourceFileStore.h"
#include "facade/SessionFacade.h"
#include "mainwindow/MainWindowController.h"
#include "news/NewsTableController.h"
#include "news/NewsTableModel.h"
#include "resources/ResourceLinkTableModel.h"
#include "resources/ResourcesViewController.h"
#include "session/BusinessBase.h"
#include "widgets/UrlOpener.h"
#include "MainWindowTestAccess.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <iterator>

using tt::test::mainParts;

namespace {

// Builds one resource link for the sample login data from its caption, address and icon resource
// id, each read as UTF-8; the fixtures add these to the sample before the broker serves it.
ResourceDetails link(const char *caption, const char *url, const char *icon)
{
    ResourceDetails r;
    r.caption = QString::fromUtf8(caption);
    r.URL = QString::fromUtf8(url);
    r.iconResourceId = QString::fromUtf8(icon);
    return r;
}

// The faults of an iCalendar text (RFC 5545): every line ends in CRLF and is a "NAME:value" or
// "NAME;params:value" content line, components open and close in pairs, events and the
// calendar's VERSION and PRODID sit inside a VCALENDAR. Empty when it is sound.
QStringList calendarFaults(const QString &text, int *events)
{
    // A content line is a name of letters, digits and hyphens, then optional parameters after a
    // semicolon that hold no colon, then a colon and any value: "SUMMARY;LANGUAGE=en:Open"
    // matches, while "Open" or "SUMMARY Open" do not.
    static const QRegularExpression contentLine(QStringLiteral(R"(^[A-Za-z0-9-]+(;[^:]*)?:.*$)"));
    QStringList faults;
    // The names of the components open at this point, innermost last: BEGIN pushes a name and END
    // must pop the same one.
    QStringList open;
    *events = 0;
    bool version = false, prodid = false;
    if (!text.endsWith(QLatin1String("\r\n")))
        faults << "does not end with CRLF";
    // Splitting on CRLF leaves an empty last piece when the text ends in CRLF, so the loop stops
    // one short of the end to skip it; without a final CRLF that last piece is skipped as well,
    // but the fault above is already recorded.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QString &line = lines[i];
        // A bare CR or LF left inside a piece means a line ended without a full CRLF, so it is a
        // fault even if the rest would match.
        if (line.contains(u'\n') || line.contains(u'\r') || !contentLine.match(line).hasMatch()) {
            faults << QStringLiteral("line %1 is no content line: %2").arg(i + 1).arg(line);
        } else if (line.startsWith(QLatin1String("BEGIN:"))) {
            const QString name = line.mid(6);
            // VCALENDAR must open exactly when nothing is open: a VEVENT at the top level and a
            // VCALENDAR nested in another both count as wrong places.
            if (open.isEmpty() != (name == QLatin1String("VCALENDAR")))
                faults << QStringLiteral("line %1 opens %2 in the wrong place").arg(i + 1).arg(name);
            *events += name == QLatin1String("VEVENT");
            // The name is pushed even when it is misplaced, so a later matching END still pops it
            // and no second fault follows.
            open << name;
        } else if (line.startsWith(QLatin1String("END:"))) {
            // takeLast pops the innermost name even when it does not match, so each stray END
            // costs one fault and shortens the stack.
            if (open.isEmpty() || open.takeLast() != line.mid(4))
                faults << QStringLiteral("line %1 closes what is not open").arg(i + 1);
        } else if (open.isEmpty()) {
            // Any other line needs an open component around it.
            faults << QStringLiteral("line %1 is outside a calendar").arg(i + 1);
        } else if (open.size() == 1) {
            // Only properties directly inside the VCALENDAR count, at depth one; a VERSION or
            // PRODID inside a VEVENT does not satisfy the rule.
            version = version || line.startsWith(QLatin1String("VERSION:2.0"));
            prodid = prodid || line.startsWith(QLatin1String("PRODID:"));
        }
    }
    // Components still open at the end are named in one fault, comma-joined, e.g. "not closed:
    // VCALENDAR,VEVENT".
    if (!open.isEmpty())
        faults << "not closed: " + open.join(u',');
    if (!version || !prodid)
        faults << "no VERSION or PRODID";
    // The event count is set whether or not there are faults.
    return faults;
}

// Fixture with the three links added to the sample: a bare host, a full https address and a
// javascript link. It serves the news over HTTP, records every opened URL and logs in. Five search
// results means these three plus the sample's own two links.
struct ResourcesOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    ResourcesOverLoopback()
    {
        // Files left from an earlier run must not satisfy the existence checks below.
        QDir(store.folder()).removeRecursively();
        // Removed first so that its absence after the downloads shows that the write was refused,
        // not that it was never there.
        QFile::remove(QString::fromLatin1(SampleDataServerAnswers::kAbsoluteResourceName));
        sample.resources << link("Trading calendar", "help.loopback.invalid/calendar", "calendar.ics")
                         << link("Holidays", "https://help.loopback.invalid/holidays", "holidays.ics")
                         << link("Downloads", "javascript:alert(1)", "x");
        broker.serveSample(sample);
        EXPECT_TRUE(news.start());
        NewsTableController::setNewsHost(news.host());
        // The recorder reports every address as opened, so no browser starts and the tests read
        // exactly what each click opened.
        UrlOpener::install([this](const QUrl &url) {
            opened << url;
            return true;
        });
        launch();
        // A failure here is recorded but the constructor goes on; the tests then fail on their own
        // waits.
        EXPECT_TRUE(logIn());
        session = delegate->businessbase().get();
        // The login's resource search has been answered.
        EXPECT_TRUE(QTest::qWaitFor([&] { return session && session->dataServerResults().resourceSearch().size() == 5; },
                                    10000));
    }
    // Resets the opener and the news host so later tests in the process start from the defaults,
    // and removes the downloaded files.
    ~ResourcesOverLoopback() override
    {
        UrlOpener::install({});
        NewsTableController::setNewsHost(QString());
        QDir(store.folder()).removeRecursively();
    }

    // Unchecked cast; valid only once the constructor's login has brought up the main window.
    MainWindowController &main() { return *qobject_cast<MainWindowController *>(delegate->mWindowController()); }
    // Each call triggers the resources command, which shows the popover, so the tests call it
    // again after hiding it to show it a second time.
    ResourcesViewController &popover()
    {
        main().command(QStringLiteral("resourcesButtonClicked"))->trigger();
        return *main().resourcesViewController();
    }
    // The names asked for in the data server's resource downloads, in the order received, each
    // being the part of field 159 before the first U+0005 character. The const_cast lets this
    // const helper reach the broker's request log.
    QStringList downloads() const
    {
        QStringList names;
        for (const BrokerDataServer::Request &r : const_cast<LoopbackBroker &>(broker).dataServer().received())
            if (r.context == QLatin1String("resourcedownload"))
                names << r.fields.value(159).section(QChar(0x05), 0, 0);
        return names;
    }
    QString fileText(const QString &name) const
    {
        // A missing or unreadable file gives an empty string, which fails any comparison with a
        // non-empty text.
        QFile file(QDir(store.folder()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Used only for the path of the resource folder.
    const ResourceFileStore store;
    BrokerNewsServer news;
    QList<QUrl> opened;
    BusinessBase *session = nullptr;
};

} // namespace

TEST_F(ResourcesOverLoopback, TheFirstShowingDownloadsTheLinksFilesIntoTheFolderAndMergesTheCalendars)
{
    ResourcesViewController &view = popover();
    // The merged calendar is written once every download is in.
    const QString merged = QDir(store.folder()).filePath("calendar_ios.ics");
    // On timeout the names asked so far are printed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(merged); }, 30000)) << downloads().join(", ").toStdString();
    // Sorted so the check does not depend on the order of the requests; the foreign names are
    // asked for like the others, and their refusal shows in what is written.
    QStringList asked = downloads();
    asked.sort();
    EXPECT_EQ(asked, (QStringList{"../x", "/tmp/loopback-broker-x.ics", "calendar.ics", "holidays.ics",
                                  "icons.txt"}));

    // The files are written one after another off the window's thread; the other links' files
    // may come after the calendars.
    const QStringList expected{"calendar.ics", "calendar_ios.ics", "holidays.ics", "icons.txt"};
    QStringList kept;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Hidden and system files are listed too, so that any stray file written into the
            // folder spoils the comparison.
            kept = QDir(store.folder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
            kept.sort();
            return kept == expected;
        },
        30000))
        << kept.join(", ").toStdString();
    // Neither the name that climbs out of the folder nor the absolute path was written anywhere.
    EXPECT_FALSE(QFile::exists(QDir(store.folder()).filePath("../x")));
    EXPECT_FALSE(QFile::exists("/tmp/loopback-broker-x.ics"));
    EXPECT_EQ(fileText("holidays.ics"), SampleDataServerAnswers::resourceFileText("holidays.ics"));

    int events = 0;
    const QString calendar = fileText("calendar_ios.ics");
    // The merged file passes every check of calendarFaults and holds exactly two events.
    EXPECT_EQ(calendarFaults(calendar, &events), QStringList()) << calendar.toStdString();
    EXPECT_EQ(events, 2);

    // Shown again: nothing more is asked for.
    view.hide();
    // Counted before showing the popover again: after 300 ms no new download has been asked for.
    const int before = int(downloads().size());
    popover();
    QTest::qWait(300);
    EXPECT_EQ(downloads().size(), before);
}

TEST_F(ResourcesOverLoopback, LinksAreListedInKeyOrderAndOpenOnlyAsWebAddresses)
{
    ResourcesViewController &view = popover();
    ResourceLinkTableModel &model = *view.model();
    QStringList captions;
    for (int row = 0; row < model.rowCount(); ++row)
        captions << model.index(row, 0).data().toString();
    // Key order, not the order of adding: the three added links sit among the sample's two.
    EXPECT_EQ(captions, (QStringList{"Trading calendar", "Economic calendar", "User guide", "Holidays", "Downloads"}));
    EXPECT_FALSE(model.index(0, 0).data(Qt::DecorationRole).isNull());

    QTableView *const resourcesTableView = tt::test::namedChild<QTableView>(&view, "resourcesTableView");
    for (int row = 0; row < model.rowCount(); ++row) {
        // A click may close the popover after opening its link, so it is shown again before each
        // row is clicked.
        if (!view.isVisible())
            popover();
        QTest::mouseClick(resourcesTableView->viewport(), Qt::LeftButton, {},
                          resourcesTableView->visualRect(model.index(row, 0)).center());
    }
    // A bare host gets "http://" in front; "javascript:..." opens nothing.
    QStringList shown;
    for (const QUrl &url : opened)
        shown << url.toString();
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("http://help.loopback.invalid/calendar"),
                                   QUrl("https://help.loopback.invalid/calendar"),
                                   QUrl("https://help.loopback.invalid/guide"),
                                   QUrl("https://help.loopback.invalid/holidays")}))
        << shown.join(", ").toStdString();
}

TEST_F(ResourcesOverLoopback, ALinkNoBrowserOpensIsOfferedWithItsAddressToCopy)
{
    // The opener now fails every address, as a desktop without a browser would, while still
    // recording what it was given.
    UrlOpener::install([this](const QUrl &url) {
        opened << url;
        return false; // no browser on this desktop
    });
    ResourcesViewController &view = popover();
    ResourceLinkTableModel &model = *view.model();
    QTableView *const table = tt::test::namedChild<QTableView>(&view, "resourcesTableView");
    auto *bar = tt::test::namedChild<QWidget>(&view, "unopenedAddressBar");
    // Clicks every row whose caption matches, and nothing when none does.
    const auto click = [&](const char *caption) {
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.index(row, 0).data().toString() == QLatin1String(caption))
                QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(model.index(row, 0)).center());
    };
    // A link that is no web address is never offered.
    click("Downloads");
    // The javascript link never reaches the opener, so there is no failure to offer.
    EXPECT_FALSE(bar->isVisible());

    click("Holidays");
    // One address only: the Holidays one, which confirms that Downloads was not passed on.
    ASSERT_EQ(opened.size(), 1);
    // A failed opening keeps the popover up so the address can be copied.
    ASSERT_TRUE(view.isVisible());
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(tt::test::namedChild<QLabel>(bar, "unopenedAddressLabel")->text(),
              QStringLiteral("The browser could not be opened. Copy the address below and open it in a browser."));
    auto *address = tt::test::namedChild<QLineEdit>(bar, "unopenedAddressField");
    EXPECT_TRUE(address->isVisible());
    EXPECT_EQ(address->text(), QStringLiteral("https://help.loopback.invalid/holidays"));
    // Cleared first so the check reads only what the copy button wrote.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(tt::test::namedChild<QPushButton>(bar, "copyAddressButton"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://help.loopback.invalid/holidays"));

    // Shown again, the popover starts without the offer.
    view.hide();
    popover();
    // The offer belongs to one showing: it is hidden again when the popover is shown anew.
    EXPECT_FALSE(bar->isVisible());
}

namespace {

// Links as a broker writes them by hand, and what a click on each opens ("" for nothing).
const struct {
    // Each link as typed; opened is the expected text of the URL, empty when nothing opens.
    // "localhost:8080/calendar" counts as a bare host, not as a scheme, and "HTTP:" comes out in
    // lower case.
    const char *url;
    const char *opened;
} kHandWrittenLinks[] = {
    {"help.loopback.invalid", "http://help.loopback.invalid"},
    {"help.loopback.invalid/guide?lang=en#top", "http://help.loopback.invalid/guide?lang=en#top"},
    {"localhost:8080/calendar", "http://localhost:8080/calendar"},
    {"127.0.0.1/calendar", "http://127.0.0.1/calendar"},
    {"help.loopback.invalid/go?to=mailto:a@b.example", "http://help.loopback.invalid/go?to=mailto:a@b.example"},
    {"https://help.loopback.invalid/a", "https://help.loopback.invalid/a"},
    {"HTTP://help.loopback.invalid/b", "http://help.loopback.invalid/b"},
    {"mailto:a@b.example", ""},
    {"file:/etc/passwd", ""},
    {"file:///etc/passwd", ""},
    {"javascript:alert(1)", ""},
    {"JavaScript:alert(document.cookie)//http://x", ""},
    {"data:text/html,<script>alert(1)</script>", ""},
    {"tel:+15550100", ""},
    {"ftp://files.loopback.invalid/x", ""},
    {"a@b.example", ""},
    {"//help.loopback.invalid/x", ""},
    {"", ""},
};

// Replaces every sample link with one per table entry, captioned "Link 00" to "Link 17"; the
// two-digit padding keeps caption order equal to table order.
struct ResourceLinksOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    ResourceLinksOverLoopback()
    {
        sample.resources.clear();
        for (int n = 0; n < int(std::size(kHandWrittenLinks)); ++n)
            sample.resources << link(QStringLiteral("Link %1").arg(n, 2, 10, QChar(u'0')).toUtf8().constData(),
                                     kHandWrittenLinks[n].url, "");
        broker.serveSample(sample);
        UrlOpener::install([this](const QUrl &url) {
            opened << url;
            return true;
        });
        launch();
        EXPECT_TRUE(logIn());
    }
    // Puts back the default opener for later tests in the process.
    ~ResourceLinksOverLoopback() override { UrlOpener::install({}); }

    QList<QUrl> opened;
};

} // namespace

TEST_F(ResourceLinksOverLoopback, OnlyABareHostGetsHttpAndEveryOtherSchemeIsRefused)
{
    auto &main = *qobject_cast<MainWindowController *>(delegate->mWindowController());
    const auto popover = [&]() -> ResourcesViewController & {
        main.command(QStringLiteral("resourcesButtonClicked"))->trigger();
        return *main.resourcesViewController();
    };
    ResourcesViewController &view = popover();
    ResourceLinkTableModel &model = *view.model();
    ASSERT_EQ(model.rowCount(), int(std::size(kHandWrittenLinks)));
    QTableView *const table = tt::test::namedChild<QTableView>(&view, "resourcesTableView");
    for (int row = 0; row < model.rowCount(); ++row) {
        // The rows are in the order of their captions, which number the links.
        const int n = model.index(row, 0).data().toString().mid(5).toInt();
        if (!view.isVisible())
            popover();
        const qsizetype before = opened.size();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(model.index(row, 0)).center());
        // The address this click opened, or empty when the opener was not called.
        const QString got = opened.size() > before ? opened.last().toString() : QString();
        // One click opens at most one address.
        EXPECT_LE(opened.size(), before + 1);
        EXPECT_EQ(got.toStdString(), kHandWrittenLinks[n].opened) << kHandWrittenLinks[n].url;
    }
}

// A link's scheme may come in any case and keeps its kind; what opens has a host.
TEST(ResourceLinkAddress, SchemesAreReadInAnyCaseAndAHostIsRequired)
{
    const struct {
        const char *link;
        const char *opened; // empty: nothing opens
    } cases[] = {
        {"HTTPS://help.loopback.invalid/a", "https://help.loopback.invalid/a"},
        {"Http://help.loopback.invalid/b", "http://help.loopback.invalid/b"},
        {"help.loopback.invalid/c", "http://help.loopback.invalid/c"},
        {"https:///no-host", ""},
        {"http://", ""},
        {"javascript:alert(1)", ""},
        {"FILE:///etc/passwd", ""},
    };
    for (const auto &c : cases) {
        // Strict parsing makes QUrl mark malformed input invalid instead of correcting it, and
        // whether it opens is left to isWebAddress.
        const QUrl url(ResourcesViewController::addressOf(QString::fromUtf8(c.link)), QUrl::StrictMode);
        const bool opens = UrlOpener::isWebAddress(url);
        // An empty expectation means the address must not count as a web address.
        EXPECT_EQ(opens, *c.opened != 0) << c.link;
        if (opens) {
            // The text is compared only for addresses that open.
            EXPECT_EQ(url, QUrl(QString::fromUtf8(c.opened))) << c.link;
        }
    }
}

TEST_F(ResourcesOverLoopback, TheNewsPaneShowsTheFirstCategorysHeadlines)
{
    NewsTableController *panel = mainParts(main()).newsTableController;
    ASSERT_NE(panel, nullptr);
    // The news table must be among the main window's themed table views.
    EXPECT_TRUE(mainParts(main()).tableViews.contains(tt::test::namedChild<QTableView>(panel, "newsTableView"))) << "the pane's table wears the theme";
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->model()->rowCount() == 3; }, 10000));
    EXPECT_EQ(panel->model()->index(0, 0).data().toString(), "BreakingNews headline 1");
}

// Saves the news pane and the resources popover for the screenshot script (which sets
// TT_SCREENSHOT_DIR and runs this under a virtual X display); skipped otherwise.
TEST_F(ResourcesOverLoopback, SavesScreenshotsWhenAsked)
{
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    MainWindowController &window = main();
    NewsTableController *pane = mainParts(window).newsTableController;
    mainParts(window).mainTabView->setCurrentWidget(pane->parentWidget());
    // Forex as an RSS 0.91 feed, with the document type such feeds carry.
    news.setBody("Forex", BrokerNewsServer::rss091Feed("Forex"));
    auto *categories = tt::test::namedChild<QComboBox>(pane, "NewsCategoryPopButton");
    categories->setCurrentIndex(categories->findData("Forex"));
    // Emitted by hand: setCurrentIndex alone emits currentIndexChanged, not activated, which Qt
    // sends only on a user's choice.
    emit categories->activated(categories->currentIndex());
    // The second row starting with "Forex" shows that the new category's headlines have replaced
    // the first one's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->model()->index(1, 0).data().toString().startsWith("Forex"); }, 10000));
    // Half a second for the window to paint before it is grabbed.
    QTest::qWait(500);
    window.grab().save(out + "/main-news.png");
    ResourcesViewController &view = popover();
    QTest::qWait(500);
    view.grab().save(out + "/resources.png");
}

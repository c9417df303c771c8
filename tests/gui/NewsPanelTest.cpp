// The news panel: the feed read into headlines, and the panel against a real HTTP news host on
// loopback (the broker's news server); the browser is a recorder.
#include "BrokerNewsServer.h"
#include "NamedChild.h"
#include "ShownText.h"
#include "news/NewsFeed.h"
#include "news/NewsTableController.h"
#include "news/NewsTableModel.h"
#include "session/AppDelegate.h"
#include "widgets/UrlOpener.h"
#include "InLanguage.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList titlesOf(const QList<NewsItem> &items)
{
    QStringList titles;
    for (const NewsItem &item : items)
        titles << item.value("title", "(none)");
    return titles;
}

} // namespace

TEST(NewsFeed, ItemsAreFoundAtAnyDepthInDocumentOrder)
{
    const QByteArray feed = "<?xml version=\"1.0\"?><rss><channel><title>Feed</title>"
                            "<item><title>One &amp; all</title><pubDate>Mon</pubDate><guid>g1</guid></item>"
                            "<item><title>Two</title><link>http://x.invalid/2</link><title>Two again</title></item>"
                            "<group><item><title>Deep</title><item><title>Inner</title></item></item></group>"
                            "<item/></channel></rss>";
    const QList<NewsItem> items = NewsFeed::parse(feed);
    EXPECT_EQ(titlesOf(items), (QStringList{"One & all", "Two again", "Deep", "Inner", "(none)"}));
    EXPECT_EQ(items[0].value("guid"), "g1"); // kept, though not shown
    EXPECT_FALSE(items[1].contains("pubDate"));
    EXPECT_TRUE(items[4].isEmpty());
}

TEST(NewsFeed, AnAnswerThatIsNotAWellFormedUtf8DocumentGivesNoItems)
{
    const QByteArray refused[] = {
        "<rss><item><title>caf\xe9</title></item></rss>",                  // Latin-1, not UTF-8
        "<rss><item><title>cut",                                            // not closed
        "",                                                                 // no root element
    };
    for (const QByteArray &body : refused)
        EXPECT_TRUE(NewsFeed::parse(body).isEmpty()) << body.constData();
}

TEST(NewsFeed, AnExternalEntityIsNeverRead)
{
    QTemporaryFile secret;
    ASSERT_TRUE(secret.open());
    secret.write("SECRET");
    secret.flush();
    const QByteArray feed = "<!DOCTYPE rss [<!ENTITY ext SYSTEM \"file://" + secret.fileName().toUtf8()
        + "\">]><rss><item><title>a&ext;b</title></item></rss>";
    for (const NewsItem &item : NewsFeed::parse(feed))
        EXPECT_FALSE(item.value("title").contains("SECRET"));
}

TEST(NewsFeed, ADocumentTypeThatOnlyNamesAnExternalOneIsReadPastAndOneDeclaringEntitiesGivesNoItems)
{
    const QByteArray feed = "<rss><channel><item><title>Headline</title></item></channel></rss>";
    const QByteArray rss091 = "<!DOCTYPE rss PUBLIC \"-//Netscape Communications//DTD RSS 0.91//EN\" "
                              "\"http://my.netscape.com/publish/formats/rss-0.91.dtd\">";
    const QByteArray accepted[] = {
        "<!DOCTYPE rss>" + feed,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + rss091 + "\n" + feed,
        "<!DOCTYPE rss SYSTEM 'http://feeds.invalid/rss.dtd'>" + feed,
        // A bracket and a ">" inside an identifier are part of it.
        "<!DOCTYPE rss PUBLIC \"-//x//EN\" 'http://feeds.invalid/a>b[.dtd' >\n<!-- a feed -->" + feed,
    };
    for (const QByteArray &body : accepted)
        EXPECT_EQ(titlesOf(NewsFeed::parse(body)), QStringList{"Headline"}) << body.constData();
    const QByteArray refused[] = {
        "<?xml version=\"1.0\"?>\n<!-- a feed -->\n<?style x?>\n<!DOCTYPE rss [<!ENTITY e \"Headline\">]>" + feed,
        // A parameter entity that declares further entities, expanded while the declarations are read.
        "<!DOCTYPE rss [<!ENTITY % d \"<!ENTITY e 'x'>\"> %d; %d;]>" + feed,
        // An internal subset after the identifiers, or after quotes that hide a "]>".
        rss091.chopped(1) + " [<!ENTITY e \"x\">]>" + feed,
        "<!DOCTYPE rss SYSTEM \"a]>\"[<!ENTITY e \"x\">]>" + feed,
        "<!DOCTYPE rss SYSTEM \"never closed>" + feed,
        "<!DOCTYPE rss>" + rss091 + feed, // a second document type
        "<!DOCTYPE rss PUBLIC \"-//x//EN\">" + feed, // a public identifier without its system one
    };
    for (const QByteArray &body : refused)
        EXPECT_TRUE(NewsFeed::parse(body).isEmpty()) << body.constData();
    // What may stand before the root element still may, whatever its text.
    EXPECT_EQ(titlesOf(NewsFeed::parse("\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- <!DOCTYPE x> --><?pi <!DOCTYPE ?>\t" + feed)),
              QStringList{"Headline"});
    // Without a document type HTML 4's entities still read as their characters, and a reference
    // that nothing could declare leaves the feed not well-formed.
    EXPECT_EQ(titlesOf(NewsFeed::parse("<rss><item><title>Caf&eacute;&nbsp;</title></item></rss>")),
              QStringList{QStringLiteral("Café\u00A0")});
    EXPECT_TRUE(NewsFeed::parse("<rss><item><title>Caf&zzqq;</title></item></rss>").isEmpty());
}

class NewsPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(news.start());
        NewsTableController::setNewsHost(news.host());
        UrlOpener::install([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        UrlOpener::install({});
        NewsTableController::setNewsHost(QString());
    }

    QComboBox *categoryPopUp() const { return tt::test::namedChild<QComboBox>(panel.get(), "NewsCategoryPopButton"); }
    QTableView *newsTable() const { return tt::test::namedChild<QTableView>(panel.get(), "newsTableView"); }

    QStringList shownTitles() const
    {
        QStringList titles;
        for (int row = 0; row < panel->model()->rowCount(); ++row)
            titles << panel->model()->index(row, 0).data().toString();
        return titles;
    }
    bool shows(const QString &category)
    {
        return QTest::qWaitFor([&] { return shownTitles().value(0) == category + " headline 1"; }, 10000);
    }
    void choose(const QString &category)
    {
        QComboBox *pop = categoryPopUp();
        pop->setCurrentIndex(pop->findData(category));
        emit pop->activated(pop->currentIndex());
    }
    void doubleClickRow(int row)
    {
        QTableView *table = newsTable();
        const QRect cell = table->visualRect(panel->model()->index(row, 0));
        // The first click of a double click presses the row; the second is the double click.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }

    BrokerNewsServer news;
    QList<QUrl> opened;
    std::unique_ptr<NewsTableController> panel;
};

TEST_F(NewsPanel, TheFirstCategoryIsShownAtStartAndEachChoiceAsksForItsFeed)
{
    panel = std::make_unique<NewsTableController>();
    panel->resize(700, 300);
    panel->show();
    ASSERT_TRUE(shows("BreakingNews")) << news.requests().join(", ").toStdString();
    EXPECT_EQ(categoryPopUp()->count(), 16);
    // The categories read as words; the feed is asked for by their titles.
    EXPECT_EQ(categoryPopUp()->itemText(0), "Breaking News");
    EXPECT_EQ(categoryPopUp()->itemText(13), "Top News");
    EXPECT_EQ(categoryPopUp()->itemText(15), "World News");
    EXPECT_EQ(shownTitles(), (QStringList{"BreakingNews headline 1", "BreakingNews headline 2", "BreakingNews headline 3"}));
    EXPECT_EQ(panel->model()->index(1, 1).data().toString(), "Tue, 15 Dec 2026 02:30:00 GMT");
    EXPECT_EQ(panel->model()->headerData(0, Qt::Horizontal).toString(), "Subject");
    EXPECT_EQ(panel->model()->headerData(1, Qt::Horizontal).toString(), "Time");

    choose("Forex");
    ASSERT_TRUE(shows("Forex"));
    EXPECT_EQ(NewsTableController::feedAddress("news.invalid:81", "Forex").toString(),
              "http://news.invalid:81//news/Service1.asmx/Rss2_V2?category=Forex&newsID=&maxCount=");
    // On the wire the client joins the two slashes.
    EXPECT_EQ(news.requests(), (QStringList{"/news/Service1.asmx/Rss2_V2?category=BreakingNews&newsID=&maxCount=",
                                            "/news/Service1.asmx/Rss2_V2?category=Forex&newsID=&maxCount="}));

    // A failed feed leaves the headlines as they were.
    news.setStatus("Health", 500);
    choose("Health");
    ASSERT_TRUE(QTest::qWaitFor([&] { return news.requests().size() == 3; }, 10000));
    QTest::qWait(200);
    EXPECT_EQ(shownTitles().value(0), "Forex headline 1");

    // A feed past 4 MB is cut off and shows nothing of itself.
    QByteArray huge = BrokerNewsServer::sampleFeed("Sports");
    huge.insert(huge.indexOf("<item>"), "<!--" + QByteArray(5 * 1024 * 1024, 'x') + "-->");
    news.setBody("Sports", huge);
    choose("Sports");
    ASSERT_TRUE(QTest::qWaitFor([&] { return news.requests().size() == 4; }, 10000));
    QTest::qWait(1500);
    EXPECT_EQ(shownTitles().value(0), "Forex headline 1");
}

// Letters and signs such a feed writes as references to the entities its document type declares
// show as themselves; a reference to one that nothing declares shows as it is written.
TEST_F(NewsPanel, AnRss091FeedWithItsDocumentTypeShowsItsHeadlinesWithEveryLetter)
{
    const QByteArray feed = BrokerNewsServer::rss091Feed("Forex");
    ASSERT_TRUE(feed.contains("<!DOCTYPE rss PUBLIC \"-//Netscape Communications//DTD RSS 0.91//EN\""));
    ASSERT_TRUE(feed.contains("<title>Caf&eacute; owners in Z&uuml;rich eye the r&eacute;sum&eacute;</title>"));
    ASSERT_TRUE(feed.contains("<title>Forex rates&nbsp;steady</title>"));
    news.setBody("Forex", feed);
    panel = std::make_unique<NewsTableController>();
    ASSERT_TRUE(shows("BreakingNews"));
    choose("Forex");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTitles().value(1).startsWith("Forex rates"); }, 10000));
    EXPECT_EQ(shownTitles(), (QStringList{QStringLiteral("Café owners in Zürich eye the résumé"),
                                          QStringLiteral("Forex rates\u00A0steady"),
                                          QStringLiteral("Gold up 1½% — desk note &zzqq; stays as sent…")}))
        << shownTitles().join(" | ").toStdString();
    EXPECT_EQ(panel->model()->index(0, 1).data().toString(), QString()); // such items carry no date
}

// Read from the right (Dari) or from the left, a headline keeps its full stop at its own end.
TEST_F(NewsPanel, EachHeadlineReadsInItsOwnDirectionInEveryLanguage)
{
    const QString arabic = QStringLiteral("الأسواق تفتح على ارتفاع");
    news.setBody("BreakingNews", "<rss><channel><item><title>Markets open higher.</title></item><item><title>"
                                     + arabic.toUtf8() + ".</title></item></channel></rss>");
    const tt::test::EnglishAfterwards restore;
    for (const auto &[language, direction] : {std::pair{3, Qt::RightToLeft}, std::pair{0, Qt::LeftToRight}}) {
        tt::test::useLanguage(language, direction);
        panel = std::make_unique<NewsTableController>();
        panel->resize(700, 300);
        panel->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->model()->rowCount() == 2; }, 10000));
        QTest::qWait(50);
        EXPECT_EQ(tt::test::shownCell(newsTable(), panel->model()->index(0, 0)), "Markets open higher.") << language;
        EXPECT_EQ(tt::test::shownCell(newsTable(), panel->model()->index(1, 0)), tt::test::fromRight(arabic + u'.'))
            << language;
    }
}

TEST_F(NewsPanel, OnlyTheLastChosenCategoryIsShownWhenAnswersCrossEachOther)
{
    panel = std::make_unique<NewsTableController>();
    ASSERT_TRUE(shows("BreakingNews"));
    news.setDelay("Forex", 600);
    choose("Forex");
    choose("Stocks");
    ASSERT_TRUE(shows("Stocks"));
    QTest::qWait(900); // the late Forex answer has come and gone
    EXPECT_EQ(shownTitles().value(0), "Stocks headline 1");
    EXPECT_EQ(shownTitles().size(), 3);
}

TEST_F(NewsPanel, AFeedTooDeepOrCopyingItsTextOverAndOverShowsNothingAndMarkupInAFieldIsItsText)
{
    // 3.9 MB, under the cap: one headline whose description nests 260,000 elements.
    QByteArray deep = "<?xml version=\"1.0\"?><rss><channel><item><title>Deep</title><description>";
    for (int n = 0; n < 260000; ++n)
        deep += "<ele>text";
    for (int n = 0; n < 260000; ++n)
        deep += "</ele>";
    deep += "</description></item></channel></rss>";
    ASSERT_GT(deep.size(), 3800000);
    ASSERT_LT(deep.size(), 4 * 1024 * 1024);
    news.setBody("Forex", deep);
    // Markup in a field, twenty levels of it, and an item inside an item: each field's text is
    // the text of everything inside it, in document order.
    QByteArray nested = "<rss><channel><item><title>Bold <b>and <i>italic</i></b> too</title><description>";
    for (int n = 0; n < 20; ++n)
        nested += "<div>" + QByteArray::number(n % 10);
    for (int n = 0; n < 20; ++n)
        nested += "</div>";
    nested += "</description><item><title>Inner</title>, and after</item><link>http://news.loopback.invalid/n</link>"
              "</item><item><title>Last</title></item></channel></rss>";
    news.setBody("Stocks", nested);
    // Ten items, each inside the one before, around 1 MB of text: each would keep it again.
    QByteArray repeated = "<rss><channel>";
    for (int n = 0; n < 10; ++n)
        repeated += "<item><title>Copy</title>";
    repeated += QByteArray(1024 * 1024, 'x');
    for (int n = 0; n < 10; ++n)
        repeated += "</item>";
    repeated += "</channel></rss>";
    news.setBody("Science", repeated);

    panel = std::make_unique<NewsTableController>();
    ASSERT_TRUE(shows("BreakingNews"));
    choose("Forex");
    ASSERT_TRUE(QTest::qWaitFor([&] { return news.requests().size() == 2 && shownTitles().size() != 3; }, 120000))
        << shownTitles().join(", ").toStdString();
    EXPECT_EQ(shownTitles(), QStringList());

    choose("Stocks");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTitles().value(0).startsWith("Bold"); }, 10000));
    EXPECT_EQ(shownTitles(), (QStringList{"Bold and italic too", "Inner", "Last"}));
    const NewsItem *outer = panel->model()->itemAt(0);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->value("description"), "01234567890123456789");
    EXPECT_EQ(outer->value("item"), "Inner, and after");
    EXPECT_EQ(outer->value("link"), "http://news.loopback.invalid/n");

    choose("Science");
    ASSERT_TRUE(QTest::qWaitFor([&] { return news.requests().size() == 4 && shownTitles().size() != 3; }, 60000))
        << shownTitles().join(", ").toStdString();
    EXPECT_EQ(shownTitles(), QStringList());
}

TEST_F(NewsPanel, AFeedDeclaringEntitiesShowsNothingAndThePanelStaysUsable)
{
    // A title of one run of references to a 4,000-character entity: 304 KB that would expand to
    // 400 million characters, and 3.9 MB to more than 5 billion.
    const auto entityFeed = [](int references) {
        QByteArray feed = "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY e \"" + QByteArray(4000, 'x')
            + "\">]><rss><channel><item><title>";
        for (int n = 0; n < references; ++n)
            feed += "&e;";
        return feed + "</title></item></channel></rss>";
    };
    news.setBody("Forex", entityFeed(100000));
    const QByteArray run = entityFeed(1300000);
    ASSERT_GT(run.size(), 3900000);
    ASSERT_LT(run.size(), 4 * 1024 * 1024);
    news.setBody("Stocks", run);

    panel = std::make_unique<NewsTableController>();
    ASSERT_TRUE(shows("BreakingNews"));
    choose("Stocks");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTitles().isEmpty(); }, 60000)) << shownTitles().join(", ").toStdString();
    choose("Sports");
    ASSERT_TRUE(shows("Sports"));
    choose("Forex");
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTitles().isEmpty(); }, 60000)) << shownTitles().join(", ").toStdString();
    choose("Health");
    ASSERT_TRUE(shows("Health"));
}

TEST_F(NewsPanel, ADoubleClickOpensOnlyAHeadlineWithAWebLink)
{
    news.setBody("BreakingNews", "<rss><channel>"
                                 "<item><title>Web</title><link>http://news.loopback.invalid/a?b=1</link></item>"
                                 "<item><title>Local</title><link>file:///etc/passwd</link></item>"
                                 "<item><title>Script</title><link>javascript:alert(1)</link></item>"
                                 "<item/></channel></rss>");
    panel = std::make_unique<NewsTableController>();
    panel->resize(700, 300);
    panel->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->model()->rowCount() == 4; }, 10000));
    for (int row = 0; row < 4; ++row)
        doubleClickRow(row);
    EXPECT_EQ(opened, (QList<QUrl>{QUrl("http://news.loopback.invalid/a?b=1")}));
    // A double click on the header opens nothing.
    QTest::mouseClick(newsTable()->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseDClick(newsTable()->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(NewsPanel, AHeadlineNoBrowserOpensIsOfferedForCopying)
{
    news.setBody("BreakingNews", "<rss><channel>"
                                 "<item><title>Local</title><link>file:///etc/passwd</link></item>"
                                 "<item><title>Web</title><link>https://news.loopback.invalid/a?b=1</link></item>"
                                 "</channel></rss>");
    UrlOpener::install([this](const QUrl &url) {
        opened << url;
        return false; // no browser on this desktop
    });
    panel = std::make_unique<NewsTableController>();
    panel->resize(700, 300);
    panel->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->model()->rowCount() == 2; }, 10000));
    auto *bar = panel->findChild<QWidget *>(QStringLiteral("unopenedAddressBar"));
    ASSERT_NE(bar, nullptr);
    // An address that is no web page is never offered.
    doubleClickRow(0);
    EXPECT_FALSE(bar->isVisible());

    doubleClickRow(1);
    ASSERT_TRUE(bar->isVisible());
    auto *message = bar->findChild<QLabel *>(QStringLiteral("unopenedAddressLabel"));
    EXPECT_EQ(message->text(), QStringLiteral("The browser could not be opened. Copy the address below and open it in a browser."));
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("copyAddressButton")), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("https://news.loopback.invalid/a?b=1"));
    EXPECT_EQ(message->text(), QStringLiteral("Address copied."));
}

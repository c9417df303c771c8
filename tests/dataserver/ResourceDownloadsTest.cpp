// The resource links of the login data and the files of the resource search: which links are
// listed, which files are asked for, and how downloaded files are kept and calendars merged.
#include "DataServerSessionFixture.h"
#include "BusinessBaseTestAccess.h"
#include "DataServerTestSupport.h"
#include "LogCapture.h"
#include "NotificationRecorder.h"
#include "TestWait.h"
#include "dataserver/ResourceFileStore.h"
#include "model/FileResource.h"
#include "model/ResourceDetails.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace ds_test;

namespace {

// A file as the data server sends it: Base64 of a 4-byte length and a zlib stream.
QString packed(const QByteArray &content)
{
    // Base64 output is ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(qCompress(content).toBase64());
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A missing file reads as "(missing)", so a failed comparison shows the cause rather than an
    // empty string.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

class ResourceDownloads : public ::testing::Test {
protected:
    // Removing the folder before and after each test keeps files saved by one test out of
    // another's on-disk checks.
    void SetUp() override { QDir(store.folder()).removeRecursively(); }
    void TearDown() override { QDir(store.folder()).removeRecursively(); }

    void link(const QString &key, const QString &caption, const QString &icon = QString())
    {
        auto l = std::make_shared<ResourceDetails>();
        l->caption = caption;
        // With no icon given, the key serves as the icon id.
        l->iconResourceId = icon.isNull() ? key : icon;
        s.editLoginData([&](LoginDataCollections &data) { data.resourceCollection.insert(key, l); });
    }
    void found(const QString &name)
    {
        auto f = std::make_shared<FileResource>();
        f->resourceName = name;
        // The CRC is built from the name so each request form can be checked for its own file's
        // CRC, as crc-guide-a.ics below.
        f->fileCRC = QStringLiteral("crc-") + name;
        tt::test::inside(*s).dataServerResults().insertResourceSearch(f);
    }
    QString inFolder(const QString &name) const { return QDir(store.folder()).filePath(name); }
    // One pass of the event queue only; tests that wait for a later post use waitUntil instead.
    static void settle() { QCoreApplication::processEvents(); }

    DataServerSession s;
    const ResourceFileStore store;
};

} // namespace

TEST_F(ResourceDownloads, LinksAreListedInFileBrowserOrderWithoutThoseCaptionedWithAHash)
{
    // Captions follow the keys in natural order, case aside: alpha, Guide2, guide10, since 2 sorts
    // before 10; beta is left out because its caption holds a #.
    link("guide10", "Guide ten");
    link("Guide2", "Guide two");
    link("alpha", "Alpha");
    link("beta", "Internal #1");
    QStringList captions;
    for (const ResourceDetailsPtr &l : s->getResourceCollection())
        captions << l->caption;
    EXPECT_EQ(captions, (QStringList{"Alpha", "Guide two", "Guide ten"}));
}

TEST_F(ResourceDownloads, ALinkAsksForItsFilesThatAreNotOnDiskYet)
{
    // Guide-c.txt differs from the icon id in case, other.txt does not name it, and guide-b.txt is
    // already on disk, so the one request asks for guide-a.ics alone.
    for (const char *name : {"guide-a.ics", "guide-b.txt", "Guide-c.txt", "other.txt"})
        found(name);
    ASSERT_TRUE(store.save("guide-b.txt", "kept"));

    s->requestFileResourceForExtension(QString());
    EXPECT_TRUE(s.sent.empty()) << "an empty icon id asks for nothing";
    s->requestFileResourceForExtension("guide");
    ASSERT_EQ(s.sent.size(), 1u);
    EXPECT_EQ(s.sent[0].dsrequestType, 12);
    const FrameFields f = s.lastFields();
    // The tags must come in exactly this order; field 159 carries the download form, its fields
    // joined by 0x05 and ended by 0x06.
    EXPECT_EQ(tagsOf(f), QList<int>({10, 151, 152, 153, 159, 20, 115, 23, 19, 21}));
    EXPECT_EQ(valueOf(f, 151), "resourcedownload");
    // The download form: name, type, product, organisation, server, CRC, encoding.
    EXPECT_EQ(valueOf(f, 159), "guide-a.ics\x05" "0\x05" "0\x05" "0\x05\x05" "crc-guide-a.ics\x05" "0\x06");
}

TEST_F(ResourceDownloads, CalendarsAreMergedOnceEveryLinkedCalendarIsKeptAndOnlyOnce)
{
    NotificationRecorder posted({"ResourceDownloadCompletedNotification"});
    link("a.ics", "A");
    link("b.ics", "B");
    link("guide", "Guide");
    // Two calendar links exist, a.ics and b.ics; with only a.ics saved there is no merged calendar
    // and no post, since merging waits for every linked calendar.
    tt::test::inside(*s).saveFileWithName("a.ics", packed("BEGIN:VCALENDAR\r\nX-A:1\r\nEND:VCALENDAR"));
    settle();
    EXPECT_FALSE(QFile::exists(inFolder("calendar_ios.ics")));
    EXPECT_TRUE(posted.names.isEmpty());

    tt::test::inside(*s).saveFileWithName("b.ics", packed("BEGIN:VCALENDAR\r\nX-B:1\r\nEND:VCALENDAR\r\n"));
    ASSERT_TRUE(tt::test::waitUntil([&] { return posted.names.size() == 1; }));
    // The first file lacks a closing line break: the second still starts on a line of its own.
    EXPECT_EQ(contentOf(inFolder("calendar_ios.ics")),
              "BEGIN:VCALENDAR\r\nX-A:1\r\nEND:VCALENDAR\r\nBEGIN:VCALENDAR\r\nX-B:1\r\nEND:VCALENDAR\r\n");

    // Fetched again with other content: neither the file nor the merged calendar changes.
    tt::test::inside(*s).saveFileWithName("a.ics", packed("changed"));
    // The refetch of a.ics posts again, yet the file already on disk is kept, so the merged
    // calendar holds the same two files.
    ASSERT_TRUE(tt::test::waitUntil([&] { return posted.names.size() == 2; }));
    EXPECT_EQ(contentOf(inFolder("a.ics")), "BEGIN:VCALENDAR\r\nX-A:1\r\nEND:VCALENDAR");
    EXPECT_EQ(contentOf(inFolder("calendar_ios.ics")),
              "BEGIN:VCALENDAR\r\nX-A:1\r\nEND:VCALENDAR\r\nBEGIN:VCALENDAR\r\nX-B:1\r\nEND:VCALENDAR\r\n");
}

TEST_F(ResourceDownloads, ForeignNamesAndTextsThatAreNotUtf8AreRefusedAndLogged)
{
    link("a.ics", "A");
    const QString outside = QDir(store.folder()).filePath("../x");
    LogCapture log;
    // A name that climbs out of the folder and an absolute path are both refused, and nothing is
    // written.
    tt::test::inside(*s).saveFileWithName("../x", packed("x"));
    tt::test::inside(*s).saveFileWithName(QDir::temp().filePath("absolute.ics"), packed("x"));
    // These bytes are not valid UTF-8, so a.ics is neither saved nor merged, and a log line says
    // why.
    tt::test::inside(*s).saveFileWithName("a.ics", packed("BEGIN:VCALENDAR\xff\xfe"));
    settle();
    EXPECT_FALSE(QFile::exists(outside));
    EXPECT_FALSE(QFile::exists(QDir::temp().filePath("absolute.ics")));
    EXPECT_FALSE(QFile::exists(inFolder("a.ics")));
    EXPECT_FALSE(QFile::exists(inFolder("calendar_ios.ics"))) << "an unreadable calendar is not merged";
    EXPECT_TRUE(log.all().contains("\"../x\" is not a plain file name")) << log.all().toStdString();
    EXPECT_TRUE(log.all().contains("a.ics not saved: it is not UTF-8 text")) << log.all().toStdString();
}

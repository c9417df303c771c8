/*
 * Checks that ResourceFileStore accepts only a single plain file name, writes only inside its own
 * folder, never overwrites a file that is already there, and will not write through a symbolic
 * link placed in that folder.
 */
#include "DataServerTestSupport.h"
#include "dataserver/ResourceFileStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ResourceFileStore, RefusesNamesThatAreNotOnePlainFileName)
{
    // Each refused name breaks a different rule: empty or dot-only, a separator of either kind, an
    // absolute path, a leading dot, a doubled dot, a newline, NUL or DEL character, 256
    // characters, or a space, colon, semicolon or asterisk.
    const QString refused[] = {
        "", ".", "..", "../x.ics", "..\\x.ics", "a/b.ics", "/etc/passwd", "a\\b", ".hidden", "a..b",
        QString("a") + QChar(0x0A) + "b", QString("nul") + QChar(0) + ".ics", QString(QChar(0x7F)),
        QString(256, u'a'), "icon 1.png", "a:b", "a;b", "a*b",
    };
    for (const QString &name : refused)
        EXPECT_FALSE(ResourceFileStore::isSafeFileName(name)) << name.toStdString();
    // Non-ASCII letters, several dots, digits, hyphens and underscores are all accepted.
    for (const char *name : {"calendar.ics", "icon_1.png", "Résumé.pdf", "a.b.c", "cal-2026.ics"})
        EXPECT_TRUE(ResourceFileStore::isSafeFileName(QString::fromUtf8(name))) << name;
}

TEST(ResourceFileStore, WritesInsideItsFolderOnlyAndNeverReplacesAFile)
{
    QTemporaryDir root;
    // The Resources subfolder is not made beforehand, so the first save has to succeed without it.
    const ResourceFileStore store(QDir(root.path()).filePath("Resources"));
    EXPECT_TRUE(store.save("calendar.ics", "BEGIN:VCALENDAR"));
    EXPECT_TRUE(store.contains("calendar.ics"));
    QFile written(QDir(store.folder()).filePath("calendar.ics"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "BEGIN:VCALENDAR");

    EXPECT_FALSE(store.save("../escaped.ics", "x"));
    EXPECT_FALSE(QFile::exists(QDir(root.path()).filePath("escaped.ics")));
    EXPECT_FALSE(store.save("calendar.ics", "replaced"));
    written.close();
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "BEGIN:VCALENDAR");
}

TEST(ResourceFileStore, DoesNotFollowALinkOutOfTheFolder)
{
    QTemporaryDir root;
    const ResourceFileStore store(QDir(root.path()).filePath("Resources"));
    ASSERT_TRUE(QDir().mkpath(store.folder()));
    const QString outside = QDir(root.path()).filePath("outside.txt");
    // The link points at outside.txt, which does not exist yet, so a save that followed the link
    // would create it.
    ASSERT_TRUE(QFile::link(outside, QDir(store.folder()).filePath("link.ics")));
    EXPECT_FALSE(store.save("link.ics", "x"));
    EXPECT_FALSE(QFile::exists(outside));
}

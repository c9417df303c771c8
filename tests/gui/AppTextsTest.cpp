// Every text id the windows look up has an English text: an id missing from the English table
// would show the bare id on screen.
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QString readSource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Constant name -> id, as the ids header declares them.
QHash<QString, QString> declaredIds()
{
    QHash<QString, QString> ids;
    static const QRegularExpression declaration(QStringLiteral(R"re((k\w+)\[\]\s*=\s*"([^"]*)")re"));
    // The chat's ids, the funds windows', the charts' newer ones and the notices' stand in headers of
    // their own, in the same namespace.
    for (const char *name : {"LanguageIds.h", "ChatLanguageIds.h", "FundsLanguageIds.h",
                             "ChartLanguageIds.h", "NoticeLanguageIds.h"}) {
        const QString header = readSource(QStringLiteral(TT_SOURCE_DIR "/src/core/support/") + QLatin1String(name));
        for (const QRegularExpressionMatch &m : declaration.globalMatch(header))
            ids.insert(m.captured(1), m.captured(2));
    }
    return ids;
}

QSet<QString> idsUsedByTheWindows()
{
    QSet<QString> used;
    static const QRegularExpression use(QStringLiteral(R"(LanguageIds::(k\w+))"));
    QDirIterator files(QStringLiteral(TT_SOURCE_DIR "/src/app"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        for (const QRegularExpressionMatch &m : use.globalMatch(readSource(files.next())))
            used.insert(m.captured(1));
    return used;
}

} // namespace

TEST(AppTexts, EveryIdTheWindowsUseHasAnEnglishText)
{
    QFile file(QStringLiteral(":/lang/en/strings.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject english = QJsonDocument::fromJson(file.readAll()).object();
    const QHash<QString, QString> declared = declaredIds();
    const QSet<QString> used = idsUsedByTheWindows();
    ASSERT_FALSE(used.isEmpty());
    for (const QString &constant : used) {
        ASSERT_TRUE(declared.contains(constant)) << constant.toStdString();
        const QString id = declared.value(constant);
        EXPECT_FALSE(english.value(id).toString().isEmpty()) << "no English text for " << id.toStdString();
    }
}

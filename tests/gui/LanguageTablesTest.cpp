// The seven string tables stay complete and in step with the code: every English id has a text
// in every other table (a missing one shows as the bare id, there is no fallback to English),
// every id the code names has an English text, every text keeps the placeholders of its
// English text, and a menu text's underlined mnemonic never breaks the drawing of its words.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGlyphRun>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTextLayout>
#include <algorithm>
#include <vector>
#include <gtest/gtest.h>

#include "SourceScan.h"

namespace {

using namespace tt::test;

const char *const kSource = TT_SOURCE_DIR;
const QStringList kFolders = {QStringLiteral("en"),    QStringLiteral("zh-Hans"), QStringLiteral("ne"),
                              QStringLiteral("fa-AF"), QStringLiteral("ps-AF"),   QStringLiteral("ar"),
                              QStringLiteral("ru")};

// The committed table of a folder, and the same file as the program has it built in.
QJsonObject loadTable(const QString &folder, QString *error)
{
    QFile file(QStringLiteral("%1/resources/lang/%2/strings.json").arg(QString::fromUtf8(kSource), folder));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no table for ") + folder;
        return {};
    }
    const QByteArray bytes = file.readAll();
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError || !doc.isObject()) {
        *error = QStringLiteral("%1: %2 at byte %3").arg(folder, parse.errorString()).arg(parse.offset);
        return {};
    }
    QFile builtIn(QStringLiteral(":/lang/%1/strings.json").arg(folder));
    if (!builtIn.open(QIODevice::ReadOnly) || builtIn.readAll() != bytes) {
        *error = folder + QStringLiteral(" is not built into the program as committed");
        return {};
    }
    return doc.object();
}

std::string joined(const QStringList &list)
{
    return list.join(QStringLiteral(", ")).toStdString();
}

// "{0}", "%1", "%@", "%2$@", "%d", "%lu", "%.2f" and the like, sorted; "%%" is a plain percent.
QStringList placeholders(const QString &text)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(%%|\{\d+\}|%\d+\$[@a-z]+|%[-+ #0]*\d*(?:\.\d+)?(?:@|ll[diu]|l[diu]|[diufsc])|%\d+)"));
    QStringList found;
    for (const QRegularExpressionMatch &m : pattern.globalMatch(text))
        if (m.captured() != QStringLiteral("%%"))
            found << m.captured();
    found.sort();
    return found;
}

// A menu text as Qt draws it with its mnemonic shown: the words without the marking "&" ("&&"
// one ampersand) and the position of the underlined character, -1 when none is marked.
struct MnemonicText {
    QString shown;
    int underlined = -1;
};

MnemonicText mnemonicText(const QString &text)
{
    MnemonicText out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != u'&')
                out.underlined = int(out.shown.size());
        }
        out.shown += text[i];
    }
    return out;
}

// The glyphs of a line of text in the order they stand on it, each with its font's family. Qt
// cuts a line into runs at every change of format, script and direction, so the glyphs are
// ordered by place rather than by run.
QStringList paintedGlyphs(QTextLayout &layout)
{
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    struct Placed {
        qreal x;
        QString glyph;
    };
    std::vector<Placed> placed;
    for (const QGlyphRun &run : layout.glyphRuns()) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i)
            placed.push_back({positions.at(i).x(), QStringLiteral("%1:%2").arg(run.rawFont().familyName()).arg(indexes.at(i))});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) { return a.x < b.x; });
    QStringList glyphs;
    for (const Placed &p : placed)
        glyphs << p.glyph;
    return glyphs;
}

} // namespace

TEST(LanguageTables, EveryTableHasATextForEveryEnglishIdAndNoOther)
{
    QString error;
    const QJsonObject english = loadTable(QStringLiteral("en"), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_GT(english.size(), 300);
    // A folder nobody listed would never be offered in the language menu.
    const QStringList onDisk = QDir(QString::fromUtf8(kSource) + QStringLiteral("/resources/lang"))
                                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QStringList expected = kFolders;
    expected.sort();
    EXPECT_EQ(onDisk, expected);
    for (const QString &folder : kFolders) {
        const QJsonObject table = loadTable(folder, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        QStringList missing, extra, empty;
        for (auto it = english.begin(); it != english.end(); ++it) {
            if (!table.contains(it.key()))
                missing << it.key();
            else if (!table.value(it.key()).isString() || table.value(it.key()).toString().trimmed().isEmpty())
                empty << it.key();
        }
        for (auto it = table.begin(); it != table.end(); ++it)
            if (!english.contains(it.key()))
                extra << it.key();
        EXPECT_TRUE(missing.isEmpty()) << folder.toStdString() << " lacks " << joined(missing);
        EXPECT_TRUE(empty.isEmpty()) << folder.toStdString() << " has no text for " << joined(empty);
        EXPECT_TRUE(extra.isEmpty()) << folder.toStdString() << " has ids English lacks: " << joined(extra);
    }
}

TEST(LanguageTables, EveryTextKeepsThePlaceholdersOfItsEnglishText)
{
    EXPECT_EQ(placeholders(QStringLiteral("%1 of {0} at %@, %2$@ %lu %.2f %d 100%%")),
              QStringList({QStringLiteral("%.2f"), QStringLiteral("%1"), QStringLiteral("%2$@"), QStringLiteral("%@"),
                           QStringLiteral("%d"), QStringLiteral("%lu"), QStringLiteral("{0}")}));
    QString error;
    const QJsonObject english = loadTable(QStringLiteral("en"), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    for (const QString &folder : kFolders.mid(1)) {
        const QJsonObject table = loadTable(folder, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        for (auto it = english.begin(); it != english.end(); ++it) {
            if (!table.contains(it.key()))
                continue; // reported by the completeness test
            const QString text = table.value(it.key()).toString();
            EXPECT_EQ(placeholders(text), placeholders(it.value().toString()))
                << folder.toStdString() << " " << it.key().toStdString() << ": " << text.toStdString();
        }
    }
}

TEST(LanguageTables, EveryIdTheCodeNamesHasAnEnglishText)
{
    QString error;
    const QJsonObject english = loadTable(QStringLiteral("en"), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    QMap<QString, QString> used; // id -> where
    // Every id the ids headers declare, whoever uses it.
    static const QRegularExpression declaration(QStringLiteral(R"re(k\w+\[\]\s*=\s*"([^"]*)")re"));
    for (const char *name : {"LanguageIds.h", "ChatLanguageIds.h", "FundsLanguageIds.h",
                             "ChartLanguageIds.h", "NoticeLanguageIds.h"}) {
        const QString header = readFile(QString::fromUtf8(kSource) + QStringLiteral("/src/core/support/") + QLatin1String(name));
        for (const QRegularExpressionMatch &m : declaration.globalMatch(header))
            used.insert(m.captured(1), QLatin1String(name));
    }
    ASSERT_GT(used.size(), 100);
    // Numbers that name something other than a text: split-view identifiers, menu tags and the
    // chart window's overlay boxes.
    const QSet<QString> notTexts = {QStringLiteral("src/app/mainwindow/MainWindowController.h:1000"),
                                    QStringLiteral("src/app/mainwindow/MainWindowController.h:1001"),
                                    QStringLiteral("ApplicationMenuTag"), QStringLiteral("LockItemTag"),
                                    QStringLiteral("kSmaTag"), QStringLiteral("kEmaTag"),
                                    QStringLiteral("kBollingerTag"), QStringLiteral("kAlligatorTag")};
    // The windows name ids as literals (column keys, tab and box names) and as integer tags.
    static const QRegularExpression textId(QStringLiteral(R"(^\d{4,5}$)"));
    static const QRegularExpression tag(
        QStringLiteral(R"((?:\b(\w*Tag)\s*=\s*(\d+)\b)|(?:setProperty\(\s*"tag"\s*,\s*(\d+)\s*\)))"));
    for (const SourceFile &file : sourcesUnder(QStringLiteral("src/app"))) {
        for (const Literal &literal : literalsOf(file.text))
            if (textId.match(literal.text).hasMatch() && !notTexts.contains(file.path + u':' + literal.text))
                used.insert(literal.text, QStringLiteral("%1:%2").arg(file.path).arg(lineOf(file.text, literal.position)));
        for (const QRegularExpressionMatch &m : tag.globalMatch(file.text)) {
            if (notTexts.contains(m.captured(1)))
                continue;
            const QString number = m.captured(2).isEmpty() ? m.captured(3) : m.captured(2);
            const QString id = number.size() < 4 ? QString(4 - number.size(), u'0') + number : number;
            used.insert(id, QStringLiteral("%1:%2").arg(file.path).arg(lineOf(file.text, m.capturedStart())));
        }
    }
    for (auto it = used.begin(); it != used.end(); ++it)
        EXPECT_TRUE(english.contains(it.key())) << "no English text for " << it.key().toStdString() << " ("
                                                << it.value().toStdString() << ")";
}

// Names the protocol keeps in English (transfer modes, news categories, chart intervals) show to
// a trader through words of his own language: no other table leaves them as the English words.
TEST(LanguageTables, TheWordsShownForProtocolNamesAreInEveryLanguage)
{
    const QStringList ids = {
        // transfer modes: TT copy, bank transfer, online payment
        QStringLiteral("30580"), QStringLiteral("30581"), QStringLiteral("11122"),
        // news categories
        QStringLiteral("30582"), QStringLiteral("30583"), QStringLiteral("30584"), QStringLiteral("30585"),
        QStringLiteral("30586"), QStringLiteral("30587"), QStringLiteral("30588"), QStringLiteral("30589"),
        QStringLiteral("30590"), QStringLiteral("30591"), QStringLiteral("30592"), QStringLiteral("30593"),
        QStringLiteral("30594"), QStringLiteral("30595"), QStringLiteral("30596"), QStringLiteral("30597"),
        // chart intervals
        QStringLiteral("30605"), QStringLiteral("30606"), QStringLiteral("30607"), QStringLiteral("30608"),
        QStringLiteral("30609"), QStringLiteral("30610"), QStringLiteral("30611"), QStringLiteral("30612")};
    QString error;
    const QJsonObject english = loadTable(QStringLiteral("en"), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    for (const QString &folder : kFolders.mid(1)) {
        const QJsonObject table = loadTable(folder, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        QStringList untranslated;
        for (const QString &id : ids)
            if (!table.contains(id) || table.value(id) == english.value(id))
                untranslated << id;
        EXPECT_TRUE(untranslated.isEmpty()) << folder.toStdString() << ": " << joined(untranslated);
    }
}

// A menu draws its mnemonic letter underlined, which Qt does by giving that one character a format
// of its own: it is then shaped apart from its neighbours. Every menu text of every table must
// paint, mnemonic shown, the very glyphs of its words without the mnemonic, so that no word is
// drawn broken (letters of the Arabic script losing their joins, Devanagari syllables split).
TEST(LanguageTables, EveryMenuTextPaintsTheSameGlyphsWithItsMnemonicUnderlined)
{
    const struct {
        const char *folder;
        Qt::LayoutDirection direction;
    } languages[] = {{"en", Qt::LeftToRight},    {"zh-Hans", Qt::LeftToRight}, {"ne", Qt::LeftToRight},
                     {"fa-AF", Qt::RightToLeft}, {"ps-AF", Qt::RightToLeft},   {"ar", Qt::RightToLeft},
                     {"ru", Qt::LeftToRight}};
    // The font menus draw with; Qt falls back from it to the installed fonts of each script.
    const QFont font = QApplication::font("QMenu");
    // A mnemonic is an "&" before a character that is neither "&" nor a space ("Deposits &
    // Withdrawals" is prose).
    static const QRegularExpression marked(QStringLiteral(R"((?<!&)(?:&&)*&[^&\s])"));
    for (const auto &language : languages) {
        const QString folder = QString::fromLatin1(language.folder);
        QString error;
        const QJsonObject table = loadTable(folder, &error);
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        QStringList broken;
        int menuTexts = 0;
        for (auto it = table.begin(); it != table.end(); ++it) {
            const QString text = it.value().toString();
            if (!marked.match(text).hasMatch())
                continue;
            ++menuTexts;
            const MnemonicText mnemonic = mnemonicText(text);
            QTextOption option;
            option.setTextDirection(language.direction);
            QTextLayout plain(mnemonic.shown, font);
            plain.setTextOption(option);
            QTextLayout underlined(mnemonic.shown, font);
            underlined.setTextOption(option);
            QTextLayout::FormatRange underline;
            underline.start = mnemonic.underlined;
            underline.length = 1;
            underline.format.setFontUnderline(true);
            underlined.setFormats({underline});
            if (paintedGlyphs(underlined) != paintedGlyphs(plain))
                broken << it.key() + u' ' + text;
        }
        EXPECT_GT(menuTexts, 0) << language.folder;
        EXPECT_TRUE(broken.isEmpty()) << language.folder << ": " << broken.size() << " of " << menuTexts
                                      << " menu texts drawn broken: " << joined(broken);
    }
}

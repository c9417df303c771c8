// The rich-text reader over a table of inputs, the writer's round trip in several scripts, and
// the reader's limits.
#include "support/Formatter.h"
#include "support/RKReader.h"
#include "support/RKWriter.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

// One reader input with its expected plain text and failure code.
struct Case {
    const char *name;
    QByteArray rtf;
    QString text;  // the plain text; empty on failure
    // The code the reader reports, 0 on success; the other codes are compared exactly as the
    // reader returns them.
    int failure;
};

// Concatenates piece the given number of times; zero or negative times give an empty array.
QByteArray repeated(const QByteArray &piece, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// clang-format off
const Case kCases[] = {
    {"own document", Formatter::ConvertStringtoRTF("Hello there").toUtf8(), "Hello there\n", 0},
    {"no markup loses its line ends", "one\r\ntwo\nthree", "onetwothree", 0},
    {"empty", "", "", 0},
    {"space after a word is consumed", "\\par word", "\nword", 0},
    {"other delimiter is read again", "\\par;x", "\n;x", 0},
    {"two par at the end", "a\\par\\par", "a\n\n", 0},
    {"escaped symbols", "\\\\\\{\\}", "\\{}", 0},
    {"tab and emdash", "a\\tab b\\emdash c", "a\tb-c", 0},
    {"quotes", "\\lquote x\\rquote \\ldblquote y\\rdblquote", "'x'\"y\"", 0},
    {"hex escape", "\\'41", "A", 0},
    {"bad hex digit", "\\'4g", "", 4},
    {"starred unknown group dropped", "{\\*\\unknownword dropped}kept", "kept", 0},
    {"starred font table dropped", "{\\*\\fonttbl x}y", "y", 0},
    {"starred known word keeps text", "{\\*\\b bold}", "bold", 0},
    {"nested font table", "{\\fonttbl{\\f0 Arial;}{\\f1 Other;}}after", "after", 0},
    {"one close too many", "{a}}", "", 1},
    {"one close too few", "{{a}", "", 3},
    {"binary bytes as text", "\\bin3 {x}", "{x}", 0},
    {"binary bytes in a skipped group", "{\\fonttbl\\bin3 {x}}z", "z", 0},
    {"ends after a backslash", "abc\\", "", 7},
    {"ends after a minus", "\\fs-", "", 7},
    {"unknown words ignored", "\\rtf1\\ansi\\deff0\\pard x", "x", 0},

    // Characters outside ASCII, whichever way the sender wrote them.
    {"unicode escape skips its fallback", "\\u1076?", QStringLiteral("\u0434"), 0},
    {"negative unicode escape", "\\u-3913?", QString(QChar(char16_t(0xF0B7))), 0},
    {"two fallback characters", "\\uc2\\u1076??x", QStringLiteral("\u0434x"), 0},
    {"fallback count ends with its group", "{\\uc2\\u1076?}?", QStringLiteral("\u0434?"), 0},
    {"code page 1252 by default", "\\'e9\\'80", QStringLiteral("\u00e9\u20ac"), 0},
    {"code page named", "\\ansicpg1251\\'e4\\'e0", QStringLiteral("\u0434\u0430"), 0},
    {"double-byte code page", "\\ansicpg936\\'c4\\'e3\\'ba\\'c3", QStringLiteral("\u4f60\u597d"), 0},
    {"UTF-8 Cyrillic", "\\pard \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442"), 0},
    {"UTF-8 Arabic", "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7", QStringLiteral("\u0645\u0631\u062d\u0628\u0627"), 0},
    {"UTF-8 CJK", "\xe4\xbd\xa0\xe5\xa5\xbd", QStringLiteral("\u4f60\u597d"), 0},

    // Limits.
    {"longest word allowed", "\\" + repeated("a", 32) + " x", "x", 0},
    {"word past the limit ignored", "a\\" + repeated("a", 33) + " x", "ax", 0},
    {"long word ignored with its parameter", "a\\" + repeated("b", 5000) + "-12 x", "ax", 0},
    {"long starred word skips its group", "{\\*\\" + repeated("c", 40) + " gone}kept", "kept", 0},
    {"deepest group allowed", repeated("{", 256) + "x" + repeated("}", 256), "x", 0},
    {"group past the limit", repeated("{", 257) + "x" + repeated("}", 257), "", 2},
    {"parameter saturates", "\\b99999999999999999999999999 x\\fi-99999999999999999999999 y", "xy", 0},
    {"unicode escape past 16 bits", "\\u99999999999?", QString(QChar(char16_t(0xFFFF))), 0},
    {"binary count saturates", "\\bin99999999999999999999 abc", "abc", 0},
};
// clang-format on

TEST(RKReader, TableOfInputs)
{
    for (const Case &c : kCases) {
        // Starts at -1, so a reader that never writes the code shows up as a mismatch.
        int failure = -1;
        const QString text = RKReader::ConvertRTFtoString(c.rtf, &failure);
        EXPECT_EQ(failure, c.failure) << c.name;
        // The text is compared even when a failure is expected, and it must then be empty.
        EXPECT_EQ(text, c.text) << c.name;
    }
    // A null QString reads as an empty string.
    EXPECT_EQ(RKReader::ConvertRTFtoString(QString()), "") << "absent input";
}

TEST(RKReader, WriterRoundTripsEveryScript)
{
    // Escaped characters, three scripts, a surrogate pair, a tab, a control character and a line
    // break.
    const QString texts[] = {
        QStringLiteral("{}\\"),
        QStringLiteral("Hello, {world} \\ back"),
        QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440"), // Cyrillic
        QStringLiteral("\u0645\u0631\u062d\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645"), // Arabic
        QStringLiteral("\u4f60\u597d\uff0c\u4e16\u754c"), // CJK
        QStringLiteral("\U0001F642 ok"), // a pair of UTF-16 units
        QStringLiteral("tab\there, control \x01 and line\nbreak"),
    };
    for (const QString &text : texts) {
        const QString rtf = RKWriter::ConvertStringtoRTF(text);
        // Every character written is below 0x80, so anything past ASCII must travel as an escape.
        for (const QChar ch : rtf)
            ASSERT_LT(ch.unicode(), 0x80) << "the document is ASCII: " << text.toStdString();
        // The reader ends the text with one line end, so a round trip gives the text plus '\n'.
        EXPECT_EQ(RKReader::ConvertRTFtoString(rtf), text + u'\n') << text.toStdString();
    }
    EXPECT_EQ(RKWriter::escapedText(QStringLiteral("{a}\\")), QStringLiteral("\\{a\\}\\\\"));
    EXPECT_EQ(RKWriter::escapedText(QStringLiteral("\u0434")), QStringLiteral("\\u1076?"));
}

TEST(RKReader, BoldAndFontRunsFollowTheirWords)
{
    // parse() must return Success before text() and fontRuns() are read.
    RKReader reader(QByteArrayView("\\b x\\b0 y\\fs40 z"));
    ASSERT_EQ(reader.parse(), RKReader::Success);
    EXPECT_EQ(reader.text(), "xyz");
    const QList<RKFont> &runs = reader.fontRuns();
    // \b, \b0 and \fs40 each start a run. Start and end count characters of the text, so y starts
    // at 1 and z's run ends at 3.
    ASSERT_EQ(runs.size(), 3);
    EXPECT_TRUE(runs[0].isBold) << "b without a parameter sets bold";
    EXPECT_FALSE(runs[1].isBold) << "b0 sets bold off";
    EXPECT_EQ(runs[1].start, 1);
    EXPECT_EQ(runs[2].fontSize, 10.0f) << "fs always gives its default size";
    EXPECT_EQ(runs[2].end, 3);
}

} // namespace

// A text read to a length ends where it is cut, whatever the cut leaves open; within the length
// it is read whole, failures included.
TEST(RKReader, LeadingTextEndsWhereTheCutIs)
{
    struct Cut {
        const char *name;
        QString rtf;
        qsizetype length;
        QString text;
    };
    // Opens the outer group and leaves it open, so each input's text sits inside that group.
    const QString doc = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Sans;}}\\f0 ");
    const Cut cuts[] = {
        {"within the length", doc + "abc}", 100, "abc"},
        {"exactly the length", doc + "abc}", doc.size() + 4, "abc"},
        {"inside the open group", doc + "abcdef}", doc.size() + 3, "abc"},
        {"inside a hex escape", doc + "ab\\'e9cd}", doc.size() + 4, "ab"},
        {"after a backslash", doc + "ab\\par cd}", doc.size() + 3, "ab"},
        {"inside a \\u escape", doc + "ab\\u1076?cd}", doc.size() + 6, "ab"},
        {"after a \\u escape and its fallback", doc + "ab\\u1076?cd}", doc.size() + 9, QStringLiteral("ab\u0434")},
        {"between the halves of a pair", doc + QStringLiteral("a\U0001F600b}"), doc.size() + 2, "a"},
        {"a failure before the cut", doc + "a}}bcdef", doc.size() + 4, ""},
        {"a failure within the length", doc + "a}}", 100, ""},
    };
    // A failure within the length empties the result, while a failure past the cut is never
    // reached.
    for (const Cut &c : cuts)
        EXPECT_EQ(RKReader::ConvertLeadingRTFtoString(c.rtf, c.length), c.text) << c.name;
}

/*
 * Checks the text formatting helpers against fixed cases: decimal strings with grouping and two or
 * three places, date and time rewriting between the wire, display and other patterns, day
 * arithmetic, column-width shortening, number spelling, placeholder substitution and the rich-text
 * wrapper, plus DateFormatter itself. Every date case depends on the process zone being
 * Europe/Berlin, so expected clock times and offsets move if that environment changes. The last
 * test holds the field-by-field numeric path to the general route of reading the text as a local
 * time and printing it, including summer-time gaps and repeats.
 */
#include "support/DateFormatter.h"
#include "support/Formatter.h"
#include "QStringPrinting.h"

#include <QTimeZone>
#include <string>
#include <gtest/gtest.h>

// The test programs run in Europe/Berlin (SupportTestEnvironment.cpp).

TEST(Formatter, FormatDecimalWithString)
{
    struct Case { const char *in; const char *out; };
    // Results keep at least two and at most three decimals with comma grouping: 1234.5678 rounds
    // to 1,234.568, 0.0005 to 0.00, and 999.9995 carries to 1,000.00. The ties 0.0015 and 0.0025
    // both give 0.002, and -0.0001 loses its sign once it rounds to zero.
    const Case cases[] = {
        {"1234.5", "1,234.50"},   {"1234", "1,234.00"},     {"1234.5678", "1,234.568"},
        {"-0.10", "-0.10"},       {"0", "0.00"},            {"1234567.891", "1,234,567.891"},
        {"0.0005", "0.00"},       {"0.0015", "0.002"},      {"0.0025", "0.002"},
        {"2.00051", "2.001"},     {"999.9995", "1,000.00"}, {"-1234.5", "-1,234.50"},
        {"-0.0001", "0.00"},      {"12.30", "12.30"},       {"100", "100.00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Formatter::formatDecimalWithString(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
    // Empty, non-numeric and partly numeric text, nan and inf all give a null string rather than
    // an empty one.
    for (const char *bad : {"", "abc", "12abc", "nan", "inf"})
        EXPECT_TRUE(Formatter::formatDecimalWithString(QString::fromLatin1(bad)).isNull()) << bad;
    EXPECT_TRUE(Formatter::formatDecimalWithString(QString()).isNull());
}

TEST(Formatter, FormatDecimal)
{
    // A decimal count below two is raised to two, so 0 and -4 both give two places, and unlike
    // formatDecimalWithString there is no grouping.
    EXPECT_EQ(Formatter::formatDecimal(1234.5, 0), "1234.50");
    EXPECT_EQ(Formatter::formatDecimal(1234.5, 3), "1234.500");
    EXPECT_EQ(Formatter::formatDecimal(1.234567, 5), "1.23457");
    EXPECT_EQ(Formatter::formatDecimal(-2.5, -4), "-2.50");
    // Large values get no separators; in the next check the length of 22 is "1." followed by 20
    // decimals.
    EXPECT_EQ(Formatter::formatDecimal(1234567.0, 2), "1234567.00");
    // A decimal count from the server can't make an unbounded text.
    EXPECT_EQ(Formatter::formatDecimal(1.0, 1000000000).size(), 22);
}

TEST(Formatter, WireToDisplayAndNullTimes)
{
    struct Case { QString in; const char *out; bool null; };
    // The all-zero wire date and empty or null input give an empty, non-null text, while a short
    // string, month 13, 30 February or garbage give null.
    const Case cases[] = {
        {QStringLiteral("20240131235959"), "01/31/2024 23:59:59", false},
        {QStringLiteral("20231231235959"), "12/31/2023 23:59:59", false},
        {QStringLiteral("00010101000000"), "", false},
        {QStringLiteral(""), "", false},
        {QString(), "", false},
        {QStringLiteral("2024013123595"), nullptr, true},
        {QStringLiteral("20241301000000"), nullptr, true},
        {QStringLiteral("20240230000000"), nullptr, true},
        {QStringLiteral("garbage"), nullptr, true},
    };
    for (const Case &c : cases) {
        const QString out = Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
            c.in, WIRE_DATE_FORMAT, DISPLAY_DATE_TIME_FORMAT);
        // Null-ness is checked for every case, the text only where a result is expected.
        EXPECT_EQ(out.isNull(), c.null) << qPrintable(c.in);
        if (!c.null) {
            EXPECT_EQ(out, QString::fromLatin1(c.out)) << qPrintable(c.in);
        }
    }
}

TEST(Formatter, OtherPatterns)
{
    // "a" selects a 12-hour clock with AM/PM, so 14:07 prints as 02:07:09 PM, and in the reverse
    // direction AM reads back as 02 on the 24-hour wire.
    EXPECT_EQ(Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
                  "20240305140709", WIRE_DATE_FORMAT, "MMM dd, yyyy hh:mm:ss a"),
              "Mar 05, 2024 02:07:09 PM");
    EXPECT_EQ(Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
                  "Mar 05, 2024 02:07:09 AM", "MMM dd, yyyy hh:mm:ss a", WIRE_DATE_FORMAT),
              "20240305020709");
    // Quoted parts stay literal and ZZZ prints the Berlin offset, +0100 because 5 March is before
    // the spring change.
    EXPECT_EQ(Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
                  "03/05/2024 14:07:09", DISPLAY_DATE_TIME_FORMAT, "yyyy-MM-dd'T'HH:mm:ss 'at' ZZZ"),
              "2024-03-05T14:07:09 at +0100");
}

TEST(Formatter, DataServerTimes)
{
    struct Case { const char *in; const char *out; };
    // Server times may carry milliseconds, which the display pattern drops; text without a time
    // part comes back unchanged rather than null.
    const Case cases[] = {
        {"2024-03-05T14:07:09.123", "03/05/2024 14:07:09"},
        {"2024-03-05T14:07:09", "03/05/2024 14:07:09"},
        {"2024-03-05", "2024-03-05"},     // no time part: returned as it came
        {"yesterday", "yesterday"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Formatter::formatDateandTimeFromStringDestinationFormat(QString::fromLatin1(c.in),
                                                                         DISPLAY_DATE_TIME_FORMAT),
                  QString::fromLatin1(c.out)) << c.in;
    EXPECT_EQ(Formatter::formatDateandTimeFromStringDestinationFormat(QString(), DISPLAY_DATE_TIME_FORMAT), "");

    // formatDateFromString keeps the milliseconds but needs the time part: a date alone or empty
    // text gives an invalid QDateTime.
    const QDateTime withMs = Formatter::formatDateFromString("2024-03-05T14:07:09.250");
    ASSERT_TRUE(withMs.isValid());
    EXPECT_EQ(withMs.time().msec(), 250);
    EXPECT_EQ(withMs, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 250)));
    EXPECT_TRUE(Formatter::formatDateFromString("2024-03-05T14:07:09").isValid());
    EXPECT_FALSE(Formatter::formatDateFromString("2024-03-05").isValid());
    EXPECT_FALSE(Formatter::formatDateFromString("").isValid());
}

TEST(Formatter, DateStringFromStringReadsTheTimeAsUniversal)
{
    const QString source = "yyyy-MM-dd'T'HH:mm:ssZZZ";
    // Whatever the offset, 10:00 is read as 10:00 UTC: 11:00 in Berlin in winter.
    EXPECT_EQ(Formatter::dateStringFromString("2024-01-05T10:00:00+05:45", source, DISPLAY_DATE_TIME_FORMAT),
              "01/05/2024 11:00:00");
    // Without an offset the text still parses; in July Berlin is two hours ahead, so 10:00 UTC
    // shows as 12:00.
    EXPECT_EQ(Formatter::dateStringFromString("2024-07-05T10:00:00", source, DISPLAY_DATE_TIME_FORMAT),
              "07/05/2024 12:00:00");
    // With a negative offset the result is expected to be null.
    EXPECT_TRUE(Formatter::dateStringFromString("2024-01-05T10:00:00-05:00", source, DISPLAY_DATE_TIME_FORMAT).isNull());
}

TEST(Formatter, WireFormatDatesAndDays)
{
    const QDateTime t(QDate(2024, 3, 30), QTime(9, 5, 7));
    // The wire pattern is fourteen digits from year to second with no separators; formatDate gives
    // the date alone in month/day/year order.
    EXPECT_EQ(Formatter::setWireFormat(t), "20240330090507");
    EXPECT_EQ(Formatter::formatDate(t), "03/30/2024");
    EXPECT_EQ(Formatter::setWireFormat(t.toUTC()), "20240330090507"); // printed in local time
    // Calendar days across the spring change keep the time of day.
    EXPECT_EQ(Formatter::getDate(t, 2), QDateTime(QDate(2024, 4, 1), QTime(9, 5, 7)));
    // Thirty days back from 30 March 2024 lands on 29 February, since 2024 is a leap year.
    EXPECT_EQ(Formatter::getDate(t, -30), QDateTime(QDate(2024, 2, 29), QTime(9, 5, 7)));
    EXPECT_TRUE(Formatter::setWireFormat(QDateTime()).isNull());
}

TEST(Formatter, ColumnWidthChoosesTheTimeOfDay)
{
    const QString text = "01/31/2024 23:59:59";
    // At widths of 135.0 and 60 only the time after the space is kept, at 135.5 the full text is
    // returned, and empty text stays empty.
    EXPECT_EQ(Formatter::getDateonColumnResizing(135.0, text), "23:59:59");
    EXPECT_EQ(Formatter::getDateonColumnResizing(60.0, text), "23:59:59");
    EXPECT_EQ(Formatter::getDateonColumnResizing(135.5, text), text);
    EXPECT_EQ(Formatter::getDateonColumnResizing(100.0, ""), "");
}

TEST(Formatter, SpellOut)
{
    struct Case { const char *in; const char *out; };
    // Only the whole part is spelled, so 12.75 gives twelve, and non-numeric text reads as zero.
    // From 10^18 up the value is printed as grouped digits instead, and a too-small value is
    // clamped, so -99999999999999999999 shows minus and the magnitude of the smallest 64-bit
    // integer.
    const Case cases[] = {
        {"123", "one hundred twenty-three"},
        {"12.75", "twelve"},
        {"abc", "zero"},
        {"-40", "minus forty"},
        {"1005", "one thousand five"},
        {"2000000", "two million"},
        {"1234567", "one million two hundred thirty-four thousand five hundred sixty-seven"},
        {"999999999999999999",
         "nine hundred ninety-nine quadrillion nine hundred ninety-nine trillion nine hundred "
         "ninety-nine billion nine hundred ninety-nine million nine hundred ninety-nine thousand "
         "nine hundred ninety-nine"},
        {"1000000000000000000", "1,000,000,000,000,000,000"},
        {"-99999999999999999999", "minus 9,223,372,036,854,775,808"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Formatter::spelloutFromString(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

TEST(Formatter, PlaceholdersBecomePositionalArguments)
{
    // Each {n} becomes %(n+1)$@, so {9} turns into %10$@, and a lone % outside braces is left
    // alone.
    EXPECT_EQ(Formatter::formatIndexForString("{1} before {0}"), "%2$@ before %1$@");
    EXPECT_EQ(Formatter::formatIndexForString("{9}{0}{0}"), "%10$@%1$@%1$@");
    EXPECT_EQ(Formatter::formatIndexForString("50% off"), "50% off");

    // fillPlaceholders substitutes directly: with ten arguments {9} picks the tenth, and an index
    // beyond the list gives empty text.
    EXPECT_EQ(Formatter::fillPlaceholders("{1} before {0}", {"a", "b"}), "b before a");
    EXPECT_EQ(Formatter::fillPlaceholders("{9}|{0}", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}), "9|0");
    EXPECT_EQ(Formatter::fillPlaceholders("no placeholders, 50% off", {"x"}), "no placeholders, 50% off");
    EXPECT_EQ(Formatter::fillPlaceholders("{0} and {3}", {"x"}), "x and ");
    // Arguments are inserted as they are, never read as formats themselves.
    EXPECT_EQ(Formatter::fillPlaceholders("{0}", {"%1$@ %@ %%"}), "%1$@ %@ %%");

    // stringWithFormat gives the arguments to each %@ in turn, turns %% into %, and leaves other
    // specifiers and a trailing % as written.
    EXPECT_EQ(Formatter::stringWithFormat("%@#$#%@ : %@", {"t", "m", "1"}), "t#$#m : 1");
    EXPECT_EQ(Formatter::stringWithFormat("100%% %d %", {"x"}), "100% %d %");
}

TEST(Formatter, RichTextDocument)
{
    // The text appears unchanged, braces and backslash included, between the fixed header and the
    // closing \par}.
    EXPECT_EQ(Formatter::ConvertStringtoRTF("Hi {there}\\"),
              "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Microsoft Sans Serif;}}"
              "\n\\viewkind4\\uc1\\pard\\f0\\fs17 Hi {there}\\\\par}");
}

TEST(DateFormatter, ZoneAndLiterals)
{
    // With the zone set to UTC, printing and parsing round-trip to the same instant.
    DateFormatter utc("MMM dd, yyyy HH:mm:ss");
    utc.timeZone = QTimeZone::utc();
    const QDateTime t = QDateTime(QDate(2023, 12, 31), QTime(23, 30, 0), QTimeZone::utc());
    EXPECT_EQ(utc.stringFromDate(t), "Dec 31, 2023 23:30:00");
    EXPECT_EQ(utc.dateFromString("Dec 31, 2023 23:30:00"), t);
    // A doubled quote is a literal quote inside or outside a quoted run. These formatters keep the
    // local zone, so 23:30 UTC on 31 December prints as hour 00 and 2024'01 in Berlin.
    EXPECT_EQ(DateFormatter("'o''clock' HH").stringFromDate(t), "o'clock 00");
    EXPECT_EQ(DateFormatter("yyyy''MM").stringFromDate(t), "2024'01");
}

// Numeric patterns are re-written field by field; the result must be what reading the text as a
// local time and printing it gives, also around the changes of summer time (the tests run in
// Europe/Berlin: 2024-03-31 02:30 does not exist, 2024-10-27 02:30 occurs twice).
TEST(Formatter, NumericPatternsAgreeWithTheGeneralReading)
{
    // The texts include a skipped spring hour, a repeated autumn hour, 29 February in a leap year,
    // impossible dates, unpadded fields and a missing seconds field; for each one the rewritten
    // result must match the general route in text and in null-ness.
    const char *texts[] = {"03/05/2024 14:07:00", "12/31/2023 23:59:59", "03/31/2024 02:30:00",
                           "03/31/2024 03:00:00", "10/27/2024 02:30:00", "02/29/2024 00:00:00",
                           "02/30/2024 00:00:00", "13/01/2024 00:00:00", "3/5/2024 14:07:00", "03/05/2024 14:07"};
    // The time of day alone, as a narrow time column shows it, is copied out of the text too.
    for (const char *destination : {WIRE_DATE_FORMAT, DISPLAY_TIME_FORMAT}) {
        for (const char *text : texts) {
            SCOPED_TRACE(std::string(text) + " as " + destination);
            const QDateTime date = DateFormatter(QLatin1String(DISPLAY_DATE_TIME_FORMAT)).dateFromString(text);
            const QString general = DateFormatter(QLatin1String(destination)).stringFromDate(date);
            const QString out = Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
                text, DISPLAY_DATE_TIME_FORMAT, destination);
            EXPECT_EQ(out, general);
            EXPECT_EQ(out.isNull(), general.isNull());
        }
    }
    // A plain case pinned to its exact digits, so agreement alone can't hide both routes going
    // wrong together.
    EXPECT_EQ(Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat("03/05/2024 14:07:00",
                                                                                  DISPLAY_DATE_TIME_FORMAT,
                                                                                  WIRE_DATE_FORMAT),
              "20240305140700");
}

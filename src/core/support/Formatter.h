#pragma once
// Numbers and dates to and from the texts of the wire and the screen. Every call makes its own
// en_US formatter and keeps nothing, so any thread may call it. Dates are read and printed in
// the machine's local time zone unless a pattern carries a zone offset.
#include "support/DateFormatter.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>

// Times in request fields, in the delimited login data and in server messages.
inline constexpr char WIRE_DATE_FORMAT[] = "yyyyMMddHHmmss";
// Times shown in tables and windows.
inline constexpr char DISPLAY_DATE_TIME_FORMAT[] = "MM/dd/yyyy HH:mm:ss";
// Dates shown without time.
inline constexpr char DISPLAY_DATE_FORMAT[] = "MM/dd/yyyy";
// The short form of narrow time columns.
inline constexpr char DISPLAY_TIME_FORMAT[] = "HH:mm:ss";
// The server's "no time": the first second of year 1.
inline constexpr char NULL_SERVER_TIME[] = "00010101000000";

class Formatter {
public:
    // The data server writes its times in one of these two patterns.
    static constexpr char kDataServerTimeWithMilliseconds[] = "yyyy-MM-dd'T'HH:mm:ss.SSS";
    static constexpr char kDataServerTime[] = "yyyy-MM-dd'T'HH:mm:ss";
    // Narrow time columns (this wide or narrower) show the time of day alone.
    static constexpr double kNarrowTimeColumnWidth = 135.0;

    // A plain number text printed en_US style: grouped, 2 to 3 decimals, half to even
    // ("1234.5" -> "1,234.50"). Null when the text is not a number.
    static QString formatDecimalWithString(const QString &text);
    // Fixed-point without grouping; 0 decimals (or fewer) means 2.
    static QString formatDecimal(double value, int32_t decimals);

    // Drops the text's own offset (from the first '+'), reads it as universal time with the
    // source pattern (which ends in a zone field) and prints it in local time. Null when it
    // does not parse.
    static QString dateStringFromString(const QString &text, const QString &sourceFormat,
                                        const QString &destinationFormat);
    // The common converter. "" for no text, "" and the null server time; null when the text
    // does not parse.
    static QString formatDateandTimeFromStringSourceFormatDestinationFormat(
        const QString &text, const QString &sourceFormat, const QString &destinationFormat);
    // A data-server time (with or without milliseconds) re-formatted; "" for no text; the
    // text itself when it does not parse.
    static QString formatDateandTimeFromStringDestinationFormat(const QString &text,
                                                                const QString &destinationFormat);
    // A data-server time as a date; an invalid QDateTime when there is none.
    static QDateTime formatDateFromString(const QString &text);

    static QString setWireFormat(const QDateTime &date);   // WIRE_DATE_FORMAT
    static QString formatDate(const QDateTime &date);      // DISPLAY_DATE_FORMAT
    // Calendar days later (earlier for a negative count); the time of day is kept across a
    // daylight-saving change.
    static QDateTime getDate(const QDateTime &date, int64_t daysAhead);
    // A display time fitted to a time column of the given width.
    static QString getDateonColumnResizing(double columnWidth, const QString &dateString);
    static DateFormatter getDateFormatter(const QString &pattern);

    // The one-paragraph rich-text document that chat messages travel in; the text goes in
    // unchanged.
    static QString ConvertStringtoRTF(const QString &text);
    // The integer part of the text (leading digits, optional sign) in English words.
    static QString spelloutFromString(const QString &text);

    // "{0}".."{9}" of a language text become the positional specifiers "%1$@".."%10$@".
    static QString formatIndexForString(const QString &text);
    // Fills a format: "%N$@" takes argument N (1-based), "%@" the next argument in turn,
    // "%%" is one "%". A missing argument prints as nothing; any other "%" stays as it is.
    static QString stringWithFormat(const QString &format, const QStringList &arguments);
    // A language text with "{0}".. placeholders filled with the arguments.
    static QString fillPlaceholders(const QString &text, const QStringList &arguments);
};

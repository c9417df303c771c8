#pragma once
// Turns the rich text that chat messages, room histories and broker notices carry into plain
// text. A table-driven reader with a group stack and numbered failure codes; it tracks font and
// paragraph runs as it reads, but only the characters leave it.
//
// Text decoding: \'hh bytes are read in the document's code page (\ansicpgN, 1252 when none is
// named), \uN writes the UTF-16 unit N and then skips the \ucN fallback characters that follow
// it (1 by default), and bytes of 0x80 and above in the input are read as the UTF-8 they are, so
// Cyrillic, Arabic and Chinese text arrives as it was written whichever way the sender chose.
//
// The reader is bounded: a control word keeps at most kMaxKeywordLength + 1 letters (a longer
// one is read to its end and ignored as unknown), a group nested deeper than kMaxGroupDepth
// fails with GroupStackFull, and numeric parameters saturate at the limits of their type
// instead of overflowing.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <optional>

class QStringDecoder;

// A range of the output text, start inclusive, end exclusive.
struct RKRange {
    int32_t start = 0;
    int32_t end = 0;
};

struct RKFont : RKRange {
    int32_t fontIndex = 0;
    float fontSize = 0;
    bool isBold = false;
    bool isItalic = false;
};

struct RKParagraph : RKRange {
    int32_t indentLeft = 0;
    int32_t indentRight = 0;
    int32_t indentFirst = 0;
    int32_t just = 0; // 0 left, 1 right, 2 centred, 3 justified
};

class RKReader {
public:
    enum Failure : int {
        Success = 0,
        UnmatchedGroupEnd = 1, // "}" with no open group, or a negative depth
        GroupStackFull = 2,    // no room for one more group (deeper than kMaxGroupDepth)
        UnclosedGroup = 3,     // the input ends inside a group
        BadHexDigit = 4,
        BadTableEntry = 5,
        BadReadingState = 6,
        UnexpectedEnd = 7,     // the input ends after a backslash or a parameter's "-"
        KeywordTooLong = 8,    // kept for its number; an over-long control word is now ignored
    };

    static constexpr int kMaxKeywordLength = 32;
    static constexpr int kMaxGroupDepth = 256;

    // The plain text of the rich text; the empty text when the reader fails.
    static QString ConvertRTFtoString(const QString &rtf);
    // The same from UTF-8 bytes, with the failure code (Success when it read the whole input).
    static QString ConvertRTFtoString(QByteArrayView rtf, int *failure);
    // The plain text of the first `length` characters of the rich text, so that the time spent
    // reading has a bound whatever the input's size. A document cut there ends where it is cut:
    // the groups and the escape it leaves open are no failure, and the text read up to the cut
    // is given. A document within `length` is read as ConvertRTFtoString reads it.
    static QString ConvertLeadingRTFtoString(QStringView rtf, qsizetype length);

    explicit RKReader(QByteArrayView source);
    ~RKReader();
    RKReader(const RKReader &) = delete;
    RKReader &operator=(const RKReader &) = delete;

    // Reads the whole input once; the failure code.
    int parse();
    QString text() const { return destinationString_; }
    const QList<RKFont> &fontRuns() const { return fontRuns_; }
    const QList<RKParagraph> &paragraphRuns() const { return paragraphRuns_; }

private:
    enum class Destination { Normal, Skip };
    enum class ReadingState { Normal, Binary, Hex };
    struct Save {
        Destination destination;
        ReadingState state;
        int32_t unicodeSkip;
    };
    enum class Origin { Byte, HexByte };

    int getCharacterFromBuffer();
    void putCharacter(int c);
    int parseNextKeyword();
    int translateKeyword(QByteArrayView keyword, int32_t param, bool fParam);
    int parseSpecialKeyword(int action);
    int applyPropertyChange(int property, int32_t value);
    int parseCharacter(int c, Origin origin = Origin::Byte);
    void storeByte(uint8_t b, Origin origin);
    void storeUnit(char16_t unit);
    bool skipsFallback();
    void flushPending();
    int pushState();
    int popState();
    void pushFontRun();
    void pushParagraphRun();
    void applyRuns();

    QByteArrayView sourceRTFData_;
    qsizetype bufferPosition_ = 0;
    char putBuffer_[64] = {};
    int putBufferLength_ = 0;

    QString destinationString_;
    int32_t destinationLength_ = 0;
    // Bytes of one multi-byte character waiting for the rest of it: UTF-8 from the input, or
    // code-page bytes from hex escapes.
    QByteArray pending_;
    Origin pendingOrigin_ = Origin::Byte;
    int32_t codePage_ = 1252;
    std::unique_ptr<QStringDecoder> codePageDecoder_;
    int32_t decoderCodePage_ = 0;

    QList<RKFont> fontRuns_;
    QList<RKParagraph> paragraphRuns_;

    Destination destinationState_ = Destination::Normal;
    ReadingState internalState_ = ReadingState::Normal;
    bool fSkipDestIfUnk_ = false;
    int64_t lParam_ = 0;
    int64_t cbBin_ = 0;
    int32_t cGroup_ = 0;
    QList<Save> psave_;
    int32_t hexValue_ = 0;
    int hexDigitsLeft_ = 2;
    int32_t unicodeSkip_ = 1;     // \ucN: fallback characters after each \uN
    int32_t fallbackToSkip_ = 0;  // of the last \uN, still to skip
};

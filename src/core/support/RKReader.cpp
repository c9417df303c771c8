#include "support/RKReader.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <limits>
#include <string_view>
#include <vector>

namespace {

enum class Kind { Character, Destination, Property, Special };
enum Property { FontIndex, FontSize, Bold, Italic, LeftIndent, RightIndent, FirstIndent, Justification };
enum Special { BinaryData, HexEscape, SkipUnknownDestination };

struct KeywordDescription {
    std::string_view keyword; // its length known when the table is built, not measured per look-up
    int32_t defaultValue;
    // When passDefault is set, the word always takes defaultValue whatever number follows it, so
    // \qr gives 1. Otherwise defaultValue stands only for a missing number, so \b gives 1 and \b0
    // gives 0.
    bool passDefault;
    Kind kind;
    int index; // the character, the property or the special action
};

// Looked up by exact, case-sensitive comparison of the whole keyword.
constexpr KeywordDescription keywordDescription[] = {
    {"f", 0, true, Kind::Property, FontIndex},
    {"fs", 10, true, Kind::Property, FontSize},
    {"b", 1, false, Kind::Property, Bold},
    {"i", 1, false, Kind::Property, Italic},
    {"li", 0, false, Kind::Property, LeftIndent},
    {"ri", 0, false, Kind::Property, RightIndent},
    {"fi", 0, false, Kind::Property, FirstIndent},
    {"qc", 2, true, Kind::Property, Justification},
    {"ql", 0, true, Kind::Property, Justification},
    {"qr", 1, true, Kind::Property, Justification},
    {"qj", 3, true, Kind::Property, Justification},
    {"par", 0, false, Kind::Character, '\n'},
    {"\n", 0, false, Kind::Character, '\n'},
    {"\r", 0, false, Kind::Character, '\n'},
    {"emspace", 0, false, Kind::Character, ' '},
    {"enspace", 0, false, Kind::Character, ' '},
    {"~", 0, false, Kind::Character, ' '},
    {"lquote", 0, false, Kind::Character, '\''},
    {"rquote", 0, false, Kind::Character, '\''},
    {"-", 0, false, Kind::Character, '-'},
    {"_", 0, false, Kind::Character, '-'},
    {"emdash", 0, false, Kind::Character, '-'},
    {"endash", 0, false, Kind::Character, '-'},
    {"line", 0, false, Kind::Character, '\n'},
    {"page", 0, false, Kind::Character, '\n'},
    {"pagebb", 0, false, Kind::Character, '\n'},
    {"outlinelevel", 0, false, Kind::Character, '\n'},
    {"tab", 0, false, Kind::Character, '\t'},
    {"ldblquote", 0, false, Kind::Character, '"'},
    {"rdblquote", 0, false, Kind::Character, '"'},
    {"{", 0, false, Kind::Character, '{'},
    {"}", 0, false, Kind::Character, '}'},
    {"\\", 0, false, Kind::Character, '\\'},
    {"bin", 0, false, Kind::Special, BinaryData},
    {"*", 0, false, Kind::Special, SkipUnknownDestination},
    {"'", 0, false, Kind::Special, HexEscape},
    {"author", 0, false, Kind::Destination, 2},
    {"buptim", 0, false, Kind::Destination, 2},
    {"colortbl", 0, false, Kind::Destination, 2},
    {"comment", 0, false, Kind::Destination, 2},
    {"creatim", 0, false, Kind::Destination, 2},
    {"doccomm", 0, false, Kind::Destination, 2},
    {"fonttbl", 0, false, Kind::Destination, 2},
    {"footer", 0, false, Kind::Destination, 2},
    {"footerf", 0, false, Kind::Destination, 2},
    {"footerl", 0, false, Kind::Destination, 2},
    {"footerr", 0, false, Kind::Destination, 2},
    {"footnote", 0, false, Kind::Destination, 2},
    {"ftncn", 0, false, Kind::Destination, 2},
    {"ftnsep", 0, false, Kind::Destination, 2},
    {"ftnsepc", 0, false, Kind::Destination, 2},
    {"header", 0, false, Kind::Destination, 2},
    {"headerf", 0, false, Kind::Destination, 2},
    {"headerl", 0, false, Kind::Destination, 2},
    {"headerr", 0, false, Kind::Destination, 2},
    {"info", 0, false, Kind::Destination, 2},
    {"keywords", 0, false, Kind::Destination, 2},
    {"operator", 0, false, Kind::Destination, 2},
    {"pict", 0, false, Kind::Destination, 2},
    {"printim", 0, false, Kind::Destination, 2},
    {"private1", 0, false, Kind::Destination, 2},
    {"revtim", 0, false, Kind::Destination, 2},
    {"rxe", 0, false, Kind::Destination, 2},
    {"stylesheet", 0, false, Kind::Destination, 2},
    {"subject", 0, false, Kind::Destination, 2},
    {"tc", 0, false, Kind::Destination, 2},
    {"title", 0, false, Kind::Destination, 2},
    {"txe", 0, false, Kind::Destination, 2},
    {"xe", 0, false, Kind::Destination, 2},
};
constexpr int numKeywords = int(std::size(keywordDescription));
// Checks the entry count at compile time, so a keyword added to or removed from the table must
// also change this number.
static_assert(numKeywords == 69);

// Distinct from every byte, since getCharacterFromBuffer hands bytes out as 0 to 255.
constexpr int kEnd = -1;

// ASCII only and independent of locale; taking int lets kEnd pass through as neither a letter nor
// a digit.
bool isLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

const KeywordDescription *findKeyword(QByteArrayView keyword)
{
    // Texts dense in escapes look a word up every few characters: only the entries of the
    // word's first letter are compared, each with its length known beforehand.
    static const auto byFirstLetter = [] {
        // One bucket per possible first byte. No table keyword is empty, so front() is defined for
        // each entry.
        std::array<std::vector<const KeywordDescription *>, 256> index;
        for (const KeywordDescription &entry : keywordDescription)
            index[uint8_t(entry.keyword.front())].push_back(&entry);
        return index;
    }();
    // An empty view has no first character to choose a bucket by.
    if (keyword.isEmpty())
        return nullptr;
    const std::string_view word(keyword.data(), size_t(keyword.size()));
    // The comparison is case-sensitive, so \B looks in a bucket no entry starts with and matches
    // nothing.
    for (const KeywordDescription *entry : byFirstLetter[uint8_t(word.front())])
        if (entry->keyword == word)
            return entry;
    return nullptr;
}

// The text up to a cut, without what the cut splits: half a surrogate pair would be read as a
// replacement character, and a control word whose letters or number the cut may have shortened
// as another word or another character (\u10 of \u1076).
QStringView wholeEscapesOf(QStringView read)
{
    if (!read.isEmpty() && read.back().isHighSurrogate())
        read.chop(1);
    const auto inWord = [](QChar c) {
        const char16_t u = c.unicode();
        return u == u'-' || (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
    };
    // Walks back over the trailing run of letters, digits and '-' that a control word and its
    // number are made of, at most kMaxKeywordLength + 24 characters, so a long plain word costs a
    // bounded scan.
    qsizetype start = read.size();
    while (start > 0 && read.size() - start <= RKReader::kMaxKeywordLength + 24 && inWord(read.at(start - 1)))
        --start;
    if (start > 0 && read.at(start - 1) == u'\\')
        read.truncate(start - 1);
    return read;
}

int32_t toInt32(int64_t value)
{
    // Parameters are read in 64 bits and then held to int32, so \li99999999999 becomes 2147483647.
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

QString RKReader::ConvertRTFtoString(const QString &rtf)
{
    // Characters outside ASCII reach the reader as UTF-8 bytes, which storeByte gathers and
    // decodes back.
    const QByteArray bytes = rtf.toUtf8();
    // The failure code is dropped here; a failure shows only as the empty result.
    int failure = Success;
    return ConvertRTFtoString(bytes, &failure);
}

QString RKReader::ConvertRTFtoString(QByteArrayView rtf, int *failure)
{
    RKReader reader(rtf);
    const int code = reader.parse();
    // failure may be null when only the text is wanted.
    if (failure)
        *failure = code;
    // Text read before a failure is discarded, not returned in part.
    return code == Success ? reader.text() : QStringLiteral("");
}

QString RKReader::ConvertLeadingRTFtoString(QStringView rtf, qsizetype length)
{
    const bool cut = rtf.size() > length;
    // A negative length cuts to nothing, and the empty parse then gives the empty text.
    QStringView read = cut ? rtf.left(std::max<qsizetype>(length, 0)) : rtf;
    if (cut)
        read = wholeEscapesOf(read);
    const QByteArray bytes = read.toUtf8();
    RKReader reader(bytes);
    const int code = reader.parse();
    if (code == Success)
        return reader.text();
    // Only the endings a cut can cause are forgiven, and only when the input was cut. "{\rtf1
    // Hello wo" fails with UnclosedGroup and still gives "Hello wo", while codes such as
    // BadHexDigit give the empty text.
    if (cut && (code == UnclosedGroup || code == UnexpectedEnd)) {
        // parse returns before flushing on failure, so bytes still waiting in pending_ are decoded
        // here.
        reader.flushPending();
        return reader.text();
    }
    return QStringLiteral("");
}

RKReader::RKReader(QByteArrayView source) : sourceRTFData_(source)
{
    // Seeding one run of each kind lets pushFontRun, pushParagraphRun and applyRuns call last()
    // without a check.
    fontRuns_.append(RKFont{});
    paragraphRuns_.append(RKParagraph{});
}

RKReader::~RKReader() = default;

int RKReader::getCharacterFromBuffer()
{
    if (putBufferLength_ > 0)
        return uint8_t(putBuffer_[--putBufferLength_]);
    if (bufferPosition_ < sourceRTFData_.size())
        return uint8_t(sourceRTFData_[bufferPosition_++]);
    return kEnd;
}

void RKReader::putCharacter(int c)
{
    if (putBufferLength_ < int(sizeof putBuffer_))
        putBuffer_[putBufferLength_++] = char(c);
}

int RKReader::parse()
{
    for (int c = getCharacterFromBuffer(); c != kEnd; c = getCharacterFromBuffer()) {
        int code = Success;
        // In binary mode every byte, braces and backslashes included, is data counted off by
        // parseCharacter, so this test comes before the syntax bytes.
        if (internalState_ == ReadingState::Binary) {
            code = parseCharacter(c);
        } else if (c == '\r' || c == '\n') {
            continue;
        } else if (c == '\\') {
            code = parseNextKeyword();
        } else if (c == '{') {
            code = pushState();
        } else if (c == '}') {
            code = popState();
        } else if (internalState_ == ReadingState::Normal) {
            code = parseCharacter(c);
        } else if (internalState_ == ReadingState::Hex) {
            int digit = -1;
            if (isDigit(c))
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                return BadHexDigit;
            // Two digits make one byte: "\'e9" gives 14 * 16 + 9 = 233, which is passed on as a
            // HexByte so it is decoded in the code page. Any other byte, as in "\'zz", stops the
            // read.
            hexValue_ = hexValue_ * 16 + digit;
            if (--hexDigitsLeft_ == 0) {
                internalState_ = ReadingState::Normal;
                code = parseCharacter(hexValue_, Origin::HexByte);
                hexValue_ = 0;
                hexDigitsLeft_ = 2;
            }
        } else {
            return BadReadingState;
        }
        if (code != Success)
            return code;
    }
    // Group balance is checked only at the end, so a text that leaves a group open fails even
    // after all its characters were read.
    if (cGroup_ < 0)
        return UnmatchedGroupEnd;
    if (cGroup_ > 0)
        return UnclosedGroup;
    // Bytes still waiting in pending_ are decoded before the runs are closed.
    flushPending();
    applyRuns();
    return Success;
}

int RKReader::parseNextKeyword()
{
    int c = getCharacterFromBuffer();
    if (c == kEnd)
        return UnexpectedEnd;
    // A backslash followed by one non-letter is looked up as a one-character word with no number:
    // "\{" yields "{", and "\'" starts a hex escape.
    if (!isLetter(c)) {
        const char symbol = char(c);
        return translateKeyword(QByteArrayView(&symbol, 1), 0, false);
    }
    // A word longer than any in the table cannot match one: its first letters are kept, the
    // rest read and dropped, and the whole word is ignored with its parameter like any unknown one.
    char keyword[kMaxKeywordLength + 1];
    int length = 0;
    for (; isLetter(c); c = getCharacterFromBuffer()) {
        if (length <= kMaxKeywordLength)
            keyword[length++] = char(c);
    }
    bool negative = false;
    // A "-" here is the sign of the number. With no digits after it, the "-" is still consumed and
    // the word has no parameter.
    if (c == '-') {
        negative = true;
        c = getCharacterFromBuffer();
        if (c == kEnd)
            return UnexpectedEnd;
    }
    bool fParam = false;
    int64_t param = 0;
    // Digits past what 64 bits hold are read and dropped: the parameter stays at its limit.
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    for (; isDigit(c); c = getCharacterFromBuffer()) {
        fParam = true;
        const int digit = c - '0';
        // Saturation is tested before multiplying: param * 10 + digit stays within kMax exactly
        // when param <= (kMax - digit) / 10.
        param = param > (kMax - digit) / 10 ? kMax : param * 10 + digit;
    }
    if (fParam) {
        // lParam_ keeps the last number read, and \bin takes its byte count from it rather than
        // from the clamped param.
        lParam_ = negative ? -param : param;
    }
    // A space ends the word and is consumed. Any other delimiter is pushed back, to be read next
    // as text or syntax.
    if (c != ' ' && c != kEnd)
        putCharacter(c);
    return translateKeyword(QByteArrayView(keyword, length), fParam ? toInt32(lParam_) : 0, fParam);
}

int RKReader::translateKeyword(QByteArrayView keyword, int32_t param, bool fParam)
{
    // Three words outside the table carry the text's characters: the code page of the hex
    // escapes, a UTF-16 unit, and how many fallback characters follow each unit.
    if (fParam && keyword == "u") {
        // Every word clears the \* flag, so the flag applies only to the word right after \*.
        fSkipDestIfUnk_ = false;
        if (destinationState_ == Destination::Skip)
            return Success;
        // A negative number stands for the unit 65536 above it; the rest are held to 16 bits.
        const int64_t unit = param < 0 ? int64_t(param) + 65536 : int64_t(param);
        storeUnit(char16_t(std::clamp<int64_t>(unit, 0, 0xFFFF)));
        fallbackToSkip_ = unicodeSkip_;
        return Success;
    }
    if (fParam && keyword == "uc") {
        fSkipDestIfUnk_ = false;
        unicodeSkip_ = std::clamp<int32_t>(param, 0, 255);
        return Success;
    }
    if (fParam && keyword == "ansicpg") {
        fSkipDestIfUnk_ = false;
        // Waiting hex bytes are decoded in the old code page before it changes. A zero or negative
        // number, or one inside a skipped destination, leaves the code page as it is.
        if (destinationState_ == Destination::Normal && param > 0) {
            flushPending();
            codePage_ = param;
        }
        return Success;
    }

    const KeywordDescription *entry = findKeyword(keyword);
    // An unknown word is ignored together with its number. Only after \* does it skip the group it
    // stands in, as in "{\*\mytag data}".
    if (!entry) {
        if (fSkipDestIfUnk_)
            destinationState_ = Destination::Skip;
        fSkipDestIfUnk_ = false;
        return Success;
    }
    fSkipDestIfUnk_ = false;
    switch (entry->kind) {
    case Kind::Character:
        return parseCharacter(entry->index);
    case Kind::Destination:
        // The listed destinations, such as the font table, colour table, headers and pictures, are
        // skipped until their group ends, whether or not \* precedes them.
        destinationState_ = Destination::Skip;
        return Success;
    case Kind::Property:
        return applyPropertyChange(entry->index, entry->passDefault || !fParam ? entry->defaultValue : param);
    case Kind::Special:
        return parseSpecialKeyword(entry->index);
    }
    return BadTableEntry;
}

int RKReader::parseSpecialKeyword(int action)
{
    // In a skipped destination only \bin acts, so binary bytes are still counted off instead of
    // being read as braces or backslashes. A \' there leaves its two digits to be read as plain
    // bytes, which the skip then drops.
    if (destinationState_ == Destination::Skip && action != BinaryData)
        return Success;
    switch (action) {
    case BinaryData:
        internalState_ = ReadingState::Binary;
        cbBin_ = lParam_;
        return Success;
    case HexEscape:
        internalState_ = ReadingState::Hex;
        return Success;
    case SkipUnknownDestination:
        fSkipDestIfUnk_ = true;
        return Success;
    default:
        return BadTableEntry;
    }
}

int RKReader::applyPropertyChange(int property, int32_t value)
{
    if (destinationState_ == Destination::Skip)
        return Success;
    switch (property) {
    case FontIndex:
        // Each change first splits the run if text was written since the last split, then sets the
        // field on the newest run.
        pushFontRun();
        fontRuns_.last().fontIndex = value;
        return Success;
    case FontSize:
        pushFontRun();
        fontRuns_.last().fontSize = float(value);
        return Success;
    case Bold:
        pushFontRun();
        fontRuns_.last().isBold = value != 0;
        return Success;
    case Italic:
        pushFontRun();
        fontRuns_.last().isItalic = value != 0;
        return Success;
    case LeftIndent:
        pushParagraphRun();
        paragraphRuns_.last().indentLeft = value;
        return Success;
    case RightIndent:
        pushParagraphRun();
        paragraphRuns_.last().indentRight = value;
        return Success;
    case FirstIndent:
        pushParagraphRun();
        paragraphRuns_.last().indentFirst = value;
        return Success;
    case Justification:
        pushParagraphRun();
        paragraphRuns_.last().just = value;
        return Success;
    default:
        return BadTableEntry;
    }
}

int RKReader::parseCharacter(int c, Origin origin)
{
    // The countdown also runs inside skipped destinations, so "\bin3 abc" returns to normal
    // reading right after the "c".
    if (internalState_ == ReadingState::Binary && --cbBin_ <= 0)
        internalState_ = ReadingState::Normal;
    if (destinationState_ == Destination::Skip)
        return Success;
    if (skipsFallback())
        return Success;
    storeByte(uint8_t(c), origin);
    return Success;
}

bool RKReader::skipsFallback()
{
    if (fallbackToSkip_ <= 0)
        return false;
    --fallbackToSkip_;
    return true;
}

void RKReader::storeByte(uint8_t b, Origin origin)
{
    // destinationLength_ counts stored bytes and units, not output characters: a two-byte UTF-8
    // letter adds 2 here but one QChar to the text, and the run offsets use these counts.
    ++destinationLength_;
    // A code page's double-byte characters may have a trail byte below 0x80, so a hex escape
    // joins a waiting code-page character whatever its value.
    const bool joinsCodePage = origin == Origin::HexByte && !pending_.isEmpty() && pendingOrigin_ == Origin::HexByte;
    // An ASCII byte ends any waiting sequence, which is decoded first so the text keeps its order.
    if (b < 0x80 && !joinsCodePage) {
        flushPending();
        destinationString_.append(QChar(b));
        return;
    }
    // UTF-8 from the input and code-page bytes from escapes are never decoded together: a typed
    // "é" followed by "\'e9" is decoded as two separate batches.
    if (!pending_.isEmpty() && pendingOrigin_ != origin)
        flushPending();
    pendingOrigin_ = origin;
    pending_.append(char(b));
}

void RKReader::storeUnit(char16_t unit)
{
    flushPending();
    ++destinationLength_;
    destinationString_.append(QChar(unit));
}

void RKReader::flushPending()
{
    if (pending_.isEmpty())
        return;
    if (pendingOrigin_ == Origin::Byte) {
        // A run of UTF-8 bytes is decoded in one go; a sequence left incomplete becomes
        // replacement characters.
        destinationString_.append(QString::fromUtf8(pending_));
    } else {
        // The decoder is built when first needed and rebuilt only when \ansicpg has changed the
        // code page since. A name Qt does not know falls back to windows-1252, then to Latin-1.
        if (!codePageDecoder_ || decoderCodePage_ != codePage_) {
            const QByteArray name = "windows-" + QByteArray::number(codePage_);
            codePageDecoder_ = std::make_unique<QStringDecoder>(name.constData());
            if (!codePageDecoder_->isValid())
                codePageDecoder_ = std::make_unique<QStringDecoder>("windows-1252");
            if (!codePageDecoder_->isValid())
                codePageDecoder_ = std::make_unique<QStringDecoder>(QStringConverter::Latin1);
            decoderCodePage_ = codePage_;
        }
        destinationString_.append(codePageDecoder_->decode(pending_));
        // Each batch is decoded on its own: resetting the state drops any half character, so it
        // cannot join the next batch.
        codePageDecoder_->resetState();
    }
    pending_.clear();
}

int RKReader::pushState()
{
    // The saved-state list bounds the depth, so deeply nested braces fail with GroupStackFull
    // instead of growing without limit.
    if (psave_.size() >= kMaxGroupDepth)
        return GroupStackFull;
    psave_.append(Save{destinationState_, internalState_, unicodeSkip_});
    // A group start ends a hex escape and any fallback characters still to skip.
    internalState_ = ReadingState::Normal;
    fallbackToSkip_ = 0;
    // cGroup_ follows the depth of psave_ and is the count that parse checks at the end.
    ++cGroup_;
    return Success;
}

int RKReader::popState()
{
    if (psave_.isEmpty())
        return UnmatchedGroupEnd;
    const Save saved = psave_.takeLast();
    // The end of a group with another destination than the one restored takes no action.
    destinationState_ = saved.destination;
    internalState_ = saved.state;
    unicodeSkip_ = saved.unicodeSkip;
    fallbackToSkip_ = 0;
    if (--cGroup_ < 0)
        return UnmatchedGroupEnd;
    return Success;
}

void RKReader::pushFontRun()
{
    RKFont &last = fontRuns_.last();
    // A change with no text since the last split edits the current run in place. "\b\i x" gives
    // one run that is bold and italic, while "ab\b cd" closes a run over 0..2 and opens a bold one
    // at 2.
    if (destinationLength_ > last.end) {
        last.end = destinationLength_;
        RKFont next = last;
        next.start = next.end = destinationLength_;
        fontRuns_.append(next);
    }
}

void RKReader::pushParagraphRun()
{
    // Paragraph properties follow the same splitting rule as font properties.
    RKParagraph &last = paragraphRuns_.last();
    if (destinationLength_ > last.end) {
        last.end = destinationLength_;
        RKParagraph next = last;
        next.start = next.end = destinationLength_;
        paragraphRuns_.append(next);
    }
}

void RKReader::applyRuns()
{
    // Callers take the characters only; the runs end where the text ends.
    fontRuns_.last().end = destinationLength_;
    paragraphRuns_.last().end = destinationLength_;
}

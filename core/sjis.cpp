#include "core/sjis.h"

#include "core/files.h"

#include <QStringDecoder>
#include <QList>
#include <QStringEncoder>
#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace pelimo::sjis {

namespace {
// ICU's "Shift_JIS" is code page 932 with its NEC row 13 (87 40 is ①).
constexpr const char *kCodecName = "Shift_JIS";
} // namespace

namespace {

// The canvas converts one character at a time, and an ICU converter costs microseconds to
// set up: the characters are decoded once, all in one pass of the codec, into a table.
// 0 marks a code the table does not answer for (it then goes through the codec itself).
struct CharTable {
    char16_t single[256] = {};
    std::vector<char16_t> pair = std::vector<char16_t>(0x10000, 0);

    CharTable()
    {
        // Each code followed by a line feed, which is never part of a character: the
        // decoded text splits back into one piece per code.
        QByteArray all;
        std::vector<int> codes;
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLeadByte(static_cast<unsigned char>(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                all += char(lead);
                all += char(trail);
                all += '\n';
                codes.push_back(lead << 8 | trail);
            }
        }
        for (int b = 1; b < 256; ++b) {
            if (isLeadByte(static_cast<unsigned char>(b)) || b == '\n')
                continue;
            all += char(b);
            all += '\n';
            codes.push_back(b);
        }
        QStringDecoder decoder(kCodecName, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(all);
        const QList<QStringView> pieces = QStringView(text).split(u'\n');
        if (pieces.size() != qsizetype(codes.size()) + 1)
            return;  // not one piece per code: leave everything to the codec
        for (size_t i = 0; i < codes.size(); ++i) {
            const QStringView piece = pieces[qsizetype(i)];
            if (piece.size() != 1 || piece[0] == QChar::ReplacementCharacter || piece[0].isSurrogate())
                continue;
            if (codes[i] < 0x100)
                single[codes[i]] = piece[0].unicode();
            else
                pair[size_t(codes[i])] = piece[0].unicode();
        }
    }
};

const CharTable &charTable()
{
    static const CharTable table;
    return table;
}

} // namespace

QString toUnicode(QByteArrayView bytes)
{
    // A character at a time through the table, which agrees with the codec, while each is in
    // it: opening the codec costs more than decoding a short piece of text.
    const CharTable &table = charTable();
    QString text(bytes.size(), Qt::Uninitialized);
    qsizetype length = 0;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        const bool pair = isLeadByte(b0);
        const char16_t c = !pair ? table.single[b0]
                           : i + 1 < bytes.size() ? table.pair[size_t(b0 << 8 | static_cast<unsigned char>(bytes[i + 1]))]
                                                  : 0;
        if (c == 0) {
            QStringDecoder decoder(kCodecName);
            return decoder.decode(bytes);
        }
        text[length++] = QChar(c);
        i += pair ? 2 : 1;
    }
    text.truncate(length);
    return text;
}

bool isValid(QByteArrayView bytes)
{
    QStringDecoder decoder(kCodecName, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return !decoder.hasError() && !text.contains(QChar::ReplacementCharacter);
}

namespace {

// Characters of JIS X 0208 that code page 932 keeps under another code point: input methods
// on Linux and macOS type the left one (〜 for 81 60), the codec knows only the right one.
// Decoding stays as the codec has it, so files read back as they always have.
constexpr char16_t kJisTo932[][2] = {
    {u'\u301C', u'\uFF5E'},  // 〜 WAVE DASH → ～
    {u'\u2016', u'\u2225'},  // ‖ → ∥
    {u'\u2212', u'\uFF0D'},  // − MINUS SIGN → －
    {u'\u00A2', u'\uFFE0'},  // ¢ → ￠
    {u'\u00A3', u'\uFFE1'},  // £ → ￡
    {u'\u00AC', u'\uFFE2'},  // ¬ → ￢
    {u'\u2014', u'\u2015'},  // — EM DASH → ―
    // Not JIS forms, but what other keyboards type for keys code page 932 has: the ¥ key of a
    // Japanese Mac keyboard, the overline, and the en dash (the shorter of 932's two dashes).
    {u'\u00A5', u'\uFFE5'},  // ¥ → ￥
    {u'\u203E', u'\uFFE3'},  // ‾ OVERLINE → ￣
    {u'\u2013', u'\u2010'},  // – EN DASH → ‐
};

char16_t to932Form(char16_t c)
{
    if (c < u'\u00A2' || c > u'\u301C')
        return c;  // ASCII, kana and kanji: none of the pairs
    for (const auto &pair : kJisTo932) {
        if (pair[0] == c)
            return pair[1];
    }
    return c;
}

// A combining mark that can compose into a character of code page 932: the voiced sound
// marks of か + U+3099 as macOS writes them, and the accents of ё (е + U+0308). Other marks
// compose into nothing code page 932 has, and a range check keeps the scan of every
// character cheap.
bool isMark(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x300 && u <= 0x36F) || u == 0x3099 || u == 0x309A;
}

bool encodable(QStringView text)
{
    QStringEncoder encoder(kCodecName);
    const QByteArray bytes = encoder.encode(text);
    return !encoder.hasError() && !bytes.isEmpty() && !bytes.contains('?');
}

// The text as code page 932 wants it: each character with the combining marks after it
// composed (NFC: か + U+3099 is が), and the JIS forms in their code page 932 forms. Only the
// marked runs are normalised, so that a compatibility kanji (U+F929) keeps its own code.
// Copied only when something changes; `origin` then gives, for each unit of the result, the
// index in `text` it came from (it stays empty while indices agree).
QStringView prepared(QStringView text, QString &storage, std::vector<qsizetype> &origin)
{
    const auto differs = [](QChar c) { return to932Form(c.unicode()) != c.unicode() || isMark(c); };
    const auto first = std::find_if(text.begin(), text.end(), differs);
    if (first == text.end())
        return text;
    if (std::none_of(first, text.end(), isMark)) {
        storage = text.toString();
        for (auto it = storage.begin() + (first - text.begin()); it != storage.end(); ++it)
            *it = QChar(to932Form(it->unicode()));
        return storage;
    }
    storage.clear();
    storage.reserve(text.size());
    origin.clear();
    origin.reserve(size_t(text.size()));
    qsizetype i = 0;
    while (i < text.size()) {
        // One character (a surrogate pair whole) and the marks after it.
        qsizetype end = i + ((text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1);
        while (end < text.size() && isMark(text[end]))
            ++end;
        const QStringView run = text.sliced(i, end - i);
        const QString composed = run.size() > 1 ? run.toString().normalized(QString::NormalizationForm_C) : QString();
        if (run.size() > 1 && composed.size() < run.size() && encodable(composed)) {
            // Composed into fewer units, each from the run's first character. A composition
            // code page 932 lacks (a + U+0301 is á) stays apart, so that the mark is named.
            for (QChar c : composed) {
                storage += QChar(to932Form(c.unicode()));
                origin.push_back(i);
            }
        } else {
            for (qsizetype k = 0; k < run.size(); ++k) {
                storage += QChar(to932Form(run[k].unicode()));
                origin.push_back(i + k);
            }
        }
        i = end;
    }
    return storage;
}

} // namespace

Encoded fromUnicode(QStringView original)
{
    // Hiragana (a reading) are one run of code page 932, in the order of Unicode: no codec is
    // opened for them, which costs more than the encoding of a short word.
    if (!original.isEmpty() && std::all_of(original.begin(), original.end(), [](QChar c) {
            return c.unicode() >= 0x3041 && c.unicode() <= 0x3093;
        })) {
        Encoded result;
        result.bytes.reserve(2 * original.size());
        for (const QChar c : original)
            result.bytes.append('\x82').append(char(0x9F + (c.unicode() - 0x3041)));
        return result;
    }
    QString storage;
    std::vector<qsizetype> origin;
    const QStringView text = prepared(original, storage, origin);
    Encoded result;
    {
        QStringEncoder encoder(kCodecName);
        result.bytes = encoder.encode(text);
        if (!encoder.hasError() && !result.bytes.contains('?'))
            return result;
    }
    // Something did not map (or the text holds a real '?'): encode one code point at a
    // time, each with a fresh encoder (an encoder's error state cannot be cleared), to find
    // the first one that code page 932 lacks.
    result.bytes.clear();
    result.bytes.reserve(text.size() * 2);
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QStringView ch = text.mid(i, len);
        QStringEncoder encoder(kCodecName);
        QByteArray bytes = encoder.encode(ch);
        if (encoder.hasError() || bytes.isEmpty() || (bytes == "?" && ch != u"?")) {
            if (result.firstUnencodable < 0)
                result.firstUnencodable = origin.empty() ? i : origin[size_t(i)];
            bytes = "?";
        }
        result.bytes += bytes;
        i += len;
    }
    return result;
}

qsizetype unicodeIndex(QStringView text, QByteArrayView encoded, qsizetype bytePos)
{
    qsizetype b = 0, u = 0;
    while (b < bytePos && b < encoded.size() && u < text.size()) {
        b += charLength(encoded, b);
        u += text[u].isHighSurrogate() && u + 1 < text.size() ? 2 : 1;
        while (u < text.size() && isMark(text[u]))
            ++u;
    }
    return u;
}

QString describeCharacter(QStringView text, qsizetype index)
{
    const bool pair = text[index].isHighSurrogate() && index + 1 < text.size();
    const char32_t code = pair ? QChar::surrogateToUcs4(text[index], text[index + 1]) : text[index].unicode();
    return QStringLiteral("「%1」(U+%2)")
        .arg(text.mid(index, pair ? 2 : 1), QString::number(uint(code), 16).toUpper().rightJustified(4, u'0'));
}

QByteArray encode(QStringView text)
{
    return fromUnicode(text).bytes;
}

namespace {

// How many characters of a reading are unlikely in a Japanese question file, out of how many
// non-ASCII ones: the measure by which a text valid in both encodings is told apart.
struct Oddness {
    qsizetype odd = 0;
    qsizetype nonAscii = 0;
    // odd / nonAscii, compared without division: true when this share is above `other`'s.
    bool above(const Oddness &other) const { return odd * other.nonAscii > other.odd * nonAscii; }
    bool aboveHalf() const { return odd * 2 > nonAscii; }
};

// The characters Japanese text uses, as code points.
bool usualInJapanese(char32_t c)
{
    return (c >= 0xA0 && c <= 0x24F)         // Latin letters, ×, ÷, °
        || (c >= 0x370 && c <= 0x4FF)        // Greek, Cyrillic
        || (c >= 0x2000 && c <= 0x2BFF)      // punctuation, arrows, ①, symbols
        || (c >= 0x3000 && c <= 0x30FF)      // CJK punctuation, kana
        || (c >= 0x31F0 && c <= 0x33FF)      // small kana, ㈱, ㌔
        || (c >= 0x4E00 && c <= 0x9FFF)      // kanji
        || (c >= 0xF900 && c <= 0xFAFF)      // compatibility kanji
        || (c >= 0xFE30 && c <= 0xFE4F)      // vertical forms
        || (c >= 0xFF00 && c <= 0xFFEF)      // full-width and half-width forms
        || (c >= 0x1F000 && c <= 0x1FAFF)    // emoji
        || (c >= 0x20000 && c <= 0x3134F);   // rare kanji (𠮷)
}

// The bytes read as UTF-8: nullopt when they are not valid UTF-8 (overlong forms and
// surrogates included). Odd are the code points outside Japanese text.
std::optional<Oddness> utf8Reading(QByteArrayView bytes)
{
    Oddness result;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t c = 0, min = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2, c = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3, c = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4, c = b & 0x07, min = 0x10000;
        } else {
            return std::nullopt;
        }
        if (i + length > size)
            return std::nullopt;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return std::nullopt;
            c = c << 6 | (p[i + k] & 0x3F);
        }
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return std::nullopt;
        ++result.nonAscii;
        if (!usualInJapanese(c))
            ++result.odd;
        i += length;
    }
    return result;
}

bool isHalfWidthKana(unsigned char b) { return b >= 0xA1 && b <= 0xDF; }

// Kana, kanji and the full-width punctuation of Japanese, which a Latin letter often follows
// in UTF-8 text (じABC, 闇AB, 「A」).
bool isFullWidthJapanese(char32_t c)
{
    return (c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0xFF01 && c <= 0xFF60);
}

bool isLetter(unsigned char b)
{
    return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// True when p[at] and the byte after it are Latin letters: a word, not a lone trail byte.
bool startsWord(const unsigned char *p, qsizetype at, qsizetype size)
{
    return at + 1 < size && isLetter(p[at]) && isLetter(p[at + 1]);
}

// The code point of the UTF-8 sequence that ends with p[end], or 0 when none does.
char32_t utf8CharEndingAt(const unsigned char *p, qsizetype end)
{
    qsizetype start = end;
    while (start > 0 && end - start < 3 && (p[start] & 0xC0) == 0x80)
        --start;
    const unsigned char lead = p[start];
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (start + length - 1 != end || length == 1)
        return 0;
    char32_t c = lead & (0x7F >> length);
    for (qsizetype i = start + 1; i <= end; ++i)
        c = c << 6 | (p[i] & 0x3F);
    return c;
}

// The bytes read as Shift_JIS (their validity is checked apart). Odd are JIS level 2 and the
// extension kanji, user-defined codes, stray single bytes, and a half-width katakana
// standing alone between other characters: UTF-8 read as Shift_JIS is made of these, while
// real text uses kana and level 1 kanji mostly and half-width katakana in runs (ﾌｧｲﾙ).
// `asciiTrails` counts the second bytes in 40..7E: read as UTF-8, each is a letter glued
// to the character before it, which is how Shift_JIS looks as UTF-8, unless it begins a word
// after a kana, a kanji or Japanese punctuation, as UTF-8 text often has (じABC).
Oddness shiftJisReading(QByteArrayView bytes, qsizetype &asciiTrails)
{
    Oddness result;
    asciiTrails = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    bool afterHalfWidth = false;
    for (qsizetype i = 0; i < size;) {
        const unsigned char b = p[i];
        const bool halfWidth = isHalfWidthKana(b);
        if (b >= 0x80)
            ++result.nonAscii;
        if (b < 0x80) {
            ++i;
        } else if (isLeadByte(b) && i + 1 < size) {
            const int code = b << 8 | p[i + 1];
            if ((code >= 0x989F && code <= 0x9FFC) || code >= 0xE040)
                ++result.odd;
            if (p[i + 1] < 0x80 && !(isFullWidthJapanese(utf8CharEndingAt(p, i)) && startsWord(p, i + 1, size)))
                ++asciiTrails;
            i += 2;
        } else {
            if (!halfWidth || !(afterHalfWidth || (i + 1 < size && isHalfWidthKana(p[i + 1]))))
                ++result.odd;
            ++i;
        }
        afterHalfWidth = halfWidth;
    }
    return result;
}

// The bytes (valid as UTF-8, `asUtf8`) read as Shift_JIS and as UTF-8, a letter glued to the
// character before it counted against UTF-8 (see shiftJisReading).
std::pair<Oddness, Oddness> bothReadings(QByteArrayView bytes, const Oddness &asUtf8)
{
    qsizetype asciiTrails = 0;
    const Oddness asShiftJis = shiftJisReading(bytes, asciiTrails);
    Oddness utf8 = asUtf8;
    utf8.odd += asciiTrails;
    return {asShiftJis, utf8};
}

// The index of the first byte of `bytes` beyond ASCII, or its size; eight bytes at a time,
// since every line of a file of millions is looked at.
qsizetype firstNonAscii(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    const char *p = bytes.data();
    qsizetype i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        for (; i + 8 <= size; i += 8) {
            quint64 w;
            std::memcpy(&w, p + i, 8);
            if (const quint64 high = w & 0x8080808080808080u)
                return i + std::countr_zero(high) / 8;
        }
    }
    while (i < size && static_cast<unsigned char>(p[i]) < 0x80)
        ++i;
    return i;
}

bool isAscii(QByteArrayView bytes)
{
    return firstNonAscii(bytes) == bytes.size();
}

// Shift_JIS unless the bytes are valid UTF-8, hold a multi-byte sequence, and either are not
// Shift_JIS at all or have a smaller share of odd characters read as UTF-8 than read as
// Shift_JIS. Shift_JIS keeps a tie: a short text valid in both (two kanji can be) stays
// what files have always been.
bool plausibleShiftJis(QByteArrayView bytes, const std::optional<Oddness> &asUtf8)
{
    if (asUtf8) {
        const auto [asShiftJis, utf8] = bothReadings(bytes, *asUtf8);
        if (asShiftJis.above(utf8))
            return false;  // before the codec's pass over the whole file, which this spares
    }
    return isValid(bytes);
}

} // namespace

Detection detect(QByteArrayView bytes)
{
    if (bytes.startsWith(kUtf16LeBom))
        return {Encoding::Utf16Le};
    if (bytes.startsWith(kUtf16BeBom))
        return {Encoding::Utf16Be};
    if (bytes.startsWith(kUtf8Bom))
        return {Encoding::Utf8};
    if (isAscii(bytes))
        return {Encoding::ShiftJis, false, true};
    const std::optional<Oddness> asUtf8 = utf8Reading(bytes);
    if (!asUtf8)
        return {Encoding::ShiftJis};
    const bool shiftJis = plausibleShiftJis(bytes, asUtf8);
    if (!shiftJis && !isValid(bytes))
        return {Encoding::Utf8, false, true};
    // Valid both ways: close when the reading not taken is no odder than half its characters.
    const auto [asShiftJis, utf8] = bothReadings(bytes, *asUtf8);
    return {shiftJis ? Encoding::ShiftJis : Encoding::Utf8, !(shiftJis ? utf8 : asShiftJis).aboveHalf(), true};
}

Encoding detectEncoding(QByteArrayView bytes)
{
    return detect(bytes).encoding;
}

void MixedLines::add(qsizetype lineNumber, QByteArrayView line)
{
    // Each line measured as detectEncoding measures a text, without the codec's pass over it
    // (a file can have millions of lines): a line reads as UTF-8 when it is valid UTF-8 and
    // has the smaller share of odd characters that way. ASCII reads the same either way, and
    // is not measured.
    const qsizetype nonAscii = firstNonAscii(line);
    if (nonAscii == line.size())
        return;
    const std::optional<Oddness> asUtf8 = utf8Reading(line.sliced(nonAscii));
    if (!asUtf8) {
        ++otherLines;
        if (firstOther == 0)
            firstOther = lineNumber;
        return;
    }
    const auto [asShiftJis, utf8] = bothReadings(line, *asUtf8);
    if (asShiftJis.above(utf8))
        ++utf8Lines;
    else
        ++otherLines;
}

qsizetype firstLineNotUtf8(QByteArrayView bytes)
{
    if (bytes.startsWith(kUtf8Bom))
        bytes = bytes.sliced(kUtf8Bom.size());
    MixedLines lines;
    qsizetype lineNumber = 0;
    files::forEachLine(bytes, files::LineEnds::Any, [&](const files::Line &line) { lines.add(++lineNumber, line.text); });
    return lines.firstLineNotUtf8();
}

} // namespace pelimo::sjis

// The one place where Shift_JIS (code page 932, NEC and IBM extensions included) meets
// Unicode. Everything else in the program keeps text as Shift_JIS bytes.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace pelimo::sjis {

// True for the first byte of a two-byte character.
constexpr bool isLeadByte(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Length in bytes of the character that starts at text[pos]: 2 for a lead byte with a
// byte after it, else 1.
inline qsizetype charLength(QByteArrayView text, qsizetype pos)
{
    return (isLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()) ? 2 : 1;
}

QString toUnicode(QByteArrayView bytes);

// True when the bytes are valid code page 932 text throughout.
bool isValid(QByteArrayView bytes);

struct Encoded {
    QByteArray bytes;
    // Index in the input of the first character that code page 932 cannot hold, or -1.
    qsizetype firstUnencodable = -1;
};
// JIS X 0208 forms that code page 932 keeps elsewhere (〜 U+301C, − U+2212, ‖, ¢, £, ¬, —)
// are encoded as their code page 932 twins, and so are ¥ ‾ – of other keyboards (￥ ￣ ‐);
// toUnicode gives the twins back. A character with combining marks after it is composed
// first (か + U+3099 is が), when code page 932 has the composition; firstUnencodable
// still indexes the text as given.
Encoded fromUnicode(QStringView text);

// The index in `text` of the byte offset `bytePos` of its encoding (fromUnicode(text).bytes,
// all of it encodable): a character and the combining marks composed into it (か + U+3099)
// are one character of the encoding.
qsizetype unicodeIndex(QStringView text, QByteArrayView encoded, qsizetype bytePos);

// The character at text[index] (a surrogate pair whole) and its code point, as messages
// name a character that code page 932 lacks: 「😀」(U+1F600).
QString describeCharacter(QStringView text, qsizetype index);

// For texts that are known to be encodable, such as the program's own captions and
// messages; characters outside code page 932 become '?'.
QByteArray encode(QStringView text);

// The encodings a question file may come in.
enum class Encoding { ShiftJis, Utf8, Utf16Le, Utf16Be };

// "UTF-8" or "UTF-16" (either byte order), as messages name a file's encoding.
inline QString encodingName(Encoding encoding)
{
    return encoding == Encoding::Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("UTF-16");
}

// The UTF-8 byte order mark that Notepad puts at the start of a file.
inline constexpr QByteArrayView kUtf8Bom{"\xEF\xBB\xBF", 3};
// The UTF-16 ones: Notepad's "Unicode" is little-endian. Neither can start Shift_JIS text.
inline constexpr QByteArrayView kUtf16LeBom{"\xFF\xFE", 2};
inline constexpr QByteArrayView kUtf16BeBom{"\xFE\xFF", 2};

// Which encoding a file's bytes are in: UTF-16 when they start with one of its byte order
// marks (checked first, since its first two bytes are all there is to tell), UTF-8 when they start with its byte order mark, or
// when they are valid UTF-8 with at least one multi-byte sequence and do not read as
// plausible Shift_JIS; Shift_JIS otherwise (and for ASCII, where the two agree).
Encoding detectEncoding(QByteArrayView bytes);

// detectEncoding, and whether the choice was close: the bytes read plausibly either way
// (じABC is also two kanji and "BC" in Shift_JIS), so that the reader can say which was taken.
struct Detection {
    Encoding encoding;
    bool close = false;
    // The bytes are valid UTF-8 throughout (ASCII too), as detection found in its pass: they
    // hold no line of another encoding (firstLineNotUtf8 is 0).
    bool validUtf8 = false;
};
Detection detect(QByteArrayView bytes);

// For bytes that detectEncoding takes for Shift_JIS: when they are not valid UTF-8 as a whole
// yet at least half of their lines with characters beyond ASCII read as UTF-8, the text is
// UTF-8 with lines of another encoding (a Shift_JIS line pasted in), and this is the number,
// from 1, of the first line that is not valid UTF-8. 0 otherwise. Lines end as in question
// files (CR LF, LF, CR).
qsizetype firstLineNotUtf8(QByteArrayView bytes);

// firstLineNotUtf8 told the lines one by one, in order, by a walk over them that has its own
// work to do (the questions split or counted): a file of millions of lines is walked once.
// Each line comes with its number, from 1, and without its line end; empty ones may be left out.
class MixedLines {
public:
    void add(qsizetype lineNumber, QByteArrayView line);
    // firstLineNotUtf8 of the lines added: the first other one, when at least half of the
    // lines beyond ASCII read as UTF-8.
    qsizetype firstLineNotUtf8() const { return firstOther > 0 && utf8Lines >= otherLines ? firstOther : 0; }

private:
    qsizetype utf8Lines = 0, otherLines = 0, firstOther = 0;
};

} // namespace pelimo::sjis

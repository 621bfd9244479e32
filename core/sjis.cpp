#include "core/sjis.h"

#include <QStringDecoder>
#include <QList>
#include <QStringEncoder>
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
    if (bytes.size() == 1 || (bytes.size() == 2 && isLeadByte(static_cast<unsigned char>(bytes[0])))) {
        const CharTable &table = charTable();
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const char16_t c = bytes.size() == 1 ? table.single[b0]
                                             : table.pair[size_t(b0 << 8 | static_cast<unsigned char>(bytes[1]))];
        if (c != 0)
            return QString(QChar(c));
    }
    QStringDecoder decoder(kCodecName);
    return decoder.decode(bytes);
}

bool isValid(QByteArrayView bytes)
{
    QStringDecoder decoder(kCodecName, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    return !decoder.hasError() && !text.contains(QChar::ReplacementCharacter);
}

Encoded fromUnicode(QStringView text)
{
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
                result.firstUnencodable = i;
            bytes = "?";
        }
        result.bytes += bytes;
        i += len;
    }
    return result;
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

} // namespace pelimo::sjis

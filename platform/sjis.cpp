#include "platform/sjis.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace pelimo::sjis {

namespace {
// ICU's "Shift_JIS" is code page 932 with its NEC row 13 (87 40 is ①).
constexpr const char *kCodecName = "Shift_JIS";
} // namespace

QString toUnicode(QByteArrayView bytes)
{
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

QByteArray encode(QStringView text)
{
    return fromUnicode(text).bytes;
}

} // namespace pelimo::sjis

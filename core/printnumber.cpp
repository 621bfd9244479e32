/*
 * Reads a number from text in one left-to-right scan: spaces, sign, base prefix, then digits up to
 * the end, with a single index carried through the steps.
 */
#include "core/printnumber.h"

#include "core/failure.h"

namespace pelimo {

namespace {

int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    // Only ASCII: full-width digits and letters are no number here.
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    // A hex letter in base 10 ends here too, so "12a" is refused.
    return -1;
}

} // namespace

qint32 StrToInt(const QString &text)
{
    auto refuse = [&]() -> qint32 {
        throw Failure(u"'"_qs + text + u"' は整数ではありません"_qs);
    };

    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Without this test, empty text, a bare sign or a lone "0x" would read as 0.
    if (i == n)
        return refuse();

    // The magnitude may reach 2147483648 for the negative end of the range.
    const qint64 limit = negative ? qint64(1) << 31 : (qint64(1) << 31) - 1;
    qint64 magnitude = 0;
    for (; i < n; ++i) {
        const int d = digitValue(text[i], base);
        if (d < 0)
            return refuse();
        magnitude = magnitude * base + d;
        // Tested after each digit, so the magnitude stays within 2^31 before the next
        // multiplication and cannot overflow 64 bits, however long the text.
        if (magnitude > limit)
            return refuse();
    }
    // Negated while still 64 bits wide: 2147483648 has no positive qint32.
    return static_cast<qint32>(negative ? -magnitude : magnitude);
}

} // namespace pelimo

// The print number conversion from arbitrary UTF-8 text against a reference of the texts it
// accepts: leading ASCII spaces, an optional sign, then decimal digits to the end, or
// hexadecimal digits after "$", "x", "X", "0x" or "0X"; the signed value must fit in 32 bits.
#include "fuzzcheck.h"

#include "core/failure.h"
#include "core/printnumber.h"

#include <optional>

using namespace pelimo;
using namespace pelimo::fuzz;

namespace {

// A hexadecimal value whose magnitude is beyond 2147483647 (2147483648 when negative) but
// within 32 bits, such as "$FFFFFFFF", has no documented reading: accepted or refused, it
// is not checked, except that an accepted one must be its signed value modulo 2^32.
struct Reference {
    enum { Accept, Refuse, Either } verdict;
    qint64 value = 0;
};

constexpr qint64 kBeyond32Bits = qint64(1) << 33;

Reference reference(const std::u32string &s)
{
    size_t i = s.find_first_not_of(U' ');
    if (i == std::u32string::npos)
        return {Reference::Refuse};
    bool negative = false;
    if (s[i] == U'+' || s[i] == U'-')
        negative = s[i++] == U'-';

    std::u32string digits;
    bool hex = false;
    for (const std::u32string prefix : {U"0x", U"0X", U"$", U"x", U"X"}) {
        if (s.compare(i, prefix.size(), prefix) == 0 && i + prefix.size() < s.size()
            && std::u32string(U"0123456789abcdefABCDEF").find(s[i + prefix.size()]) != std::u32string::npos) {
            hex = true;
            digits = s.substr(i + prefix.size());
            break;
        }
    }
    if (!hex)
        digits = s.substr(i);
    if (digits.empty())
        return {Reference::Refuse};

    const std::u32string allowed = hex ? U"0123456789abcdefABCDEF" : U"0123456789";
    qint64 magnitude = 0;
    for (char32_t c : digits) {
        const size_t d = allowed.find(c);
        if (d == std::u32string::npos)
            return {Reference::Refuse};
        const qint64 digit = d < 16 ? qint64(d) : qint64(d) - 6;  // A-F after a-f
        magnitude = std::min(magnitude * (hex ? 16 : 10) + digit, kBeyond32Bits);
    }
    const qint64 value = negative ? -magnitude : magnitude;
    if (value >= -2147483648LL && value <= 2147483647LL)
        return {Reference::Accept, value};
    if (hex && magnitude <= 0xFFFFFFFFLL)
        return {Reference::Either, value};
    return {Reference::Refuse};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<uint> ucs4 = text.toUcs4();
    const Reference ref = reference(std::u32string(ucs4.begin(), ucs4.end()));

    std::optional<qint32> got;
    try {
        got = StrToInt(text);
    } catch (const Failure &f) {
        FUZZ_CHECK(f.message() == u"'"_qs + text + u"' は整数ではありません"_qs, f.message());
    }
    switch (ref.verdict) {
    case Reference::Accept:
        FUZZ_CHECK(got && *got == ref.value, "text" << text << "should give" << ref.value
                                                    << (got ? QString::number(*got) : QStringLiteral("a refusal")));
        break;
    case Reference::Refuse:
        FUZZ_CHECK(!got, "text" << text << "should be refused, gave" << *got);
        break;
    case Reference::Either:
        FUZZ_CHECK(!got || *got == static_cast<qint32>(static_cast<quint32>(ref.value)),
                   "text" << text << "gave" << *got);
        break;
    }
    return 0;
}

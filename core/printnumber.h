// The print number field's text as a 32-bit signed integer.
#pragma once

#include <QString>
#include <QtGlobal>

namespace pelimo {

// Accepts leading ASCII spaces, an optional "+" or "-", then decimal digits to the end of the
// text, or a hexadecimal number introduced by "$", "x", "X", "0x" or "0X"; the signed value
// must lie in -2147483648 .. 2147483647. Anything else throws
// Failure("'<text>' は整数ではありません").
qint32 StrToInt(const QString &text);

// value + 1 with 32-bit wrap-around: 2147483647 counts up to -2147483648.
constexpr qint32 nextPrintNumber(qint32 value)
{
    return static_cast<qint32>(static_cast<quint32>(value) + 1u);
}

} // namespace pelimo

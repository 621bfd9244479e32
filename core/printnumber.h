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

// The number `steps` sheets after `first`, with 32-bit wrap-around: 2147483647 counts up to
// -2147483648.
constexpr qint32 printNumberAfter(qint32 first, qint32 steps)
{
    return static_cast<qint32>(static_cast<quint32>(first) + static_cast<quint32>(steps));
}

// The number of the next sheet.
constexpr qint32 nextPrintNumber(qint32 value)
{
    return printNumberAfter(value, 1);
}

} // namespace pelimo

/*
 * Turns SOURCE_DATE_EPOCH into a UTC date in two steps: takeSourceDateEpoch reads the bytes from
 * the environment, and sourceDateEpoch checks and converts bytes handed to it.
 */
#include "output/pdfdate.h"

#include "core/failure.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <algorithm>

namespace pelimo {

std::optional<QDateTime> sourceDateEpoch(const QByteArray &value)
{
    if (value.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qlonglong seconds = value.toLongLong(&ok);
    // A PDF date has four digits of year.
    const QDateTime date = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    // Digits only: toLongLong would take a sign and spaces around them.
    const bool digits = std::all_of(value.cbegin(), value.cend(), [](char c) { return c >= '0' && c <= '9'; });
    // An overflowing number consists of digits too, so ok is tested as well. 253402300799, the
    // last second of 9999, passes; one more falls in year 10000 and throws.
    if (!ok || !digits || seconds < 0 || !date.isValid() || date.date().year() > 9999)
        throw Failure(QCoreApplication::translate("English", "SOURCE_DATE_EPOCH=\"%1\" is not a number of seconds since 1970 "
                                     "(up to the year 9999)")
                          .arg(QString::fromLocal8Bit(value)));
    return date;
}

QByteArray takeSourceDateEpoch()
{
    const QByteArray value = qgetenv("SOURCE_DATE_EPOCH");
    if (!value.isEmpty())
        qputenv("TZ", "UTC");
    return value;
}

} // namespace pelimo

#include "output/pdfdate.h"

#include "core/failure.h"

#include <QCoreApplication>
#include <QTimeZone>

namespace pelimo {

namespace {

const QByteArray kKey = QByteArrayLiteral("/CreationDate (D:");
constexpr qsizetype kDigits = 14;
// The date is in the first object of the file; past this many bytes there is none to replace.
constexpr qsizetype kMaxHeld = 64 * 1024;

} // namespace

std::optional<QDateTime> sourceDateEpoch()
{
    const QByteArray value = qgetenv("SOURCE_DATE_EPOCH");
    if (value.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qlonglong seconds = value.toLongLong(&ok);
    // A PDF date has four digits of year.
    const QDateTime date = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc());
    if (!ok || seconds < 0 || value.front() == '+' || !date.isValid() || date.date().year() > 9999)
        throw Failure(QCoreApplication::translate("English", "SOURCE_DATE_EPOCH=\"%1\" is not a number of seconds since 1970 "
                                     "(up to the year 9999)")
                          .arg(QString::fromLocal8Bit(value)));
    return date;
}

PdfDateDevice::PdfDateDevice(QIODevice &target, const std::optional<QDateTime> &date)
    : m_target(target)
{
    if (date)
        m_date = date->toUTC().toString(u"yyyyMMddhhmmss"_qs).toLatin1();
    m_replaced = m_date.isEmpty();
    open(QIODevice::WriteOnly);
}

bool PdfDateDevice::pass(const QByteArray &bytes)
{
    return bytes.isEmpty() || m_target.write(bytes) == bytes.size();
}

qint64 PdfDateDevice::writeData(const char *data, qint64 length)
{
    if (m_replaced)
        return m_target.write(data, length) == length ? length : -1;
    m_held.append(data, length);
    const qsizetype key = m_held.indexOf(kKey);
    const qsizetype digits = key + kKey.size();
    const qsizetype close = key < 0 ? -1 : m_held.indexOf(')', digits);
    if (close < 0 && m_held.size() < kMaxHeld)
        return length;
    if (close >= 0) {
        // The local time Qt wrote, "Z" or "+hh'mm'" after it, becomes the date in UTC.
        const qsizetype zone = close - digits - kDigits;
        if (zone == 1 || zone == 7) {
            m_held.replace(digits, kDigits, m_date);
            m_held.replace(digits + kDigits, zone, zone == 1 ? QByteArrayLiteral("Z") : QByteArrayLiteral("+00'00'"));
        }
    }
    m_replaced = true;
    const bool ok = pass(m_held);
    m_held.clear();
    return ok ? length : -1;
}

void PdfDateDevice::finish()
{
    pass(m_held);
    m_held.clear();
    m_replaced = true;
}

} // namespace pelimo

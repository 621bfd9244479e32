#include "output/pdfinfo.h"

#include <stdexcept>

namespace pelimo {

namespace {

const QByteArray kDateKey = QByteArrayLiteral("/CreationDate (D:");
constexpr qsizetype kDigits = 14;
// The information is the first object of the file; past this many bytes there is none.
constexpr qsizetype kMaxHeld = 64 * 1024;

// A text string as Qt's PDF engine writes one: UTF-16 big-endian after its byte order mark,
// in brackets, with ( ) and \ escaped byte by byte.
QByteArray engineString(const QString &text)
{
    if (text.isEmpty())
        return QByteArrayLiteral("()");
    QByteArray bytes("(\xfe\xff");
    for (const QChar c : text) {
        for (const char part : {char(c.unicode() >> 8), char(c.unicode() & 0xff)}) {
            if (part == '(' || part == ')' || part == '\\')
                bytes.append('\\');
            bytes.append(part);
        }
    }
    return bytes.append(')');
}

QByteArray creatorEntry(const QString &creator)
{
    return QByteArrayLiteral("/Creator ") + engineString(creator);
}

} // namespace

PdfKeywords::PdfKeywords(const QString &creator, const QByteArray &keywords)
    : m_creator(creator), m_keywords(keywords)
{
    if (keywords.size() > kMaxLength)
        throw std::invalid_argument("PDF keywords too long");
    for (const char c : keywords) {
        if (c < ' ' || c > '~' || c == '(' || c == ')' || c == '\\')
            throw std::invalid_argument("PDF keywords of other characters than printable ASCII");
    }
}

QString PdfKeywords::writerCreator() const
{
    if (m_keywords.isEmpty())
        return m_creator;
    const qsizetype needed = creatorEntry(m_creator).size() + 12 + m_keywords.size() + 1;
    QString standIn = m_creator + u' ' + QString::fromLatin1(m_keywords);
    while (creatorEntry(standIn).size() < needed)
        standIn += u' ';
    return standIn;
}

bool PdfKeywords::apply(QByteArray &bytes) const
{
    if (m_keywords.isEmpty())
        return true;
    const QByteArray standIn = creatorEntry(writerCreator());
    const qsizetype at = bytes.indexOf(standIn);
    if (at < 0)
        return false;
    QByteArray entries = creatorEntry(m_creator) + "\n/Keywords (" + m_keywords + ')';
    // Spaces between the entries of a dictionary are nothing to a reader.
    entries.append(standIn.size() - entries.size(), ' ');
    bytes.replace(at, standIn.size(), entries);
    return true;
}

PdfInfoDevice::PdfInfoDevice(QIODevice &target, const std::optional<QDateTime> &date, const PdfKeywords &keywords)
    : m_target(target), m_keywords(keywords)
{
    if (date)
        m_date = date->toUTC().toString(u"yyyyMMddhhmmss"_qs).toLatin1();
    m_replaced = m_date.isEmpty() && m_keywords.isEmpty();
    open(QIODevice::WriteOnly);
}

bool PdfInfoDevice::pass(const QByteArray &bytes)
{
    return bytes.isEmpty() || m_target.write(bytes) == bytes.size();
}

qint64 PdfInfoDevice::writeData(const char *data, qint64 length)
{
    if (m_replaced)
        return m_target.write(data, length) == length ? length : -1;
    m_held.append(data, length);
    // The creation date is the last entry of the information, after the creator.
    const qsizetype key = m_held.indexOf(kDateKey);
    const qsizetype digits = key + kDateKey.size();
    const qsizetype close = key < 0 ? -1 : m_held.indexOf(')', digits);
    if (close < 0 && m_held.size() < kMaxHeld)
        return length;
    if (close >= 0 && !m_date.isEmpty()) {
        // The local time Qt wrote, "Z" or "+hh'mm'" after it, becomes the date in UTC.
        const qsizetype zone = close - digits - kDigits;
        if (zone == 1 || zone == 7) {
            m_held.replace(digits, kDigits, m_date);
            m_held.replace(digits + kDigits, zone, zone == 1 ? QByteArrayLiteral("Z") : QByteArrayLiteral("+00'00'"));
        }
    }
    m_keywords.apply(m_held);
    m_replaced = true;
    const bool ok = pass(m_held);
    m_held.clear();
    return ok ? length : -1;
}

void PdfInfoDevice::finish()
{
    if (!m_replaced)
        m_keywords.apply(m_held);
    pass(m_held);
    m_held.clear();
    m_replaced = true;
}

} // namespace pelimo

#pragma once

#include <QDateTime>
#include <QIODevice>
#include <optional>

namespace pelimo {

// The date a PDF says it was made: SOURCE_DATE_EPOCH (seconds since 1970, the reproducible-builds
// convention) where it is set, else none, and Qt's engine takes the clock. A value that is no
// such number throws Failure rather than be read as something else.
std::optional<QDateTime> sourceDateEpoch();

// Qt's PDF engine writes the clock's time into /CreationDate and has no way to be given another.
// Written through this device, the PDF carries the given date there instead, in UTC, in the same
// number of bytes, so that the engine's cross-reference offsets stay right. Without a date it only
// passes the bytes on. finish() hands on what is still held back; call it after the painter ends.
class PdfDateDevice : public QIODevice
{
public:
    PdfDateDevice(QIODevice &target, const std::optional<QDateTime> &date);
    void finish();

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override;

private:
    bool pass(const QByteArray &bytes);

    QIODevice &m_target;
    QByteArray m_date; // "yyyyMMddhhmmss" in UTC
    QByteArray m_held;
    bool m_replaced = false;
};

} // namespace pelimo

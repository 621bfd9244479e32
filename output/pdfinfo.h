// The document information of the PDFs Qt's engine writes, which can be given a title and a
// creator only: its creation date set from outside, and keywords added ("seed=N"). Both are
// written into the bytes in place, in the same number of bytes, so that the engine's
// cross-reference offsets stay right and the file stays valid.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <optional>

namespace pelimo {

// Keywords for a PDF whose writer takes only a creator. The writer is given a stand-in creator
// as long as the two entries; in the written bytes the stand-in becomes the real creator and a
// /Keywords entry, padded with spaces. Should the stand-in not be found, it says the creator
// and the keywords itself.
class PdfKeywords {
public:
    // At most this many characters of keywords, printable ASCII without ( ) and \.
    static constexpr qsizetype kMaxLength = 32;

    PdfKeywords() = default;
    // Throws std::invalid_argument for keywords that are too long or not such characters.
    PdfKeywords(const QString &creator, const QByteArray &keywords);

    bool isEmpty() const { return m_keywords.isEmpty(); }
    // What the writer is given as its creator: the stand-in, or the creator without keywords.
    QString writerCreator() const;
    // Turns the stand-in in `bytes` (the start of the file) into the creator and the keywords.
    // False when it is not there.
    bool apply(QByteArray &bytes) const;

private:
    QString m_creator;
    QByteArray m_keywords;
};

// Written through this device, a PDF carries the given creation date in /CreationDate instead
// of the clock's, in UTC, and the keywords. Without either it only passes the bytes on.
// finish() hands on what is still held back; call it after the painter ends.
class PdfInfoDevice : public QIODevice
{
public:
    PdfInfoDevice(QIODevice &target, const std::optional<QDateTime> &date, const PdfKeywords &keywords = {});
    void finish();

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override;

private:
    bool pass(const QByteArray &bytes);

    QIODevice &m_target;
    QByteArray m_date; // "yyyyMMddhhmmss" in UTC
    PdfKeywords m_keywords;
    QByteArray m_held;
    bool m_replaced = false;
};

} // namespace pelimo

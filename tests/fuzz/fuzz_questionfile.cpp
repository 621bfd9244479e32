// Question files from arbitrary bytes, split in memory and read back from a file. The lines
// must be those of a plain reference: cut at the first NUL, every CR LF and lone CR made a
// LF, split at LF, empty lines dropped. Read as Shift_JIS they are the bytes' own; where
// they are taken for UTF-8 or UTF-16, those of the text converted by the codec, or a refusal
// that names the file; UTF-8 with a line of another encoding is refused.
#include "fuzzcheck.h"

#include "core/failure.h"
#include "core/questionfile.h"
#include "core/sjis.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

using namespace pelimo;
using namespace pelimo::fuzz;

namespace {

QList<QByteArray> referenceLines(QByteArray bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    bytes.replace("\r\n", "\n").replace('\r', '\n');
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

QString scratchFile()
{
    static QTemporaryDir dir;
    return dir.filePath(QStringLiteral("questions.txt"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<QByteArray> expected = referenceLines(bytes);

    const QList<QByteArray> split = splitQuestionLines(bytes);
    FUZZ_CHECK(split == expected, "input" << shown(bytes) << "gave" << split.size() << "lines, expected"
                                          << expected.size());

    // A limit keeps the first lines, as they are.
    const qsizetype limit = size > 0 ? data[0] % 8 : 0;
    FUZZ_CHECK(splitQuestionLines(bytes, limit) == expected.mid(0, limit),
               "input" << shown(bytes) << "limited to" << limit << "lines gave another start");

    QFile file(scratchFile());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
               file.errorString());
    file.close();
    QList<QByteArray> read;
    try {
        read = readQuestionFile(file.fileName(), FileEncoding::ShiftJis);
    } catch (const Failure &f) {
        FUZZ_CHECK(false, "a readable file was refused:" << f.message());
    }
    FUZZ_CHECK(read == expected, "file" << shown(bytes) << "gave" << read.size() << "lines, expected"
                                        << expected.size());

    const sjis::Encoding whole = sjis::detectEncoding(bytes);
    if (whole == sjis::Encoding::Utf16Le || whole == sjis::Encoding::Utf16Be) {
        // UTF-16 with its byte order mark: the text up to its first NUL character, converted,
        // or a refusal naming the file and the line.
        QStringDecoder decoder(whole == sjis::Encoding::Utf16Le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        QString decoded = decoder.decode(QByteArrayView(bytes).sliced(2));
        if (const qsizetype nul = decoded.indexOf(QChar(u'\0')); nul >= 0)
            decoded.truncate(nul);
        try {
            read = readQuestionFile(file.fileName());
            const sjis::Encoded utf16 = sjis::fromUnicode(decoded);
            FUZZ_CHECK(utf16.firstUnencodable < 0 && read == referenceLines(utf16.bytes),
                       "UTF-16 file" << shown(bytes) << "gave" << read.size() << "lines");
        } catch (const Failure &f) {
            FUZZ_CHECK(f.message().contains(file.fileName()) && f.message().contains(QStringLiteral(" 行目")),
                       "the refusal names no file or line:" << f.message());
        }
        return 0;
    }

    QByteArray text = bytes.left(bytes.indexOf('\0') >= 0 ? bytes.indexOf('\0') : bytes.size());
    const bool utf8 = sjis::detectEncoding(text) == sjis::Encoding::Utf8;
    // UTF-8 with a line of another encoding is refused, naming that line.
    const bool mixed = !utf8 && sjis::firstLineNotUtf8(text) > 0;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    const sjis::Encoded converted = sjis::fromUnicode(QString::fromUtf8(text));
    try {
        read = readQuestionFile(file.fileName());
        FUZZ_CHECK(!mixed, "file" << shown(bytes) << "of UTF-8 and other lines was read");
        FUZZ_CHECK(read == (utf8 ? referenceLines(converted.bytes) : expected),
                   "file" << shown(bytes) << "read as" << (utf8 ? "UTF-8" : "Shift_JIS") << "gave" << read.size()
                          << "lines");
        FUZZ_CHECK(!utf8 || converted.firstUnencodable < 0, "UTF-8 with a character Shift_JIS lacks was read");
    } catch (const Failure &f) {
        FUZZ_CHECK(utf8 || mixed, "a Shift_JIS file was refused:" << f.message());
        FUZZ_CHECK(f.message().contains(file.fileName()) && f.message().contains(QStringLiteral(" 行目")),
                   "the refusal names no file or line:" << f.message());
    }
    return 0;
}

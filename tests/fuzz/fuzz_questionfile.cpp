// Question files from arbitrary bytes, split in memory and read back from a file. The lines
// must be those of a plain reference: cut at the first NUL, every CR LF and lone CR made a
// LF, split at LF, empty lines dropped.
#include "fuzzcheck.h"

#include "core/failure.h"
#include "core/questionfile.h"

#include <QFile>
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

    QFile file(scratchFile());
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
               file.errorString());
    file.close();
    QList<QByteArray> read;
    try {
        read = readQuestionFile(file.fileName());
    } catch (const Failure &f) {
        FUZZ_CHECK(false, "a readable file was refused:" << f.message());
    }
    FUZZ_CHECK(read == expected, "file" << shown(bytes) << "gave" << read.size() << "lines, expected"
                                        << expected.size());
    return 0;
}

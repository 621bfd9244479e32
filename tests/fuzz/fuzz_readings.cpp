// Readings filled into arbitrary question files, in both encodings (a first byte chooses: odd
// for UTF-8, the rest of the input then read as UTF-8): the file comes back with
// only the readings added, each right after an opening bracket and before the separator of a
// box that had none; filled once more, nothing changes. Without MeCab's dictionary the target
// says so and checks nothing else.
#include "fuzzcheck.h"

#include "core/files.h"
#include "core/morphology.h"
#include "core/sjis.h"
#include "sheet/readings.h"

#include <QStringDecoder>

using namespace pelimo;
using namespace pelimo::fuzz;

namespace {

Morphology &analyser()
{
    static Morphology morphology;
    return morphology;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!analyser().isAvailable()) {
        static bool said = false;
        if (!said)
            std::fprintf(stderr, "fuzz_readings: %s\n", qPrintable(analyser().problem()));
        said = true;
        return 0;
    }
    InputReader input(data, size);
    const bool utf8 = input.byte() & 1;
    QByteArray bytes = input.rest();
    // Valid UTF-8 only, as the caller has checked: bytes that are not become U+FFFD.
    if (utf8)
        bytes = QString::fromUtf8(bytes).toUtf8();
    const sjis::Encoding encoding = utf8 ? sjis::Encoding::Utf8 : sjis::Encoding::ShiftJis;
    const FilledFile filled = fillReadings(analyser(), bytes, encoding);

    // The file is the input with each reading put in right after the opening bracket of a box
    // whose separator followed that bracket, and nothing else changed. The separator is the
    // colon of a box to write or the equals sign of a box to read, either width.
    const QString opening = u"「｢（("_qs, separators = u"：:＝="_qs;
    if (utf8) {
        // Positions count from after the byte order mark.
        const qsizetype bom = bytes.startsWith(sjis::kUtf8Bom) ? sjis::kUtf8Bom.size() : 0;
        const QString text = QString::fromUtf8(bytes.sliced(bom)), out = QString::fromUtf8(filled.bytes.sliced(bom));
        for (const FilledReading &r : filled.readings) {
            FUZZ_CHECK(r.position > 0 && r.position < text.size() && opening.contains(text[r.position - 1])
                           && separators.contains(text[r.position]),
                       "a reading at" << r.position << "of" << text);
        }
        FUZZ_CHECK(out == withReadings(text, filled.readings), "input" << text << "came back as" << out);
    } else {
        QList<qsizetype> lineStarts;
        const qsizetype nul = bytes.indexOf('\0');
        files::forEachLine(nul >= 0 ? QByteArrayView(bytes).first(nul) : QByteArrayView(bytes), files::LineEnds::Any,
                           [&](const files::Line &line) { lineStarts.append(line.raw.data() - bytes.constData()); });
        QByteArray expected = bytes;
        for (auto r = filled.readings.crbegin(); r != filled.readings.crend(); ++r) {
            FUZZ_CHECK(r->lineNumber >= 1 && r->lineNumber <= lineStarts.size(), "line" << r->lineNumber);
            const qsizetype at = lineStarts[r->lineNumber - 1] + r->position;
            FUZZ_CHECK(at > 0 && at < bytes.size(), "a reading at" << at << "of" << shown(bytes) << "line"
                                                       << r->lineNumber << "position" << r->position);
            const QByteArrayView before = QByteArrayView(bytes).first(at);
            const QByteArrayView from = QByteArrayView(bytes).sliced(at);
            FUZZ_CHECK((bytes[at] == ':' || bytes[at] == '=' || from.startsWith("\x81\x46") || from.startsWith("\x81\x81"))
                           && (before.endsWith("(") || before.endsWith("\xA2") || before.endsWith("\x81\x75")
                               || before.endsWith("\x81\x69")),
                       "a reading at" << at << "of" << shown(bytes));
            if (!r->reading.isEmpty()) {
                FUZZ_CHECK(isKana(r->reading), "reading" << r->reading << "is not kana, in" << shown(bytes));
                expected.insert(at, sjis::encode(r->reading));
            }
        }
        FUZZ_CHECK(filled.bytes == expected, "input" << shown(bytes) << "came back as" << shown(filled.bytes));
    }
    const qsizetype unread = std::count_if(filled.readings.cbegin(), filled.readings.cend(),
                                           [](const FilledReading &r) { return r.reading.isEmpty(); });
    // Filled once more: only those the dictionary could not read are left, and nothing changes.
    const FilledFile again = fillReadings(analyser(), filled.bytes, encoding);
    FUZZ_CHECK(again.bytes == filled.bytes, "a second fill of" << shown(bytes) << "changed" << shown(filled.bytes));
    FUZZ_CHECK(again.readings.size() == unread,
               "a second fill of" << shown(bytes) << "found" << again.readings.size() << "boxes, not" << unread);
    return 0;
}

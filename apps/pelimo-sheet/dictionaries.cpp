/*
 * Connects the program's options to the dictionary code: it fills readings into a question file,
 * gathers furigana for given lines and loads the kanji grades. Each function builds its own
 * dictionary objects, so no state passes between calls. A missing required dictionary yields an
 * empty optional, which lets the caller carry on and merely change its exit status, while a failed
 * write to standard output throws Failure.
 */
#include "dictionaries.h"

#include "core/failure.h"
#include "core/files.h"
#include "core/morphology.h"
#include "oneline.h"
#include "sheet/counters.h"
#include "sheet/readings.h"

#include <QCoreApplication>

#include <cstdio>

namespace pelimo {

// The report is printed before the output is written, so the readings are listed even if that
// write throws.
std::optional<FilledQuestions> fillReadingsOfFile(const QString &input, const QByteArray &file, FileEncoding encoding,
                                                  const QString &textOutput)
{
    Morphology morphology;
    if (!morphology.isAvailable()) {
        std::fprintf(stderr, "pelimo-sheet: %s\n", qPrintable(morphology.problem()));
        return std::nullopt;
    }
    // Settled once, on the original bytes, so that added readings cannot sway a second automatic
    // detection.
    const sjis::Encoding fileEncoding = fileEncodingOf(file, encoding);
    // The filled bytes are read as the file was; UTF-16 is told by the byte order mark they keep.
    const FileEncoding told = fileEncoding == sjis::Encoding::Utf8       ? FileEncoding::Utf8
                              : fileEncoding == sjis::Encoding::ShiftJis ? FileEncoding::ShiftJis
                                                                         : FileEncoding::Auto;
    // Refuses bad UTF-8, or characters Shift_JIS lacks, before anything is filled.
    questionTextInShiftJis(file, told, input);
    // Without KANJIDIC the dictionary alone reads: a word a box a kanji is then read piece by piece.
    const KanjiGrades kanji;
    const CounterTable counters;
    const FilledFile filled =
        fillReadings(morphology, file, fileEncoding, {kanji.isAvailable() ? &kanji : nullptr, &counters});
    // For the teacher to check by eye, the doubtful first: the dictionary can misread a word in
    // its sentence.
    qsizetype toCheck = 0, unread = 0;
    for (const int pass : {0, 1, 2}) {
        for (const FilledReading &reading : filled.readings) {
            // An empty reading counts as unread even if it is also marked to check. Each entry has
            // exactly one kind, so it is printed and counted in a single pass, in list order
            // within that pass.
            const int kind = reading.reading.isEmpty() ? 1 : reading.toCheck ? 0 : 2;
            if (kind != pass)
                continue;
            const QString said = kind == 1 ? QCoreApplication::translate("Japanese", "(読めません。読みを書いてください)")
                                           : reading.reading;
            std::fprintf(stderr, "%s%lld: %s → %s\n", kind == 0 ? "? " : "", static_cast<long long>(reading.lineNumber),
                         qPrintable(reading.answer), qPrintable(said));
            toCheck += kind == 0 ? 1 : 0;
            unread += kind == 1 ? 1 : 0;
        }
    }
    // Doubtful readings are part of the first number: of 5 entries with 2 doubtful and 1 unread,
    // it says 4, 2 and 1.
    if (!filled.readings.isEmpty())
        std::fprintf(stderr, "%s\n",
                     qPrintable(QCoreApplication::translate("Japanese", "読み: %1 個付けました（? の %2 個は確かめてください）。読めなかった答え: %3 個")
                                    .arg(filled.readings.size() - unread)
                                    .arg(toCheck)
                                    .arg(unread)));
    std::fflush(stderr);
    if (textOutput == u"-") {
        // Written by length, as UTF-16 text holds zero bytes. The flush belongs to the test
        // because a full disk may show only when the buffer is emptied.
        if (std::fwrite(filled.bytes.constData(), 1, size_t(filled.bytes.size()), stdout) != size_t(filled.bytes.size())
            || std::fflush(stdout) != 0)
            throw Failure(QCoreApplication::translate("English", "cannot write the question file to standard output"));
    } else if (!textOutput.isEmpty()) {
        files::writeUserFile(textOutput, filled.bytes);
        // Only for a named file: on standard output this line would mix with the question text.
        std::printf("%s\n", qPrintable(shownName(textOutput)));
    }
    // Also complete when there was no box to fill.
    return FilledQuestions{questionTextInShiftJis(filled.bytes, told, input), unread == 0};
}

std::optional<Furigana> furiganaAbove(const QList<QByteArray> &lines, int grade)
{
    Morphology morphology;
    if (!morphology.isAvailable()) {
        std::fprintf(stderr, "pelimo-sheet: %s\n", qPrintable(morphology.problem()));
        return std::nullopt;
    }
    // Loaded after the MeCab test, so when both dictionaries are missing only the first is
    // reported.
    const std::optional<KanjiGrades> grades = loadKanjiGrades();
    if (!grades)
        return std::nullopt;
    return furiganaOf(morphology, *grades, grade, lines);
}

std::optional<KanjiGrades> loadKanjiGrades()
{
    KanjiGrades grades;
    if (!grades.isAvailable()) {
        std::fprintf(stderr, "pelimo-sheet: %s\n", qPrintable(missingKanjiGradesMessage()));
        return std::nullopt;
    }
    return grades;
}

} // namespace pelimo

#include "dictionaries.h"

#include "core/files.h"
#include "core/morphology.h"
#include "sheet/readings.h"

#include <QCoreApplication>

#include <cstdio>

namespace pelimo {

std::optional<QByteArray> fillReadingsOfFile(const QString &input, const QByteArray &file, FileEncoding encoding,
                                             const QString &textOutput)
{
    Morphology morphology;
    if (!morphology.isAvailable()) {
        std::fprintf(stderr, "pelimo-sheet: %s\n", qPrintable(missingMorphologyMessage()));
        return std::nullopt;
    }
    const sjis::Encoding fileEncoding = encodingOf(file, encoding);
    const FileEncoding told = fileEncoding == sjis::Encoding::Utf8 ? FileEncoding::Utf8 : FileEncoding::ShiftJis;
    // Refuses bad UTF-8, or characters Shift_JIS lacks, before anything is filled.
    questionTextInShiftJis(file, told, input);
    const FilledFile filled = fillReadings(morphology, file, fileEncoding);
    // For the teacher to check by eye: the dictionary can misread a word in its sentence.
    for (const FilledReading &reading : filled.readings) {
        if (reading.reading.isEmpty())
            std::fprintf(stderr, "%lld: %s → %s\n", static_cast<long long>(reading.lineNumber), qPrintable(reading.answer),
                         qPrintable(QCoreApplication::translate("Japanese", "(読めません。読みを書いてください)")));
        else
            std::fprintf(stderr, "%lld: %s → %s\n", static_cast<long long>(reading.lineNumber),
                         qPrintable(reading.answer), qPrintable(reading.reading));
    }
    std::fflush(stderr);
    if (!textOutput.isEmpty()) {
        files::writeUserFile(textOutput, filled.bytes);
        std::printf("%s\n", qPrintable(textOutput));
    }
    return questionTextInShiftJis(filled.bytes, told, input);
}

std::optional<Furigana> furiganaAbove(const QList<QByteArray> &lines, int grade)
{
    Morphology morphology;
    if (!morphology.isAvailable()) {
        std::fprintf(stderr, "pelimo-sheet: %s\n", qPrintable(missingMorphologyMessage()));
        return std::nullopt;
    }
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

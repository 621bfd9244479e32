#include "dictionaries.h"

#include "core/failure.h"
#include "core/files.h"
#include "core/morphology.h"
#include "oneline.h"
#include "sheet/readings.h"

#include <QCoreApplication>

#include <cstdio>

namespace pelimo {

std::optional<QByteArray> fillReadingsOfFile(const QString &input, const QByteArray &file, FileEncoding encoding,
                                             const QString &textOutput)
{
    Morphology morphology;
    if (!morphology.isAvailable()) {
        std::fprintf(stderr, "pelimo-sheet: %s\n", qPrintable(morphology.problem()));
        return std::nullopt;
    }
    const sjis::Encoding fileEncoding = fileEncodingOf(file, encoding);
    // The filled bytes are read as the file was; UTF-16 is told by the byte order mark they keep.
    const FileEncoding told = fileEncoding == sjis::Encoding::Utf8       ? FileEncoding::Utf8
                              : fileEncoding == sjis::Encoding::ShiftJis ? FileEncoding::ShiftJis
                                                                         : FileEncoding::Auto;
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
    if (textOutput == u"-") {
        if (std::fwrite(filled.bytes.constData(), 1, size_t(filled.bytes.size()), stdout) != size_t(filled.bytes.size())
            || std::fflush(stdout) != 0)
            throw Failure(QCoreApplication::translate("English", "cannot write the question file to standard output"));
    } else if (!textOutput.isEmpty()) {
        files::writeUserFile(textOutput, filled.bytes);
        std::printf("%s\n", qPrintable(shownName(textOutput)));
    }
    return questionTextInShiftJis(filled.bytes, told, input);
}

std::optional<Furigana> furiganaAbove(const QList<QByteArray> &lines, int grade)
{
    Morphology morphology;
    if (!morphology.isAvailable()) {
        std::fprintf(stderr, "pelimo-sheet: %s\n", qPrintable(morphology.problem()));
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

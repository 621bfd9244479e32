// The markup check on arbitrary bytes: it never fails, names only question lines of the text,
// in order, and blames the markup only on lines that hold markup.
#include "fuzzcheck.h"
#include "sheetinput.h"

#include "core/paintercanvas.h"
#include "core/questionfile.h"
#include "core/sjis.h"
#include "sheet/markup.h"
#include "sheet/markupcheck.h"

#include <QHash>

using namespace pelimo;

namespace {

// Steps by whole Shift_JIS characters, since the second byte of a pair can equal an ASCII mark. A
// long vowel mark alone does not count. Each length must be at least 1 and stay within the line,
// or the loop would not end or the slice would overrun.
bool holdsMarkup(QByteArrayView line)
{
    for (qsizetype pos = 0; pos < line.size();) {
        const qsizetype len = sjis::charLength(line, pos);
        const Mark mark = markOf(line.sliced(pos, len));
        if (mark != Mark::None && mark != Mark::LongVowel)
            return true;
        pos += len;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The first byte holds the options, so an empty input has none to read and size - 1 would
    // wrap.
    if (size == 0)
        return 0;
    const int pick = data[0] % (kMaxQuestions + 1);
    // The quotient's parity: a first byte of kMaxQuestions + 1 gives pick 0 with reading on.
    const bool reading = data[0] / (kMaxQuestions + 1) % 2;
    const QByteArray text(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    QHash<qsizetype, QByteArrayView> questions;
    // The views point into text, which must stay unchanged while they are used.
    forEachQuestion(text, [&](qsizetype lineNumber, QByteArrayView line) { questions.insert(lineNumber, line); });

    MeasuringCanvas measuring;
    const QList<MarkupProblem> problems = checkMarkup(measuring.canvas(), text, {QByteArray("\x82\x6c\x82\x72 \x96\xbe\x92\xa9"), pick, reading});
    qsizetype last = 0;
    for (const MarkupProblem &problem : problems) {
        // A reading test without answers is a problem of the whole file, named last.
        if (problem.kind == MarkupProblem::Kind::NoAnswers) {
            // Compared by address, so a second such problem, or any problem after it, fails.
            FUZZ_CHECK(reading && problem.lineNumber == 0 && &problem == &problems.last(),
                       "misplaced:" << problem.text());
            continue;
        }
        // Equal numbers pass, as one line may have several problems: 3, 3, 5 is in order, 5, 3 is
        // not.
        FUZZ_CHECK(problem.lineNumber >= last, "problems out of order at line" << problem.lineNumber);
        last = problem.lineNumber;
        FUZZ_CHECK(questions.contains(problem.lineNumber), "line" << problem.lineNumber << "is no question");
        FUZZ_CHECK(problem.kind != MarkupProblem::Kind::Markup || holdsMarkup(questions.value(problem.lineNumber)),
                   "markup blamed on a line without any:" << problem.text());
        FUZZ_CHECK(problem.kind != MarkupProblem::Kind::OnNoSheet || pick == 0,
                   "a pool uses every question, yet:" << problem.text());
    }
    return 0;
}

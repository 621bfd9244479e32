#include "sheet/markupcheck.h"

#include "core/kanjigrades.h"
#include "core/questionfile.h"
#include "core/sjis.h"
#include "sheet/extentcanvas.h"
#include "sheet/largeprint.h"
#include "sheet/markup.h"
#include "sheet/sheetlayout.h"
#include "sheet/tate.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <vector>

namespace pelimo {

QString MarkupProblem::text() const
{
    return lineNumber > 0 ? QStringLiteral("%1行目: %2").arg(lineNumber).arg(message) : message;
}

namespace {

// Columns are measured at four times the preview's size, near what a printed page uses, and
// at the scale of an SVG or PNG: drawn in whole pixels, a column of many boxes comes out
// longer or shorter at a small scale (a reading box 10 units long at scale 1 is 9 at 4).
constexpr float kMeasureScale = 4.0f;

QString shown(QByteArrayView ch)
{
    return sjis::toUnicode(ch);
}

// A box as the message shows it: a long answer cut short.
QString shownBox(QByteArrayView box)
{
    constexpr qsizetype kShownBytes = 40;
    if (box.size() <= kShownBytes)
        return shown(box);
    qsizetype end = 0;
    while (end < kShownBytes)
        end += sjis::charLength(box, end);
    return shown(box.first(end)) + u"…"_qs;
}

// The opening bracket that a closing one belongs to, in the same width.
QString openingOf(QByteArrayView close)
{
    if (close.size() == 1)
        return close[0] == ')' ? u"("_qs : u"｢"_qs;
    return markOf(close) == Mark::CloseLong ? u"（"_qs : u"「"_qs;
}

void checkBrackets(qsizetype lineNumber, QByteArrayView text, QList<MarkupProblem> &problems)
{
    auto problem = [&](const QString &message) { problems.append({lineNumber, message}); };
    QByteArrayView box;   // the bracket of the open box, empty outside one
    qsizetype boxStart = 0;
    bool inAnswer = false;
    bool toRead = false;  // the box's separator is ＝ or =
    qsizetype readingChars = 0, answerChars = 0;
    QByteArrayView side;  // the mark that turned the side line on, empty when it is off
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const qsizetype size = text.size();
    for (qsizetype pos = 0; pos < size;) {
        const unsigned char first = bytes[pos];
        const qsizetype len = sjis::isLeadByte(first) && pos + 1 < size ? 2 : 1;
        pos += len;
        if (!mayBeMark(first)) {
            (inAnswer ? answerChars : readingChars) += 1;
            continue;
        }
        const QByteArrayView ch = text.sliced(pos - len, len);
        const Mark mark = markOf(ch);
        if (mark == Mark::None || mark == Mark::LongVowel || mark == Mark::SideOn || mark == Mark::SideOff)
            (inAnswer ? answerChars : readingChars) += 1;
        switch (mark) {
        case Mark::OpenSingle:
        case Mark::OpenLong:
            if (!box.isEmpty())
                problem(QCoreApplication::translate("Japanese", "%1 の中に %2 があります").arg(shown(box), shown(ch)));
            // Drawing goes on in the newer box, and so does the check.
            box = ch;
            boxStart = pos - len;
            inAnswer = toRead = false;
            readingChars = answerChars = 0;
            break;
        case Mark::CloseSingle:
        case Mark::CloseLong:
            if (box.isEmpty())
                problem(QCoreApplication::translate("Japanese", "%1 の前に %2 がありません").arg(shown(ch), openingOf(ch)));
            else if (inAnswer && readingChars == 0 && answerChars > 0)
                problems.append({lineNumber, QCoreApplication::translate("Japanese", "%1 に読みがありません").arg(shownBox(text.sliced(boxStart, pos - boxStart))),
                                 MarkupProblem::Kind::NoReading});
            else if (toRead && answerChars == 0)
                problem(QCoreApplication::translate("Japanese", "%1 に読ませる字がありません（読みの問題は「よみ＝漢字」のように書きます）")
                            .arg(shownBox(text.sliced(boxStart, pos - boxStart))));
            box = {};
            inAnswer = toRead = false;
            break;
        case Mark::SideOn:
            if (!inAnswer)
                side = ch;
            break;
        case Mark::SideOff:
            if (!inAnswer)
                side = {};
            break;
        case Mark::AnswerSeparator:
            // ＝ and = outside a box are text: 1＋1＝2.
            if (box.isEmpty() && !asksReading(ch))
                problem(QCoreApplication::translate("Japanese", "%1 が括弧の外にあります（解答は「よみ：答え」のように括弧の中に書きます）")
                            .arg(shown(ch)));
            else if (!box.isEmpty() && !inAnswer) {
                inAnswer = true;
                toRead = asksReading(ch);
            }
            break;
        case Mark::None:
        case Mark::LongVowel:
            break;
        }
    }
    if (!box.isEmpty())
        problem(QCoreApplication::translate("Japanese", "%1 が閉じていません").arg(shown(box)));
    if (!side.isEmpty())
        problem(QCoreApplication::translate("Japanese", "%1 が閉じていません").arg(shown(side)));
}

// Each kanji of the line that the grade list teaches after `grade` or not at all, once for the
// question text and once for the answers.
void checkGrades(qsizetype lineNumber, QByteArrayView text, const KanjiGrades &grades, int grade,
                 QList<MarkupProblem> &problems)
{
    QSet<char32_t> named[2];  // in the question text, in the answers
    auto look = [&](QByteArrayView part, bool answer) {
        for (qsizetype pos = 0; pos < part.size();) {
            const qsizetype len = sjis::charLength(part, pos);
            // Kanji start at lead byte 88 in Shift_JIS.
            if (len == 2 && static_cast<unsigned char>(part[pos]) >= 0x88) {
                const QString ch = sjis::toUnicode(part.sliced(pos, len));
                const char32_t c = ch.toUcs4().value(0);
                if (grades.taughtAfter(c, grade) && !named[answer].contains(c)) {
                    const int g = grades.gradeOf(c);
                    named[answer].insert(c);
                    // Whole sentences, so that each can be translated as one.
                    const char *const sentences[2][2] = {
                        {QT_TRANSLATE_NOOP("Japanese", "問題文の「%1」は学年別漢字配当表にありません"),
                         QT_TRANSLATE_NOOP("Japanese", "問題文の「%1」は%2年生で習う漢字です")},
                        {QT_TRANSLATE_NOOP("Japanese", "解答の「%1」は学年別漢字配当表にありません"),
                         QT_TRANSLATE_NOOP("Japanese", "解答の「%1」は%2年生で習う漢字です")}};
                    const QString sentence = QCoreApplication::translate("Japanese", sentences[answer][g != 0]);
                    problems.append({lineNumber, g == 0 ? sentence.arg(ch) : sentence.arg(ch).arg(g),
                                     MarkupProblem::Kind::Grade});
                }
            }
            pos += len;
        }
    };
    forEachMarkupPiece(text, [&](const MarkupPiece &piece) {
        switch (piece.kind) {
        case MarkupPiece::Kind::Text:
            look(piece.text, false);
            break;
        case MarkupPiece::Kind::Mark:
            break;
        case MarkupPiece::Kind::Box:
        case MarkupPiece::Kind::OpenBox:
            look(piece.reading, false);
            look(piece.answer, true);
            break;
        }
    });
}

// Of a very long line only the start is measured: 64 KB of text run far past any sheet unless
// they are nearly all marks, and a line of 100 MB then costs no more than one of 64 KB.
constexpr qsizetype kMeasuredBytes = 64 * 1024;

QByteArrayView measuredPart(QByteArrayView line)
{
    qsizetype end = 0;
    while (end < line.size() && end < kMeasuredBytes)
        end += sjis::charLength(line, end);
    return line.first(end);
}

} // namespace

QList<MarkupProblem> checkMarkup(Canvas &measure, QByteArrayView questionText, const MarkupCheckOptions &options)
{
    // The count sizes the sheet and tells how many no sheet shows; a pool needs neither.
    const qsizetype total = options.pick > 0          ? 0
                            : options.questionCount >= 0 ? options.questionCount
                                                         : countQuestions(questionText);
    const int onSheet = options.pick > 0 ? options.pick : static_cast<int>(std::min<qsizetype>(total, kMaxQuestions));
    const std::optional<QuestionColumns> columns = questionColumns(onSheet);
    // Large print: the questions of the sheet, by line, for the one that keeps its boxes small.
    QList<std::pair<qsizetype, QByteArray>> onSheetLines;

    struct Measure {
        float scale;
        ExtentCanvas extent;
    };
    std::vector<Measure> measures;
    for (const float scale : {kMeasureScale, float(options.outputScale)}) {
        if (!measures.empty() && (scale == measures.front().scale || !(scale > 0)))
            break;
        measures.push_back({scale, ExtentCanvas(measure, Scaled(scale, kSheetHeight),
                                                columns ? 4 * Scaled(scale, columns->cell) : 0)});
    }
    for (Measure &m : measures)
        m.extent.setFontName(options.questionFontName);

    QList<MarkupProblem> problems;
    qsizetype index = 0;
    // Of the questions the sheets can show: does any have an answer for a key or a reading test?
    const bool answersNeeded = options.key || options.reading;
    bool answered = false;
    forEachQuestion(questionText, [&](qsizetype lineNumber, QByteArrayView text) {
        ++index;
        checkBrackets(lineNumber, text, problems);
        if (answersNeeded && !answered && (options.pick > 0 || index <= kMaxQuestions)) {
            forEachMarkupPiece(text, [&](const MarkupPiece &piece) {
                answered = answered || (piece.kind == MarkupPiece::Kind::Box && !piece.answer.isEmpty());
            });
        }
        if (options.grades && options.grade > 0)
            checkGrades(lineNumber, text, *options.grades, options.grade, problems);
        if (options.pick <= 0 && index == kMaxQuestions + 1)
            problems.append({lineNumber,
                             QCoreApplication::translate("Japanese", "%1問目から先の %2 問はどのシートにも載りません")
                                 .arg(kMaxQuestions + 1)
                                 .arg(total - kMaxQuestions),
                             MarkupProblem::Kind::OnNoSheet});
        if (!columns || (options.pick <= 0 && index > kMaxQuestions) || (options.pick > 0 && !options.measurePool))
            return;
        const QByteArray column = circledNumber(1).append(measuredPart(text));
        auto pastBottom = [&](Measure &m) {
            const auto scaled = [&](double v) { return Scaled(m.scale, v); };
            m.extent.reset();
            m.extent.setFontHeight(scaled(columns->fontHeight));
            Tate(m.extent, scaled(columns->left), scaled(columns->top), scaled(columns->cell), column, true,
                 options.reading ? SheetKind::Reading : SheetKind::Test);
            return m.extent.reachesPastBottom();
        };
        bool tooLong = pastBottom(measures.front());
        if (!tooLong && measures.size() > 1) {
            // Whole pixels move each character of a column by less than 4 pixels of the smaller
            // scale: a column that ends well above the bottom at the one ends above it at the
            // other, and a pool of short lines is not measured twice.
            const double reach = double(measures.front().extent.reach()) / measures.front().scale;
            const double slack = (4.0 * column.size() + 16) / std::min(1.0f, measures.back().scale);
            tooLong = reach + slack >= kSheetHeight && pastBottom(measures.back());
        }
        if (tooLong) {
            problems.append({lineNumber, QCoreApplication::translate("Japanese", "問題が長すぎて、%1問のシートでは用紙の下にはみ出します").arg(onSheet),
                             MarkupProblem::Kind::TooLong});
        }
        if (options.large && options.pick <= 0 && index <= kMaxQuestions)
            onSheetLines.append({lineNumber, text.toByteArray()});
    });
    if (!onSheetLines.isEmpty()) {
        QList<QByteArray> lines;
        for (const auto &[lineNumber, text] : onSheetLines)
            lines << text;
        // A question too long for today's sheet runs on into a second column in large print.
        const SheetKind kind = options.reading ? SheetKind::Reading : SheetKind::Test;
        if (largeColumns(measure, onSheet, lines, options.questionFontName, kind))
            problems.removeIf([](const MarkupProblem &p) { return p.kind == MarkupProblem::Kind::TooLong; });
        if (const std::optional<qsizetype> held = sizeHeldDownBy(measure, onSheet, lines, options.questionFontName, kind))
            problems.append({onSheetLines.at(*held).first,
                             QCoreApplication::translate("Japanese", "この問題が長いので、大きい文字の箱が小さくなります"),
                             MarkupProblem::Kind::HoldsSizeDown});
        std::stable_sort(problems.begin(), problems.end(),
                         [](const MarkupProblem &a, const MarkupProblem &b) { return a.lineNumber < b.lineNumber; });
    }
    if (answersNeeded && !answered && index > 0)
        problems.append({0,
                         options.reading
                             ? QCoreApplication::translate("Japanese", "シートに載る問題に解答が一つもないので、読みのテストは書き取りのシートと同じになります"
                                                                       "（解答は「よみ：答え」のように括弧の中に書きます）")
                             : QCoreApplication::translate("Japanese", "シートに載る問題に解答が一つもないので、解答のシートは空の箱だけになります"
                                                                       "（解答は「よみ：答え」のように括弧の中に書きます）"),
                         MarkupProblem::Kind::NoAnswers});
    return problems;
}

} // namespace pelimo

#include "sheet/markupcheck.h"

#include "core/paintercanvas.h"
#include "core/questionfile.h"
#include "core/sjis.h"
#include "sheet/markup.h"
#include "sheet/sheetlayout.h"
#include "sheet/tate.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace pelimo {

QString MarkupProblem::text() const
{
    return QStringLiteral("%1行目: %2").arg(lineNumber).arg(message);
}

namespace {

// Measures with a real font and keeps only how far down the drawing reaches, to a little past
// `bottom`: a column is drawn piece after piece, so whatever runs past the bottom crosses that
// band first, and Tate need not draw the rest of a very long line.
class ExtentCanvas : public Canvas {
public:
    ExtentCanvas(Canvas &fonts, int bottom, int band) : m_fonts(fonts), m_bottom(bottom), m_band(band) {}

    QRect visibleArea() const override
    {
        const QRect all = unlimitedArea();
        return QRect(all.topLeft(), QPoint(all.right(), m_bottom + m_band));
    }
    bool reachesPastBottom() const { return m_reach > m_bottom; }

    void reset() { m_reach = INT_MIN; }

    void setPenColor(QRgb) override {}
    void setPenWidth(int) override {}
    void setPenStyle(PenStyle) override {}
    void setBrushColor(QRgb) override {}
    void setBrushStyle(BrushStyle) override {}
    void setTextColor(QRgb) override {}
    void setFontName(const QByteArray &face) override { m_fonts.setFontName(face); }
    void setFontHeight(int height) override { m_fonts.setFontHeight(height); }
    int fontHeight() const override { return m_fonts.fontHeight(); }
    int textWidth(const QByteArray &text) override { return m_fonts.textWidth(text); }
    int textHeight(const QByteArray &text) override { return m_fonts.textHeight(text); }
    void textOut(int, int y, const QByteArray &text) override { reach(y + m_fonts.textHeight(text)); }
    void rectangle(int, int y1, int, int y2) override { reach(std::max(y1, y2)); }
    void moveTo(int, int) override {}
    void lineTo(int, int y) override { reach(y); }

private:
    void reach(int y) { m_reach = std::max(m_reach, y); }

    Canvas &m_fonts;
    const int m_bottom;
    const int m_band;
    int m_reach = INT_MIN;
};

// Columns are measured at four times the preview's size, near what a printed page uses, so
// that rounding at a small scale neither hides nor makes an overrun.
constexpr float kMeasureScale = 4.0f;

QString shown(QByteArrayView ch)
{
    return sjis::toUnicode(ch);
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
    bool inAnswer = false;
    QByteArrayView side;  // the mark that turned the side line on, empty when it is off
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    const qsizetype size = text.size();
    for (qsizetype pos = 0; pos < size;) {
        const unsigned char first = bytes[pos];
        const qsizetype len = sjis::isLeadByte(first) && pos + 1 < size ? 2 : 1;
        pos += len;
        if (!mayBeMark(first))
            continue;
        const QByteArrayView ch = text.sliced(pos - len, len);
        switch (markOf(ch)) {
        case Mark::OpenSingle:
        case Mark::OpenLong:
            if (!box.isEmpty())
                problem(QStringLiteral("%1 の中に %2 があります").arg(shown(box), shown(ch)));
            // Drawing goes on in the newer box, and so does the check.
            box = ch;
            inAnswer = false;
            break;
        case Mark::CloseSingle:
        case Mark::CloseLong:
            if (box.isEmpty())
                problem(QStringLiteral("%1 の前に %2 がありません").arg(shown(ch), openingOf(ch)));
            box = {};
            inAnswer = false;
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
            if (box.isEmpty())
                problem(QStringLiteral("%1 が括弧の外にあります（解答は「よみ：答え」のように括弧の中に書きます）")
                            .arg(shown(ch)));
            else
                inAnswer = true;
            break;
        case Mark::None:
        case Mark::LongVowel:
            break;
        }
    }
    if (!box.isEmpty())
        problem(QStringLiteral("%1 が閉じていません").arg(shown(box)));
    if (!side.isEmpty())
        problem(QStringLiteral("%1 が閉じていません").arg(shown(side)));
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

QList<MarkupProblem> checkMarkup(QByteArrayView questionText, const MarkupCheckOptions &options)
{
    // The count sizes the sheet and tells how many no sheet shows; a pool needs neither.
    const qsizetype total = options.pick > 0          ? 0
                            : options.questionCount >= 0 ? options.questionCount
                                                         : countQuestions(questionText);
    const int onSheet = options.pick > 0 ? options.pick : static_cast<int>(std::min<qsizetype>(total, kMaxQuestions));
    const std::optional<QuestionColumns> columns = questionColumns(onSheet);

    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    PainterCanvas fonts(painter);
    const auto scaled = [](double v) { return Scaled(kMeasureScale, v); };
    ExtentCanvas extent(fonts, scaled(kSheetHeight), columns ? 4 * scaled(columns->cell) : 0);
    extent.setFontName(options.questionFontName);

    QList<MarkupProblem> problems;
    qsizetype index = 0;
    forEachQuestion(questionText, [&](qsizetype lineNumber, QByteArrayView text) {
        ++index;
        checkBrackets(lineNumber, text, problems);
        if (options.pick <= 0 && index == kMaxQuestions + 1)
            problems.append({lineNumber,
                             QStringLiteral("%1問目から先の %2 問はどのシートにも載りません")
                                 .arg(kMaxQuestions + 1)
                                 .arg(total - kMaxQuestions),
                             MarkupProblem::Kind::OnNoSheet});
        if (!columns || (options.pick <= 0 && index > kMaxQuestions))
            return;
        extent.reset();
        extent.setFontHeight(scaled(columns->fontHeight));
        Tate(extent, scaled(columns->left), scaled(columns->top), scaled(columns->cell),
             circledNumber(1).append(measuredPart(text)), true, options.reading ? SheetKind::Reading : SheetKind::Test);
        if (extent.reachesPastBottom())
            problems.append({lineNumber, QStringLiteral("問題が長すぎて、%1問のシートでは用紙の下にはみ出します").arg(onSheet),
                             MarkupProblem::Kind::TooLong});
    });
    return problems;
}

} // namespace pelimo

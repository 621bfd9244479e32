#include "sheet/tate.h"

#include "core/sjis.h"
#include "sheet/markup.h"
#include "sheet/verticalforms.h"

#include <QRect>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <optional>

namespace pelimo {

namespace {

bool isSmallKana(QByteArrayView ch)
{
    if (ch.size() != 2)
        return false;
    const auto lead = static_cast<unsigned char>(ch[0]);
    const auto trail = static_cast<unsigned char>(ch[1]);
    // ゃゅょっぁぅぇぉ and ャュョッァゥェォ; the small i (ぃ, ィ) stays where it is.
    if (lead == 0x82)
        return trail == 0xE1 || trail == 0xE3 || trail == 0xE5 || trail == 0xC1 || trail == 0x9F
            || trail == 0xA3 || trail == 0xA5 || trail == 0xA7;
    if (lead == 0x83)
        return trail == 0x83 || trail == 0x85 || trail == 0x87 || trail == 0x62 || trail == 0x40
            || trail == 0x44 || trail == 0x46 || trail == 0x48;
    return false;
}

bool isCommaOrStop(QByteArrayView ch)
{
    return ch.size() == 2 && static_cast<unsigned char>(ch[0]) == 0x81
        && (static_cast<unsigned char>(ch[1]) == 0x41 || static_cast<unsigned char>(ch[1]) == 0x42);
}

// Where a character th × tw written at (x, y) goes: small kana, and "、" and "。" where they
// move, sit up and to the right, as vertical writing sets them.
QPoint placeOf(QByteArrayView ch, int th, int tw, int x, int y, bool commaMoves)
{
    if (commaMoves && isCommaOrStop(ch)) {
        y -= (2 * th) / 3;
        x += (2 * tw) / 3;
    }
    if (isSmallKana(ch)) {
        y -= th / 4;
        x += tw / 4;
    }
    return QPoint(x, y);
}

const QByteArray kVerticalBar("\x81\x62");  // ｜, drawn in place of ー

int charCode(QByteArrayView ch)
{
    return ch.size() == 2 ? static_cast<unsigned char>(ch[0]) << 8 | static_cast<unsigned char>(ch[1])
                          : static_cast<unsigned char>(ch[0]);
}

// The canvas as Tate uses it. Drawing that cannot show on the device is left out; the state
// calls around it are then held back and made, merged, before the next drawing that shows
// and at the end, so that the canvas ends as the full drawing leaves it. Until something
// has been left out every call goes straight through, in the order Tate makes it.
class Column {
public:
    Column(Canvas &canvas) : m_canvas(canvas), m_area(canvas.visibleArea())
    {
        m_fontHeight = m_canvasFontHeight = canvas.fontHeight();
    }

    int fontHeight() const { return m_fontHeight; }

    void setFontHeight(int height)
    {
        m_fontHeight = height;
        if (!m_holding) {
            m_canvas.setFontHeight(height);
            m_canvasFontHeight = height;
        }
    }

    void setPenWidth(int width)
    {
        if (m_holding)
            m_penWidth = width;
        else
            m_canvas.setPenWidth(width);
    }

    void setPenStyle(PenStyle style)
    {
        if (m_holding)
            m_penStyle = style;
        else
            m_canvas.setPenStyle(style);
    }

    void setTextColor(QRgb color)
    {
        if (m_holding)
            m_textColor = color;
        else
            m_canvas.setTextColor(color);
    }

    // Rare (a key's answers in the stroke-order face): made at once, and what was measured in
    // the other face is forgotten.
    void setFontName(const QByteArray &face)
    {
        m_canvas.setFontName(face);
        m_known.fill(Known{});
    }

    // Height and width of one character in the current font.
    std::pair<int, int> measure(QByteArrayView ch, int code)
    {
        // A line that runs on far past the device walks the same few characters again and
        // again; asking the canvas each time (a lock and a font lookup) makes the preview of a
        // 10 MB line take five times as long. One slot per code and height.
        Known &known = m_known[(quint32(code) * 2654435761u + quint32(m_fontHeight) * 40503u) >> 24];
        if (known.code == code && known.fontHeight == m_fontHeight) [[likely]]
            return {known.height, known.width};
        syncFontHeight();
        const QByteArray text(ch.data(), ch.size());
        known = Known{code, m_fontHeight, m_canvas.textHeight(text), m_canvas.textWidth(text)};
        return {known.height, known.width};
    }

    void textOut(int x, int y, QByteArrayView ch, int th, int tw)
    {
        const int margin = std::max({std::abs(th), std::abs(tw), 1}) + 2;
        if (!shows(QRect(QPoint(x, y), QPoint(x + tw, y + th)), margin))
            return leftOut();
        release();
        // Every character of a column and of its readings and answers comes this way.
        if (turnsInColumn(ch))
            m_canvas.textOutTurned(x, y, QByteArray(ch.data(), ch.size()));
        else
            m_canvas.textOut(x, y, QByteArray(ch.data(), ch.size()));
    }

    void rectangle(int x1, int y1, int x2, int y2)
    {
        if (!shows(QRect(QPoint(x1, y1), QPoint(x2, y2)), 2))
            return leftOut();
        release();
        m_canvas.rectangle(x1, y1, x2, y2);
    }

    // A move to `from` and a line from there to `to`.
    void line(int x1, int y1, int x2, int y2)
    {
        if (!shows(QRect(QPoint(x1, y1), QPoint(x2, y2)), 4)) {
            leftOut();
            m_point = QPoint(x2, y2);
            m_pointHeld = true;
            return;
        }
        release();
        m_canvas.moveTo(x1, y1);
        m_canvas.lineTo(x2, y2);
    }

    void moveTo(int x, int y)
    {
        if (m_holding) {
            m_point = QPoint(x, y);
            m_pointHeld = true;
        } else {
            m_canvas.moveTo(x, y);
        }
    }

    bool isBelow(int y) const { return y > m_area.bottom(); }

    // True, and the text left out as textOut would, when a character th × tw written at y or
    // up to th above it lies below the device with room to spare: a cheaper test than
    // textOut's, for the long run of a line beyond the device.
    bool leftOutBelow(int y, int th, int tw)
    {
        const qint64 top = qint64(y) - 3 * qint64(std::abs(th)) - std::abs(tw) - 3;
        if (top <= m_area.bottom())
            return false;
        leftOut();
        return true;
    }

    // True when text of cells `size` high written from `top` on cannot show: it lies below the
    // device with room to spare for a font taller than its cell.
    bool farBelow(int top, int size) const
    {
        return qint64(top) - 4 * std::abs(qint64(size)) - 8 > m_area.bottom();
    }

    // The state the full drawing would have left.
    void finish() { release(); }

private:
    bool shows(const QRect &r, int margin) const
    {
        // Either corner order; in 64 bits, as the column may run far beyond the device.
        const qint64 left = std::min(r.left(), r.right() + 1) - qint64(margin);
        const qint64 right = std::max(r.left(), r.right() + 1) + qint64(margin);
        const qint64 top = std::min(r.top(), r.bottom() + 1) - qint64(margin);
        const qint64 bottom = std::max(r.top(), r.bottom() + 1) + qint64(margin);
        return right > m_area.left() && left <= m_area.right() && bottom > m_area.top() && top <= m_area.bottom();
    }

    void syncFontHeight()
    {
        if (m_canvasFontHeight != m_fontHeight) {
            m_canvas.setFontHeight(m_fontHeight);
            m_canvasFontHeight = m_fontHeight;
        }
    }

    void leftOut() { m_holding = true; }

    void release()
    {
        if (!m_holding)
            return;
        syncFontHeight();
        if (m_penWidth)
            m_canvas.setPenWidth(*m_penWidth);
        if (m_penStyle)
            m_canvas.setPenStyle(*m_penStyle);
        if (m_textColor)
            m_canvas.setTextColor(*m_textColor);
        if (m_pointHeld)
            m_canvas.moveTo(m_point.x(), m_point.y());
        m_penWidth.reset();
        m_penStyle.reset();
        m_textColor.reset();
        m_pointHeld = false;
        m_holding = false;
    }

    // The size of a character by its code and font height; a code of -1 is an empty slot.
    struct Known {
        int code = -1;
        int fontHeight = 0;
        int height = 0;
        int width = 0;
    };

    Canvas &m_canvas;
    const QRect m_area;
    int m_fontHeight = 0;
    int m_canvasFontHeight = 0;
    bool m_holding = false;
    std::optional<int> m_penWidth;
    std::optional<PenStyle> m_penStyle;
    std::optional<QRgb> m_textColor;
    QPoint m_point;
    bool m_pointHeld = false;
    std::array<Known, 256> m_known;
};

bool isClose(Mark m)
{
    return m == Mark::CloseSingle || m == Mark::CloseLong;
}

// An answer runs from after its separator to the next closing bracket, or to the end.
qsizetype answerEnd(const QByteArray &text, qsizetype pos)
{
    while (pos < text.size()) {
        const qsizetype len = sjis::charLength(text, pos);
        if (isClose(markOf(QByteArrayView(text.constData() + pos, len))))
            return pos;
        pos += len;
    }
    return pos;
}

// Calls f(ch, code) for each character of text[from, to) that shows when written out: the
// brackets and side-line marks in it draw nothing, ー is drawn as ｜.
template <class F>
void forEachShown(const QByteArray &text, qsizetype from, qsizetype to, F &&f)
{
    for (qsizetype pos = from; pos < to;) {
        const qsizetype len = std::min(sjis::charLength(text, pos), to - pos);
        QByteArrayView ch(text.constData() + pos, len);
        pos += len;
        switch (markOf(ch)) {
        case Mark::OpenSingle:
        case Mark::OpenLong:
        case Mark::CloseSingle:
        case Mark::CloseLong:
        case Mark::SideOn:
        case Mark::SideOff:
            continue;
        case Mark::LongVowel:
            ch = kVerticalBar;
            break;
        default:
            break;
        }
        f(ch, charCode(ch));
    }
}

// Where the separator of a box opened just before pos stands, when the box has an answer
// that shows: its reading ends at the separator, its answer at answerEnd.
std::optional<qsizetype> answerSeparator(const QByteArray &text, qsizetype pos)
{
    while (pos < text.size()) {
        const qsizetype len = sjis::charLength(text, pos);
        switch (markOf(QByteArrayView(text.constData() + pos, len))) {
        case Mark::AnswerSeparator: {
            bool shows = false;
            forEachShown(text, pos + len, answerEnd(text, pos + len), [&](QByteArrayView, int) { shows = true; });
            return shows ? std::optional(pos) : std::nullopt;
        }
        case Mark::OpenSingle:
        case Mark::OpenLong:
        case Mark::CloseSingle:
        case Mark::CloseLong:
            return std::nullopt;
        default:
            pos += len;
        }
    }
    return std::nullopt;
}

// A reading test's box for a reading beside an answer in cells of S and a font of fontHeight:
// the gap of its double side line, the room between that and the box, its width and its
// height for each kana, 0.6 of a writing box.
struct ReadingBox {
    int lineGap, gap, width, perKana;
};
ReadingBox readingBox(int S, int fontHeight, bool large = false)
{
    const int perKana = large ? S : (3 * S + 4) / 5;
    return {std::max(3, S / 10), std::max(2, S / 20), std::max(perKana, fontHeight * 4 / 9 + 4), perKana};
}

// Where a column goes on: a line of millions of characters printed large runs beyond the
// range of int, and must stay beyond the device rather than wrap round into view.
int clampToInt(qint64 v)
{
    return static_cast<int>(std::clamp<qint64>(v, INT_MIN / 2, INT_MAX / 2));
}

// Writes text[from, to) down the middle of the span top..top+length centred on cx, in a
// font no higher than `most` that lets all of it fit, or as near as the font goes.
void writeCentred(Column &canvas, const QByteArray &text, qsizetype from, qsizetype to, int cx, int top,
                  int length, int most)
{
    qint64 count = 0;
    forEachShown(text, from, to, [&](QByteArrayView, int) { ++count; });
    if (count == 0)
        return;
    const int before = canvas.fontHeight();
    auto total = [&] {
        qint64 sum = 0;
        forEachShown(text, from, to, [&](QByteArrayView ch, int code) { sum += std::abs(canvas.measure(ch, code).first); });
        return sum;
    };
    int height = std::max(1, std::min<int>(most, std::max<qint64>(length, 0) / count));
    canvas.setFontHeight(height);
    qint64 sum = total();
    // A font taller than its nominal height: once more, by what was measured.
    if (sum > length && height > 1) {
        height = std::max<int>(1, qint64(height) * std::max(length, 0) / sum);
        canvas.setFontHeight(height);
        sum = total();
    }
    int y = clampToInt(top + std::max<qint64>(0, (length - sum) / 2));
    forEachShown(text, from, to, [&](QByteArrayView ch, int code) {
        const auto [th, tw] = canvas.measure(ch, code);
        const QPoint at = placeOf(ch, th, tw, cx - tw / 2, y, false);
        canvas.textOut(at.x(), at.y(), ch, th, tw);
        y = clampToInt(qint64(y) + th);
    });
    canvas.setFontHeight(before);
}

// The column of `number` (empty, or one whole character that is no markup) followed by Text,
// drawn as the column of the two joined.
// One column's walk down its text: where it stands, the box or side line now open, the ruby
// being drawn under and a key's answers still to write. Each piece of markup has its method;
// draw walks the text once.
class ColumnWalker {
public:
    ColumnWalker(Canvas &target, int X, int Y, int CellSize, const QByteArray &Text, bool crossLines, SheetKind kind,
                 const QList<Ruby> &ruby, qsizetype rubyShift, const AnswerFaces *faces, std::optional<RunOn> runOn)
        : canvas(target), Text(Text), S(CellSize), L((12 * CellSize + 2) / 5), crossLines(crossLines), kind(kind), faces(faces),
          reading(kind == SheetKind::Reading || kind == SheetKind::ReadingKey),
          ruby(ruby), rubyShift(rubyShift),
          x(X), y(Y), savedX(X), savedY(Y), savedHeight(canvas.fontHeight()), startHeight(savedHeight), runOn(runOn), columnTop(Y)
    {
    }

    // Returns the columns drawn.
    int draw(QByteArrayView number)
    {
        if (!number.isEmpty())
            writeChar(number, charCode(number));

        const qsizetype size = Text.size();
        qsizetype pos = 0;
        while (pos < size) {
            if ((boxMode || !sideLine) && canvas.isBelow(y)) {
                pos = skipBelow(pos);
                if (pos >= size)
                    break;
            }
            const qsizetype len = sjis::charLength(Text, pos);
            QByteArrayView ch(Text.constData() + pos, len);
            pos += len;
            int code = charCode(ch);

            const Mark mark = markOf(ch);
            if (!boxMode && (mark == Mark::OpenSingle || mark == Mark::OpenLong) && mayTurn()) {
                if (const std::optional<qsizetype> separator = turnsAt(pos)) {
                    pos = turnBox(pos, *separator);
                    continue;
                }
            }
            switch (mark) {
            case Mark::OpenSingle: openBox(ch, code, S, true, pos); continue;
            case Mark::OpenLong: openBox(ch, code, L, false, pos); continue;
            case Mark::SideOn: sideLine = true; continue;
            case Mark::SideOff: sideLine = false; continue;
            case Mark::CloseSingle: closeBox(S - 1); continue;
            case Mark::CloseLong: closeBox(L); continue;
            case Mark::LongVowel:
                ch = kVerticalBar;
                code = charCode(ch);
                break;
            case Mark::AnswerSeparator:
                if (boxMode) {
                    pos = keepAnswer(pos);
                    continue;
                }
                break;
            case Mark::None: break;
            }

            if (ruby.isEmpty() || boxMode) {
                writeChar(ch, code);
                continue;
            }
            rubyBefore(pos - len);
            writeChar(ch, code);
            rubyAfter(ch, code, pos);
        }
        writeAnswers();
        // A box left open leaves its reading's font; the next question starts in the font
        // this one started in.
        if (canvas.fontHeight() != startHeight)
            canvas.setFontHeight(startHeight);
        canvas.finish();
        return columns;
    }

private:
    // The separator of the box opened just before pos, when the box is drawn turned: every
    // box with an answer on a reading test, one that asks for a reading on any sheet.
    std::optional<qsizetype> turnsAt(qsizetype pos) const
    {
        const std::optional<qsizetype> separator = answerSeparator(Text, pos);
        if (separator && !reading
            && !asksReading(QByteArrayView(Text.constData() + *separator, sjis::charLength(Text, *separator))))
            return std::nullopt;
        return separator;
    }

    // With run-on, something `extent` tall that would reach past the bottom starts a second
    // column, unless the first holds nothing yet or a ruby is being drawn under.
    void runOnIfPast(int extent)
    {
        if (!runOn || columns > 1 || boxMode || inRuby || y <= columnTop || qint64(y) + extent <= runOn->bottom)
            return;
        ++columns;
        x = clampToInt(qint64(x) - runOn->step);
        y = columnTop;
        readingBottom = INT_MIN;
    }

    // A box or reading that comes after a reading box in the column starts below it, not
    // beside it, as they would meet.
    void clearReading()
    {
        if (y < readingBottom)
            y = clampToInt(readingBottom);
    }

    // A key writes the answer where the guide lines would be: they are left out of a box with
    // an answer, which reads better and keeps a key page no dearer than its sheet.
    void openBox(QByteArrayView bracket, int code, int height, bool square, qsizetype inside)
    {
        clearReading();
        runOnIfPast(large ? std::max<qint64>(height, S / 8 + readingLength(inside)) : height);
        boxMode = true;
        const int cx = x + canvas.measure(bracket, code).first / 2;
        canvas.setPenWidth(2);
        canvas.rectangle(cx - S / 2, y, cx + S / 2, y + height);
        if (crossLines && !(kind == SheetKind::Key && answerSeparator(Text, inside))) {
            canvas.setPenWidth(1);
            canvas.setPenStyle(PenStyle::Dot);
            canvas.line(cx, y, cx, y + height);
            if (square)
                canvas.line(cx - S / 2, y + S / 2, cx + S / 2, y + S / 2);
            canvas.setPenStyle(PenStyle::Solid);
        } else if (crossLines) {
            // The pen and the point the guide lines leave, as on the test sheet.
            canvas.setPenWidth(1);
            if (square)
                canvas.moveTo(cx + S / 2, y + S / 2);
            else
                canvas.moveTo(cx, y + height);
        }
        boxCx = cx;
        boxTop = y;
        boxLength = height;
        savedX = x;
        savedY = y;
        x = cx + S / 2;
        y = clampToInt(qint64(y) + S / 8);
        savedHeight = canvas.fontHeight();
        canvas.setFontHeight(boxReadingHeight(S, canvas.fontHeight(), large));
    }

    // How far down the reading of a box opened just before pos runs, in the reading's font.
    qint64 readingLength(qsizetype pos)
    {
        const std::optional<qsizetype> separator = answerSeparator(Text, pos);
        qsizetype end = separator ? *separator : answerEnd(Text, pos);
        const int before = canvas.fontHeight();
        canvas.setFontHeight(boxReadingHeight(S, before, large));
        qint64 length = 0;
        forEachShown(Text, pos, end, [&](QByteArrayView ch, int code) { length += canvas.measure(ch, code).first; });
        canvas.setFontHeight(before);
        return length;
    }

    void closeBox(int advance)
    {
        // A large reading that runs on below its box keeps the next box and reading below it;
        // the characters between go on beside it.
        if (large && boxMode && qint64(y) > qint64(savedY) + advance)
            readingBottom = std::max<qint64>(readingBottom, qint64(y) + std::max(2, S / 8));
        canvas.setFontHeight(savedHeight);
        x = savedX;
        y = clampToInt(qint64(savedY) + advance);
        boxMode = false;
    }

    // On a reading sheet a box with an answer, and on any sheet a box that asks for a reading,
    // shows the answer as text, with a double side line (a ＜＞ side line is a single one) and
    // a box at its right to write the reading into: 0.6 of a writing box wide and 0.6 of one
    // high for each kana, as a child's hand needs. It runs on beside the text that follows,
    // which is not pushed apart.
    qsizetype turnBox(qsizetype readingFrom, qsizetype separator)
    {
        const qsizetype answerFrom = separator + sjis::charLength(Text, separator);
        const qsizetype answerTo = answerEnd(Text, answerFrom);
        clearReading();
        const int fontHeight = canvas.fontHeight();
        qint64 length = 0;
        int width = 0;
        forEachShown(Text, answerFrom, answerTo, [&](QByteArrayView ch, int code) {
            const auto [th, tw] = canvas.measure(ch, code);
            length += th;
            width = std::max(width, tw);
        });
        qint64 readingCount = 0;
        forEachShown(Text, readingFrom, separator, [&](QByteArrayView, int) { ++readingCount; });
        const int readingHeight = boxReadingHeight(S, fontHeight, large);
        length = std::max(length, readingCount * readingBox(S, fontHeight, large).perKana + 2);
        runOnIfPast(clampToInt(length));
        const int top = y;
        forEachShown(Text, answerFrom, answerTo, [&](QByteArrayView ch, int code) {
            const auto [th, tw] = canvas.measure(ch, code);
            savedX = x;
            savedY = y;
            const QPoint at = placeOf(ch, th, tw, x, y, true);
            canvas.textOut(at.x(), at.y(), ch, th, tw);
            y = clampToInt(qint64(y) + th);
        });
        const int textBottom = y;
        const int bottom = clampToInt(top + length);
        const int lineX = x + width;
        const ReadingBox box = readingBox(S, fontHeight, large);
        canvas.setPenWidth(std::max(1, S / 20));
        canvas.line(lineX, top, lineX, textBottom);
        canvas.line(lineX + box.lineGap, top, lineX + box.lineGap, textBottom);
        const int boxLeft = lineX + box.lineGap + box.gap;
        const int boxWidth = box.width;
        const int boxRight = boxLeft + boxWidth;
        canvas.setPenWidth(2);
        canvas.rectangle(boxLeft, top, boxRight, bottom);
        canvas.setPenWidth(1);
        readingBottom = qint64(bottom) + std::max(2, S / 8);
        if (kind == SheetKind::ReadingKey || kind == SheetKind::Key) {
            canvas.setTextColor(kKeyColor);
            writeCentred(canvas, Text, readingFrom, separator, (boxLeft + boxRight) / 2, top + 1, bottom - top - 2,
                         std::max(readingHeight, boxWidth * 4 / 5));
            canvas.setTextColor(qRgb(0, 0, 0));
        }
        qsizetype next = answerTo;
        if (next < Text.size())
            next += sjis::charLength(Text, next);  // the closing bracket
        return next;
    }

    // Below the device, a run of characters that are no markup draws nothing and only moves
    // the column on; walked here without the drawing path, a preview of a 100 MB line takes
    // a fraction of the time. A side line or a box needs the full path. A character that
    // came just before and moved the column down is below the device again, unasked.
    qsizetype skipBelow(qsizetype pos)
    {
        const auto *bytes = reinterpret_cast<const unsigned char *>(Text.constData());
        const qsizetype size = Text.size();
        // In locals for the walk, which may be millions of characters long.
        const qsizetype start = pos;
        int at = y;
        int before = savedY;
        int lastCode = -1;
        int lastHeight = 0;
        while (pos < size) {
            const qsizetype len = sjis::isLeadByte(bytes[pos]) && pos + 1 < size ? 2 : 1;
            const int code = len == 2 ? bytes[pos] << 8 | bytes[pos + 1] : bytes[pos];
            if (code != lastCode) {
                const QByteArrayView ch(Text.constData() + pos, len);
                // Outside a box a separator is written as any character is.
                const Mark mark = markOf(ch);
                if (mark != Mark::None && (boxMode || mark != Mark::AnswerSeparator))
                    break;
                const auto [th, tw] = canvas.measure(ch, code);
                if (!canvas.leftOutBelow(at, th, tw))
                    break;
                lastCode = th > 0 ? code : -1;
                lastHeight = th;
            }
            before = at;
            at = clampToInt(qint64(at) + lastHeight);
            pos += len;
        }
        if (pos != start && !boxMode) {
            savedX = x;
            savedY = before;
        }
        y = at;
        return pos;
    }

    // One character that shows, written where the column stands, which moves on past it.
    // Outside a box its place is kept for a closing bracket without an opening.
    void writeChar(QByteArrayView ch, int code)
    {
        const auto [th, tw] = canvas.measure(ch, code);
        // 、 and 。 sit two thirds of a character up: they hang at the end of the column, where
        // the rest of them fits, rather than start the next one alone.
        runOnIfPast(isCommaOrStop(ch) ? th - (2 * th) / 3 : th);
        const int atX = x;
        const int atY = y;
        if (!boxMode) {
            savedX = atX;
            savedY = atY;
        }
        const QPoint at = placeOf(ch, th, tw, atX, atY, !boxMode);
        canvas.textOut(at.x(), at.y(), ch, th, tw);
        y = clampToInt(qint64(atY) + th);
        if (!boxMode && sideLine) {
            canvas.setPenWidth(3);
            canvas.line(atX + tw, atY, atX + tw, atY + th);
            canvas.setPenWidth(1);
        }
    }

    void rubyBefore(qsizetype charStart)
    {
        if (inRuby || boxMode)
            return;
        // Rubies the column went past unseen: inside boxes, or below the device.
        while (rubyIndex < ruby.size() && ruby[rubyIndex].from + rubyShift < charStart)
            ++rubyIndex;
        if (rubyIndex < ruby.size() && ruby[rubyIndex].from + rubyShift == charStart) {
            clearReading();
            inRuby = true;
            rubyLeft = x;
            rubyTop = y;
            rubyWidth = 0;
        }
    }
    void rubyAfter(QByteArrayView ch, int code, qsizetype charEnd)
    {
        if (!inRuby)
            return;
        rubyWidth = std::max(rubyWidth, canvas.measure(ch, code).second);
        const Ruby &r = ruby[rubyIndex];
        if (charEnd < r.to + rubyShift)
            return;
        // Clear of a side line, at the size of a box's reading, shrunk to the characters' length.
        const int readingHeight = std::abs(canvas.fontHeight() * 4 / 9);
        const int cx = rubyLeft + rubyWidth + (sideLine ? 3 : 1) + readingHeight / 2;
        writeCentred(canvas, r.reading, 0, r.reading.size(), cx, rubyTop, y - rubyTop, readingHeight);
        inRuby = false;
        ++rubyIndex;
    }


    // An answer in a box, after its separator: neither drawn nor measured on a test sheet,
    // which comes out as without it; a key keeps it to write once the column is drawn.
    qsizetype keepAnswer(qsizetype pos)
    {
        const qsizetype end = answerEnd(Text, pos);
        if (kind == SheetKind::Key) {
            // Clear of the outline: a single character gets 80% of the cell.
            const int pad = S / 10;
            if (canvas.farBelow(boxTop + pad, S))
                answersBelow = true;
            else
                answers.append({pos, end, boxCx, boxTop + pad, boxLength - 2 * pad, S * 4 / 5});
        }
        return end;
    }

    // The answers of a key go in after the rest of the column, in one change of colour: a PDF
    // writes the whole pen again at every change.
    void writeAnswers()
    {
        if (answers.isEmpty() && !answersBelow)
            return;
        canvas.setTextColor(kKeyColor);
        if (faces)
            canvas.setFontName(faces->answers);
        for (const Answer &a : answers)
            writeCentred(canvas, Text, a.from, a.to, a.cx, a.top, a.length, a.most);
        if (faces)
            canvas.setFontName(faces->column);
        canvas.setTextColor(qRgb(0, 0, 0));
    }

    Column canvas;
    const QByteArray &Text;
    const int S;
    const int L;  // S × 2.4, rounded; exact in integers
    const bool crossLines;
    const SheetKind kind;
    const AnswerFaces *faces;
    const bool reading;
    // Whether a box may be turned: any on a reading test, else only one whose separator is ＝
    // or =, which a line without them has none of. Looked for at the first box: a long line
    // without boxes is not searched at every drawing.
    std::optional<bool> turns;
    bool mayTurn()
    {
        if (!turns)
            turns = reading || Text.contains('=') || Text.contains("\x81\x81");
        return *turns;
    }
    const QList<Ruby> &ruby;
    const qsizetype rubyShift;
    int x;
    int y;
    bool boxMode = false;
    bool sideLine = false;
    // A closing bracket before any opening goes back to where the call started, in the
    // height it started with.
    int savedX;
    int savedY;
    int savedHeight;
    const int startHeight;
    // The box now open, for its answer: its centre line, top and height.
    int boxCx = 0;
    int boxTop = 0;
    int boxLength = 0;
    // The bottom of the last reading box, with a little room; the column's start before any.
    qint64 readingBottom = INT_MIN;
    // A key's answers, written once the column is drawn: the text and the span of the box.
    struct Answer {
        qsizetype from, to;
        int cx, top, length, most;
    };
    QVarLengthArray<Answer, 8> answers;
    // Answers below the device draw nothing and are not kept: a line of millions of boxes
    // would keep them all. The change of colour around them is still made.
    bool answersBelow = false;
    // The ruby now being drawn under: where its characters started and how wide they are.
    qsizetype rubyIndex = 0;
    bool inRuby = false;
    int rubyLeft = 0, rubyTop = 0, rubyWidth = 0;
    const std::optional<RunOn> runOn;
    const bool large = runOn && runOn->largeReadings;
    const int columnTop;
    int columns = 1;
};

int drawColumn(Canvas &target, int X, int Y, int CellSize, QByteArrayView number, const QByteArray &Text,
               bool crossLines, SheetKind kind, const QList<Ruby> &ruby, qsizetype rubyShift, const AnswerFaces *faces,
               std::optional<RunOn> runOn = std::nullopt)
{
    return ColumnWalker(target, X, Y, CellSize, Text, crossLines, kind, ruby, rubyShift, faces, runOn).draw(number);
}

} // namespace

int boxReadingHeight(int CellSize, int fontHeight, bool largeReadings)
{
    const int today = fontHeight * 4 / 9;
    if (!largeReadings)
        return today;
    return std::max(today, (9 * CellSize + 19) / 20);
}

int readingBoxReach(int CellSize, int fontHeight, int textWidth, bool largeReadings)
{
    const ReadingBox box = readingBox(CellSize, fontHeight, largeReadings);
    return textWidth + box.lineGap + box.gap + box.width;
}

void Tate(Canvas &canvas, int X, int Y, int CellSize, const QByteArray &Text, bool crossLines, SheetKind kind,
          const QList<Ruby> &ruby, const AnswerFaces *faces)
{
    drawColumn(canvas, X, Y, CellSize, {}, Text, crossLines, kind, ruby, 0, faces);
}

int Tate(Canvas &canvas, int X, int Y, int CellSize, QByteArrayView number, const QByteArray &Text,
         bool crossLines, SheetKind kind, const QList<Ruby> &ruby, const AnswerFaces *faces, std::optional<RunOn> runOn)
{
    // One whole character: a lone lead byte would take the line's first byte as its trail.
    const bool oneCharacter
        = !number.isEmpty() && number.size() == (sjis::isLeadByte(static_cast<unsigned char>(number[0])) ? 2 : 1);
    if (oneCharacter && markOf(number) == Mark::None)
        return drawColumn(canvas, X, Y, CellSize, number, Text, crossLines, kind, ruby, 0, faces, runOn);
    return drawColumn(canvas, X, Y, CellSize, {}, number.toByteArray() + Text, crossLines, kind, ruby, number.size(),
                      faces, runOn);
}

} // namespace pelimo

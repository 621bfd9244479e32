// What the sheet fuzz targets share: a canvas that keeps every text it is given, the text a
// line of markup should draw, and the offscreen application the QPainter canvas needs.
#pragma once

#include "core/paintercanvas.h"
#include "core/sjis.h"
#include "sheet/markup.h"
#include "sheet/tate.h"
#include "tests/support/recordingcanvas.h"

#include <QGuiApplication>
#include <QList>
#include <QRect>
#include <QString>

#include <optional>

namespace pelimo::fuzz {

// One text as drawn: where, what, and the cell it covers by the canvas's own measure.
struct DrawnText {
    int x, y;
    QByteArray text;
    QRect cell;
    bool operator==(const DrawnText &o) const { return x == o.x && y == o.y && text == o.text; }
};

// Either canvas, keeping each text drawn. With `area` set, that is the visible area it
// tells the drawing, in place of its own.
template <class Base>
class TextKeepingCanvas : public Base {
public:
    using Base::Base;
    void textOut(int x, int y, const QByteArray &text) override
    {
        keep(x, y, text);
        Base::textOut(x, y, text);
    }
    // A turned character is drawn text too, in the same cell.
    void textOutTurned(int x, int y, const QByteArray &text) override
    {
        keep(x, y, text);
        Base::textOutTurned(x, y, text);
    }
    QRect visibleArea() const override { return area ? *area : Base::visibleArea(); }

    QList<QByteArray> texts;
    QList<DrawnText> drawn;
    std::optional<QRect> area;

private:
    void keep(int x, int y, const QByteArray &text)
    {
        texts.append(text);
        drawn.append({x, y, text, QRect(x, y, Base::textWidth(text), Base::textHeight(text))});
    }
};

// A drawing that may leave out what cannot show, against the full drawing of the same: it
// draws texts of the full drawing only, in the same order, and every one whose cell
// reaches into the visible area. Returns what is wrong, or nothing.
inline QString checkLeftOut(const QList<DrawnText> &full, const QList<DrawnText> &partial, const QRect &area)
{
    qsizetype j = 0;
    for (const DrawnText &d : full) {
        if (j < partial.size() && partial[j] == d)
            ++j;
        else if (d.cell.intersects(area) || (d.cell.isEmpty() && area.contains(d.x, d.y)))
            return QStringLiteral("text at %1,%2 left out though it shows").arg(d.x).arg(d.y);
    }
    if (j < partial.size())
        return QStringLiteral("text at %1,%2 drawn that the full drawing has not there")
            .arg(partial[j].x).arg(partial[j].y);
    return QString();
}

// The characters one line of vertical text shows on a sheet of the given kind, one entry
// each: the brackets of writing boxes and the side line marks draw nothing, "ー" is drawn
// as "｜". A box's answer (after ： or : up to its closing bracket) shows on a key in the
// box, after the rest of the line; on a reading sheet a box whose answer shows anything becomes that answer, and on its
// key the reading follows. A box whose separator is ＝ or = does so on every sheet, its key
// as a reading key.
inline QList<QByteArray> shownCharacters(const QByteArray &text, SheetKind kind = SheetKind::Test)
{
    struct Char {
        QByteArray bytes;
        Mark mark;
    };
    QList<Char> chars;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = sjis::isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
        const QByteArray ch = text.mid(i, pair ? 2 : 1);
        i += ch.size();
        chars.append({ch, markOf(ch)});
    }
    auto isOpen = [](Mark m) { return m == Mark::OpenSingle || m == Mark::OpenLong; };
    auto isClose = [](Mark m) { return m == Mark::CloseSingle || m == Mark::CloseLong; };
    // Characters from..to as text: no markup, ー upright.
    auto shown = [&](qsizetype from, qsizetype to) {
        QList<QByteArray> out;
        for (qsizetype k = from; k < to; ++k) {
            const Mark m = chars[k].mark;
            if (isOpen(m) || isClose(m) || m == Mark::SideOn || m == Mark::SideOff)
                continue;
            out.append(m == Mark::LongVowel ? QByteArray("\x81\x62") : chars[k].bytes);
        }
        return out;
    };
    auto answerEnd = [&](qsizetype k) {
        while (k < chars.size() && !isClose(chars[k].mark))
            ++k;
        return k;
    };
    const bool reading = kind == SheetKind::Reading || kind == SheetKind::ReadingKey;
    QList<QByteArray> out;
    QList<QByteArray> answers;  // a key's, written once the rest of the line is
    bool box = false;
    for (qsizetype k = 0; k < chars.size(); ++k) {
        const Mark m = chars[k].mark;
        if (!box && isOpen(m)) {
            qsizetype sep = k + 1;
            while (sep < chars.size() && !isOpen(chars[sep].mark) && !isClose(chars[sep].mark)
                   && chars[sep].mark != Mark::AnswerSeparator)
                ++sep;
            // A reading test turns every box with an answer, any sheet one that asks for a reading.
            if (sep < chars.size() && chars[sep].mark == Mark::AnswerSeparator
                && (reading || asksReading(chars[sep].bytes))) {
                const qsizetype end = answerEnd(sep + 1);
                const QList<QByteArray> answer = shown(sep + 1, end);
                if (!answer.isEmpty()) {
                    out += answer;
                    if (kind == SheetKind::ReadingKey || kind == SheetKind::Key)
                        out += shown(k + 1, sep);
                    k = end;  // its closing bracket, if any
                    continue;
                }
            }
        }
        if (box && m == Mark::AnswerSeparator) {
            const qsizetype end = answerEnd(k + 1);
            if (kind == SheetKind::Key)
                answers += shown(k + 1, end);
            k = end - 1;
            continue;
        }
        if (isOpen(m))
            box = true;
        else if (isClose(m))
            box = false;
        out += shown(k, k + 1);
    }
    return out + answers;
}

// The QPainter canvas needs a GUI application; the offscreen platform needs no display.
inline void startOffscreenApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "pelimo-fuzz";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

} // namespace pelimo::fuzz

// Each sheet target is a program of its own, so this header can give them their start-up.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
#ifdef PELIMO_FUZZ_PAINTER
    pelimo::fuzz::startOffscreenApplication();
#endif
    return 0;
}

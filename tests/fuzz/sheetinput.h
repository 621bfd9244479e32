// What the sheet fuzz targets share: a canvas that keeps every text it is given, the text a
// line of markup should draw, and the offscreen application the QPainter canvas needs.
#pragma once

#include "core/paintercanvas.h"
#include "core/sjis.h"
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
        texts.append(text);
        drawn.append({x, y, text, QRect(x, y, Base::textWidth(text), Base::textHeight(text))});
        Base::textOut(x, y, text);
    }
    QRect visibleArea() const override { return area ? *area : Base::visibleArea(); }

    QList<QByteArray> texts;
    QList<DrawnText> drawn;
    std::optional<QRect> area;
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

// The characters one line of vertical text shows, one entry each: the brackets of writing
// boxes and the side line marks draw nothing, and "ー" is drawn as "｜".
inline QList<QByteArray> shownCharacters(const QByteArray &text)
{
    static const QList<QByteArray> marks = {
        "\x81\x75", "\x81\x76", "\x81\x69", "\x81\x6A", "\x81\x83", "\x81\x84",  // 「」（）＜＞
        "\xA2", "\xA3", "(", ")", "<", ">",                                      // ｢｣()<>
    };
    QList<QByteArray> out;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = sjis::isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size();
        const QByteArray ch = text.mid(i, pair ? 2 : 1);
        i += ch.size();
        if (marks.contains(ch))
            continue;
        out.append(ch == "\x81\x5B" ? QByteArray("\x81\x62") : ch);
    }
    return out;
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

// One line of vertical text from arbitrary bytes, on the recording canvas or, built with
// PELIMO_FUZZ_PAINTER, on the QPainter canvas over a small image. The full drawing must show
// exactly the characters of the line less its markup, one character a call; a drawing that
// leaves out what lies outside the visible area must still draw all that reaches into it
// and end with the canvas as the full drawing leaves it.
//
// Input: X (2 bytes), Y (2), cell size (2), font height (2), cross lines and kind of sheet
// (1; lines drawn when a multiple of 3, the kind the quotient by 3 modulo 4), visible area x, y, width, height (2 each; the painter canvas uses its
// image instead), length of the font name (1), the font name, then the text.
#include "fuzzcheck.h"
#include "sheetinput.h"

#include "sheet/tate.h"

#include <QImage>
#include <QPainter>

using namespace pelimo;
using namespace pelimo::fuzz;

namespace {

struct Line {
    QByteArray face;
    int fontHeight, x, y, cell;
    QByteArray text;
    bool crossLines;
    SheetKind kind;

    void draw(Canvas &canvas) const
    {
        canvas.setFontName(face);
        canvas.setFontHeight(fontHeight);
        Tate(canvas, x, y, cell, text, crossLines, kind);
    }
};

template <class Canvas>
void check(const Canvas &full, const Canvas &partial, const Line &line)
{
    const QList<QByteArray> expected = shownCharacters(line.text, line.kind);
    FUZZ_CHECK(full.texts == expected, "text" << shown(line.text) << "drew" << full.texts.size()
                                              << "characters, expected" << expected.size());
    const QString wrong = checkLeftOut(full.drawn, partial.drawn, partial.visibleArea());
    FUZZ_CHECK(wrong.isEmpty(), wrong << "in" << shown(line.text) << "within" << partial.visibleArea());
    FUZZ_CHECK(partial.fontHeight() == full.fontHeight(), "font height" << partial.fontHeight() << "not"
                                                                       << full.fontHeight());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    InputReader in(data, size);
    Line line;
    line.x = in.i16();
    line.y = in.i16();
    // Cells and fonts as large as a sheet scaled to a 2400 dpi page, and no larger.
    line.cell = in.u16() % 2048;
    line.fontHeight = in.u16() % 2048;
    const int flags = in.byte();
    line.crossLines = flags % 3 == 0;
    line.kind = SheetKind(flags / 3 % 4);
    const int ax = in.i16(), ay = in.i16(), aw = in.u16() % 4096, ah = in.u16() % 4096;
    line.face = in.bytes(in.byte() % 32);
    line.text = in.rest();

#ifdef PELIMO_FUZZ_PAINTER
    Q_UNUSED(ax) Q_UNUSED(ay) Q_UNUSED(aw) Q_UNUSED(ah)
    // Glyphs far larger than the image cost time and show nothing new.
    line.fontHeight %= 256;
    line.x %= 512;
    line.y %= 512;
    line.cell %= 256;
    QImage fullImage(96, 96, QImage::Format_RGB32), image(96, 96, QImage::Format_RGB32);
    fullImage.fill(Qt::gray);
    image.fill(Qt::gray);
    QPainter fullPainter(&fullImage), painter(&image);
    TextKeepingCanvas<PainterCanvas> full(fullPainter), partial(painter);
    full.area = Canvas::unlimitedArea();
    line.draw(full);
    line.draw(partial);
    check(full, partial, line);
#else
    TextKeepingCanvas<RecordingCanvas> full, partial;
    partial.area = QRect(ax, ay, aw, ah);
    line.draw(full);
    line.draw(partial);
    check(full, partial, line);
    FUZZ_CHECK(partial.state() == full.state(), "ends as" << partial.state() << "not" << full.state());
#endif
    return 0;
}

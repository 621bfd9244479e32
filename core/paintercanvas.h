// The canvas on a QPainter: serves every real device (widget, printer, PDF, image, SVG).
// Drawing happens in the painter's device pixels; no transform is set, so pen widths are
// device pixels at every scale of the sheet.
#pragma once

#include "core/canvas.h"

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QTransform>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QRect>

#include <memory>

class QPainter;

namespace pelimo {

class PainterCanvas : public Canvas {
public:
    explicit PainterCanvas(QPainter &painter, QRgb textColor = qRgb(0, 0, 0));
    ~PainterCanvas() override;

    void setPenColor(QRgb color) override;
    void setPenWidth(int width) override;
    void setPenStyle(PenStyle style) override;
    void setBrushColor(QRgb color) override;
    void setBrushStyle(BrushStyle style) override;
    void setFontName(const QByteArray &face) override;
    void setFontHeight(int height) override;
    void setTextColor(QRgb color) override;
    int fontHeight() const override { return m_state.fontHeight; }
    int textWidth(const QByteArray &text) override;
    int textHeight(const QByteArray &text) override;
    void textOut(int x, int y, const QByteArray &text) override;
    void textOutTurned(int x, int y, const QByteArray &text) override;
    void rectangle(int x1, int y1, int x2, int y2) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;
    // The device's area, within the painter's clip when one is set.
    QRect visibleArea() const override;

    // A new page of a multi-page device: the settings go back to those of a fresh device
    // context (text in the colour the canvas was made with), while the fonts built so far
    // are kept.
    void startPage();

    struct FontEntry;

protected:
    // What every call comes down to, in device pixels: a filled area, a line in the pen of
    // state(), glyphs placed by `place` (identity, or turned text's turn), a string laid out
    // as drawText lays it out. A canvas that writes a device of its own takes them here.
    virtual void fillArea(const QRect &area, QRgb color);
    virtual void strokeLine(QPointF from, QPointF to);
    virtual void drawGlyphs(const QTransform &place, QPointF origin, const QGlyphRun &run, const QByteArray &text);
    virtual void drawString(const QTransform &place, QPointF origin, const QString &text);
    const CanvasState &state() const { return m_state; }
    QRgb textColor() const { return m_textColor; }
    QPaintDevice *device() const { return m_painter.device(); }

public:
    // The fonts kept for the whole run are the last ones used, up to this many: a teacher's
    // few faces at a sheet's few heights, on a few devices, for each thread. A canvas keeps what it draws with.
    static constexpr int kMaxFonts = 64;
    static qsizetype fontsKept();
    // A thread's fonts are its own (each thread prepares its glyphs); one that ends drops them.
    static void dropThreadFonts();

private:
    FontEntry &font();
    void applyShapeState();
    void applyTextState(const FontEntry &entry);
    void drawText(FontEntry &entry, const QTransform &place, QPointF origin, const QByteArray &text);

    QPainter &m_painter;
    const QRgb m_startTextColor;
    QRgb m_textColor;
    CanvasState m_state;
    int m_x = 0;
    int m_y = 0;

    // Fonts, their metrics and the glyphs of each character are built once per face, height
    // and resolution for the whole run (every repaint has a canvas of its own), not per
    // character. Raster and PDF paint engines draw the prepared glyphs (a PDF keeps them as
    // text, in its embedded font); the others, SVG among them, are given strings to lay out.
    int m_dpi = 0;
    bool m_drawGlyphs = false;
    std::shared_ptr<FontEntry> m_current;
    std::shared_ptr<const FontEntry> m_painterFont;
    bool m_painterHoldsShapeState = false;
    bool m_painterHoldsTextPen = false;
};

// A canvas to measure text on, with the fonts and metrics of the preview's 96 dpi, for layout
// code that must know how far a column reaches before anything is drawn.
class MeasuringCanvas {
public:
    MeasuringCanvas() : m_image(1, 1, QImage::Format_RGB32), m_painter(&m_image), m_canvas(m_painter) {}
    Canvas &canvas() { return m_canvas; }

private:
    QImage m_image;
    QPainter m_painter;
    PainterCanvas m_canvas;
};

} // namespace pelimo

// The drawing surface that the sheet is drawn on. It has exactly the operations the sheet
// needs, with the semantics of a classic GDI device context: integer device pixels, a pen
// for outlines and lines, a brush for fills, a font chosen by face name and cell height,
// and a current point for move-to/line-to. Text is Shift_JIS bytes, one character a call.
#pragma once

#include <QByteArray>
#include <QRect>
#include <QRgb>
#include <climits>

namespace pelimo {

enum class PenStyle { Solid, Dot };
enum class BrushStyle { Solid, Clear };

// The pen, brush and font a canvas starts with, as a new device context has them.
struct CanvasState {
    QRgb penColor = qRgb(0, 0, 0);
    int penWidth = 1;
    PenStyle penStyle = PenStyle::Solid;
    QRgb brushColor = qRgb(255, 255, 255);
    BrushStyle brushStyle = BrushStyle::Solid;
    QByteArray fontName = "System";
    int fontHeight = 13;
    QRgb textColor = qRgb(0, 0, 0);
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void setPenColor(QRgb color) = 0;
    // Width in device pixels, whatever the scale of the drawing.
    virtual void setPenWidth(int width) = 0;
    virtual void setPenStyle(PenStyle style) = 0;

    virtual void setBrushColor(QRgb color) = 0;
    virtual void setBrushStyle(BrushStyle style) = 0;

    // Face name in Shift_JIS, e.g. "ＭＳ 明朝"; a face that is not installed is replaced.
    virtual void setFontName(const QByteArray &face) = 0;
    // A positive height is the cell height in device pixels.
    virtual void setFontHeight(int height) = 0;
    virtual int fontHeight() const = 0;

    virtual int textWidth(const QByteArray &text) = 0;
    virtual int textHeight(const QByteArray &text) = 0;
    // The colour textOut draws in; the pen colour is for lines and outlines only. A canvas
    // that only measures may ignore it.
    virtual void setTextColor(QRgb) {}
    // Draws text with the top-left corner of its cell at (x, y), with no background.
    virtual void textOut(int x, int y, const QByteArray &text) = 0;
    // Draws one character turned a quarter clockwise in the cell textOut gives it at (x, y),
    // textWidth wide and textHeight high: the middle of its em square on the middle of the
    // cell, as vertical text sets its brackets and dashes. The cell, and so the measuring,
    // stays as it is. A canvas that cannot turn text draws it upright.
    virtual void textOutTurned(int x, int y, const QByteArray &text) { textOut(x, y, text); }

    // Outlined with the pen and filled with the brush; covers x1..x2-1 and y1..y2-1.
    virtual void rectangle(int x1, int y1, int x2, int y2) = 0;
    virtual void moveTo(int x, int y) = 0;
    // A line from the current point up to, not including, (x, y), which becomes current.
    virtual void lineTo(int x, int y) = 0;

    // The part of the device where drawing can show, in device pixels. Drawing that lies
    // wholly outside it may be left out, as long as the canvas ends in the same state.
    virtual QRect visibleArea() const { return unlimitedArea(); }

    static constexpr QRect unlimitedArea() { return QRect(QPoint(INT_MIN / 2, INT_MIN / 2), QPoint(INT_MAX / 2, INT_MAX / 2)); }
};

} // namespace pelimo

// A canvas that draws nothing and writes each drawing call as one compact line of text with
// the settings it is drawn with, so that tests of the sheet compare what was drawn as a diff
// of lines and the order in which the settings were made does not matter:
//
//   rect 93,20 121,48; pen #000000 w2 solid; brush #ffffff clear
//   line 107,20 107,48; pen #000000 w1 dot      a line from the current point
//   text 121,23 が; font System 6
//   text 121,23 山; font System 22; color #c80000  text in any colour but black
//   turn 100,20 『; font System 14              text turned a quarter clockwise in its cell
//
// Measurements come from a simple model: every character is as high as the font height, a
// two-byte character as wide as that and a one-byte character half as wide.
#pragma once

#include "core/canvas.h"

#include <QPoint>
#include <QSize>
#include <QStringList>
#include <functional>

namespace pelimo {

class RecordingCanvas : public Canvas {
public:
    // Size (width, height) of one character in a font of the given height.
    using Metrics = std::function<QSize(const QByteArray &character, int fontHeight)>;

    RecordingCanvas();
    explicit RecordingCanvas(Metrics metrics);

    void setPenColor(QRgb color) override { m_state.penColor = color; }
    void setPenWidth(int width) override { m_state.penWidth = width; }
    void setPenStyle(PenStyle style) override { m_state.penStyle = style; }
    void setBrushColor(QRgb color) override { m_state.brushColor = color; }
    void setBrushStyle(BrushStyle style) override { m_state.brushStyle = style; }
    void setFontName(const QByteArray &face) override { m_state.fontName = face; }
    void setFontHeight(int height) override { m_state.fontHeight = height; }
    void setTextColor(QRgb color) override { m_state.textColor = color; }
    int fontHeight() const override { return m_state.fontHeight; }
    int textWidth(const QByteArray &text) override;
    int textHeight(const QByteArray &text) override;
    void textOut(int x, int y, const QByteArray &text) override;
    void textOutTurned(int x, int y, const QByteArray &text) override;
    void rectangle(int x1, int y1, int x2, int y2) override;
    void moveTo(int x, int y) override { m_at = QPoint(x, y); }
    void lineTo(int x, int y) override;

    // Unlimited unless a test sets an area, so that every call is recorded.
    QRect visibleArea() const override { return m_visibleArea; }
    void setVisibleArea(const QRect &area) { m_visibleArea = area; }

    const QStringList &lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

    // The settings as they stand, as one line: "pen #rrggbb w1 solid; brush #rrggbb clear;
    // font <face> 14; at 0,0", with "; color #rrggbb" before "; at" when text is not black.
    QString state() const;
    QPoint currentPoint() const { return m_at; }

    static QSize defaultMetrics(const QByteArray &character, int fontHeight);

private:
    QSize measure(const QByteArray &text) const;
    QString pen() const;
    QString brush() const;
    QString font() const;

    Metrics m_metrics;
    QRect m_visibleArea = unlimitedArea();
    QStringList m_lines;
    CanvasState m_state;
    QPoint m_at;
};

// Text as the recorder writes it: readable Unicode, or \xNN for bytes that are not text.
QString printableText(const QByteArray &bytes);

} // namespace pelimo

// A canvas that draws nothing and writes each drawing or state call as one compact line of
// text, so that tests of the sheet compare what was drawn as a diff of lines. Measurements
// come from a simple model: every character is as high as the font height, a two-byte
// character as wide as that and a one-byte character half as wide.
#pragma once

#include "core/canvas.h"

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

    void setPenColor(QRgb color) override;
    void setPenWidth(int width) override;
    void setPenStyle(PenStyle style) override;
    void setBrushColor(QRgb color) override;
    void setBrushStyle(BrushStyle style) override;
    void setFontName(const QByteArray &face) override;
    void setFontHeight(int height) override;
    int fontHeight() const override { return m_fontHeight; }
    int textWidth(const QByteArray &text) override;
    int textHeight(const QByteArray &text) override;
    void textOut(int x, int y, const QByteArray &text) override;
    void rectangle(int x1, int y1, int x2, int y2) override;
    void moveTo(int x, int y) override;
    void lineTo(int x, int y) override;

    // Unlimited unless a test sets an area, so that every call is recorded.
    QRect visibleArea() const override { return m_visibleArea; }
    void setVisibleArea(const QRect &area) { m_visibleArea = area; }

    const QStringList &lines() const { return m_lines; }
    void clear() { m_lines.clear(); }

    // The settings as they stand, as one line: "pen #rrggbb w1 solid; brush #rrggbb clear;
    // font <face> 14; at 0,0".
    QString state() const;

    static QSize defaultMetrics(const QByteArray &character, int fontHeight);

private:
    QSize measure(const QByteArray &text) const;

    Metrics m_metrics;
    QRect m_visibleArea = unlimitedArea();
    QStringList m_lines;
    QRgb m_penColor = qRgb(0, 0, 0);
    int m_penWidth = 1;
    PenStyle m_penStyle = PenStyle::Solid;
    QRgb m_brushColor = qRgb(255, 255, 255);
    BrushStyle m_brushStyle = BrushStyle::Solid;
    QByteArray m_fontName = "System";
    int m_fontHeight = 13;
    int m_x = 0;
    int m_y = 0;
};

// Text as the recorder writes it: readable Unicode, or \xNN for bytes that are not text.
QString printableText(const QByteArray &bytes);

} // namespace pelimo

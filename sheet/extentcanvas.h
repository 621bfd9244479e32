// A canvas that draws nothing and keeps how far down a column reaches, for code that must
// know whether a question fits the room it is given.
#pragma once

#include "core/canvas.h"

#include <QRect>
#include <algorithm>
#include <climits>

namespace pelimo {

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
    int reach() const { return m_reach; }
    // How far left and right the drawing reaches.
    int left() const { return m_left; }
    int right() const { return m_right; }

    void reset()
    {
        m_reach = INT_MIN;
        m_left = INT_MAX;
        m_right = INT_MIN;
    }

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
    void textOut(int x, int y, const QByteArray &text) override
    {
        reach(y + m_fonts.textHeight(text));
        m_left = std::min(m_left, x);
        m_right = std::max(m_right, x + m_fonts.textWidth(text));
    }
    void rectangle(int x1, int y1, int x2, int y2) override
    {
        reach(std::max(y1, y2));
        m_left = std::min({m_left, x1, x2});
        m_right = std::max({m_right, x1, x2});
    }
    void moveTo(int, int) override {}
    void lineTo(int x, int y) override
    {
        reach(y);
        m_left = std::min(m_left, x);
        m_right = std::max(m_right, x);
    }

private:
    void reach(int y) { m_reach = std::max(m_reach, y); }

    Canvas &m_fonts;
    const int m_bottom;
    const int m_band;
    int m_reach = INT_MIN;
    int m_left = INT_MAX;
    int m_right = INT_MIN;
};

} // namespace pelimo

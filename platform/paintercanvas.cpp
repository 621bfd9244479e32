#include "platform/paintercanvas.h"

#include "platform/fontmap.h"
#include "platform/sjis.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <cmath>

namespace pelimo {

struct PainterCanvas::FontEntry {
    QFont font;
    int cellHeight = 0;  // what textHeight reports
    qreal baseline = 0;  // from the top of the cell
    QFontMetricsF metrics{QFont()};
    QHash<QByteArray, int> widths;
};

namespace {

// Ascent and descent of a face per pixel of its size: a cell of height h holds a font whose
// ascent plus descent is h, as a positive height means on the classic device contexts.
struct FaceProportions {
    qreal cellPerPixel = 1.0;
    qreal ascentPerCell = 0.88;
};

FaceProportions proportionsOf(const QFont &font)
{
    static QHash<QString, FaceProportions> cache;
    const QString key = font.families().join(u'|');
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    QFont reference(font);
    reference.setPixelSize(1000);
    QFontMetricsF m(reference);
    FaceProportions p;
    const qreal cell = m.ascent() + m.descent();
    if (cell > 0) {
        p.cellPerPixel = cell / 1000.0;
        p.ascentPerCell = m.ascent() / cell;
    }
    cache.insert(key, p);
    return p;
}

} // namespace

PainterCanvas::PainterCanvas(QPainter &painter, QRgb textColor)
    : m_painter(painter), m_textColor(textColor)
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setBackgroundMode(Qt::TransparentMode);
}

PainterCanvas::~PainterCanvas() = default;

void PainterCanvas::startPage()
{
    m_penColor = qRgb(0, 0, 0);
    m_penWidth = 1;
    m_penStyle = PenStyle::Solid;
    m_brushColor = qRgb(255, 255, 255);
    m_brushStyle = BrushStyle::Solid;
    m_fontName = "System";
    m_fontHeight = 13;
    m_x = m_y = 0;
    m_current = nullptr;
    m_painterFont = nullptr;
    m_painterHoldsShapeState = false;
}

void PainterCanvas::setPenColor(QRgb color)
{
    m_penColor = color;
    m_painterHoldsShapeState = false;
}

void PainterCanvas::setPenWidth(int width)
{
    m_penWidth = width;
    m_painterHoldsShapeState = false;
}

void PainterCanvas::setPenStyle(PenStyle style)
{
    m_penStyle = style;
    m_painterHoldsShapeState = false;
}

void PainterCanvas::setBrushColor(QRgb color)
{
    m_brushColor = color;
    m_painterHoldsShapeState = false;
}

void PainterCanvas::setBrushStyle(BrushStyle style)
{
    m_brushStyle = style;
    m_painterHoldsShapeState = false;
}

void PainterCanvas::setFontName(const QByteArray &face)
{
    if (face != m_fontName) {
        m_fontName = face;
        m_current = nullptr;
    }
}

void PainterCanvas::setFontHeight(int height)
{
    if (height != m_fontHeight) {
        m_fontHeight = height;
        m_current = nullptr;
    }
}

PainterCanvas::FontEntry &PainterCanvas::font()
{
    if (m_current)
        return *m_current;
    std::shared_ptr<FontEntry> &slot = m_fonts[m_fontName][m_fontHeight];
    if (!slot) {
        slot = std::make_shared<FontEntry>();
        QFont f;
        f.setFamilies(familiesForFace(sjis::toUnicode(m_fontName)));
        f.setStyleStrategy(QFont::PreferOutline);
        const FaceProportions p = proportionsOf(f);
        // A positive height is the cell; a negative one the character (em) height, as on
        // the classic device contexts; zero picks a default size.
        int pixelSize;
        if (m_fontHeight > 0)
            pixelSize = qRound(m_fontHeight / p.cellPerPixel);
        else if (m_fontHeight < 0)
            pixelSize = -m_fontHeight;
        else
            pixelSize = 13;
        f.setPixelSize(std::max(1, pixelSize));
        slot->font = f;
        slot->metrics = QFontMetricsF(f, m_painter.device());
        slot->cellHeight = m_fontHeight > 0 ? m_fontHeight : qRound(slot->metrics.ascent() + slot->metrics.descent());
        slot->baseline = slot->cellHeight * p.ascentPerCell;
    }
    m_current = slot.get();
    return *m_current;
}

QFont PainterCanvas::currentFont()
{
    return font().font;
}

int PainterCanvas::textWidth(const QByteArray &text)
{
    FontEntry &entry = font();
    auto it = entry.widths.constFind(text);
    if (it != entry.widths.constEnd())
        return *it;
    const int width = qRound(entry.metrics.horizontalAdvance(sjis::toUnicode(text)));
    entry.widths.insert(text, width);
    return width;
}

int PainterCanvas::textHeight(const QByteArray &)
{
    return font().cellHeight;
}

void PainterCanvas::applyTextState(const FontEntry &entry)
{
    if (m_painterFont != &entry) {
        m_painter.setFont(entry.font);
        m_painterFont = &entry;
    }
    m_painter.setPen(QColor::fromRgb(m_textColor));
    m_painterHoldsShapeState = false;
}

void PainterCanvas::textOut(int x, int y, const QByteArray &text)
{
    const FontEntry &entry = font();
    applyTextState(entry);
    m_painter.drawText(QPointF(x, y + entry.baseline), sjis::toUnicode(text));
}

void PainterCanvas::applyShapeState()
{
    if (m_painterHoldsShapeState)
        return;
    QPen pen(QColor::fromRgb(m_penColor));
    pen.setWidth(std::max(1, m_penWidth));
    pen.setStyle(m_penStyle == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painterHoldsShapeState = true;
}

void PainterCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (x1 == x2 || y1 == y2)
        return;
    const int w = std::max(1, m_penWidth);
    const QRect area(x1, y1, x2 - x1, y2 - y1);
    const QColor pen = QColor::fromRgb(m_penColor);
    if (area.width() <= 2 * w || area.height() <= 2 * w) {
        // Too small for an inside: the outline covers it all.
        m_painter.fillRect(area, pen);
        return;
    }
    if (m_brushStyle == BrushStyle::Solid)
        m_painter.fillRect(area.adjusted(w, w, -w, -w), QColor::fromRgb(m_brushColor));
    // The outline is a band w pixels wide just inside the area, filled rather than stroked
    // so that every device puts it on exactly the same pixels.
    m_painter.fillRect(QRect(x1, y1, area.width(), w), pen);
    m_painter.fillRect(QRect(x1, y2 - w, area.width(), w), pen);
    m_painter.fillRect(QRect(x1, y1 + w, w, area.height() - 2 * w), pen);
    m_painter.fillRect(QRect(x2 - w, y1 + w, w, area.height() - 2 * w), pen);
}

void PainterCanvas::moveTo(int x, int y)
{
    m_x = x;
    m_y = y;
}

void PainterCanvas::lineTo(int x, int y)
{
    applyShapeState();
    // Along the middle of the pixel row or column, with flat caps, from the start pixel's
    // edge to the end pixel's edge: the end pixel is not drawn. A wide pen is centred on it.
    const qreal off = std::max(1, m_penWidth) % 2 ? 0.5 : 0.0;
    QPointF from(m_x + off, m_y + off), to(x + off, y + off);
    if (m_x == x) {
        from.setY(m_y);
        to.setY(y);
    } else if (m_y == y) {
        from.setX(m_x);
        to.setX(x);
    }
    m_painter.drawLine(from, to);
    m_x = x;
    m_y = y;
}

} // namespace pelimo

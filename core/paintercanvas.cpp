#include "core/paintercanvas.h"

#include "core/fontmap.h"
#include "core/sjis.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QMutex>
#include <QThread>
#include <QPaintEngine>
#include <QTextLayout>
#include <QPainter>
#include <QPen>
#include <cmath>

namespace pelimo {

// One character of a font: its width, and for raster and PDF devices what drawText would draw.
struct Glyph {
    int width = 0;
    bool measured = false;
    bool prepared = false;
    QList<QGlyphRun> runs;  // positioned with the baseline at y = 0
};

struct PainterCanvas::FontEntry {
    QFont font;
    int cellHeight = 0;  // what textHeight reports
    qreal baseline = 0;  // from the top of the cell
    QFontMetricsF metrics{QFont()};
    QHash<int, Glyph> glyphs;          // one character, by its Shift_JIS code
    QHash<QByteArray, int> widths;     // longer texts, up to kMaxWidths of them
    quint64 lastUse = 0;               // when a canvas last took it, for the cache
};

namespace {

// Ascent and descent of a face per pixel of its size: a cell of height h holds a font whose
// ascent plus descent is h, as a positive height means on the classic device contexts.
struct FaceProportions {
    qreal cellPerPixel = 1.0;
    qreal ascentPerCell = 0.88;
};

FaceProportions proportionsOf(const QFont &font, QHash<QString, FaceProportions> &cache)
{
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

// The Shift_JIS code of a text of exactly one character, or -1.
int charCode(const QByteArray &text)
{
    if (text.size() == 1)
        return static_cast<unsigned char>(text[0]);
    if (text.size() == 2 && sjis::isLeadByte(static_cast<unsigned char>(text[0])))
        return static_cast<unsigned char>(text[0]) << 8 | static_cast<unsigned char>(text[1]);
    return -1;
}

// A thread has fonts of its own: the glyph runs prepared from a font carry its engine, whose
// glyph caches one thread at a time may draw with.
struct FontKey {
    QByteArray face;
    int height;
    int dpi;
    Qt::HANDLE thread;
    bool operator==(const FontKey &) const = default;
};

size_t qHash(const FontKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.face, key.height, key.dpi, quintptr(key.thread));
}

// Kept for the whole run and never torn down: fonts must not outlive the application's
// font database, which goes before the destructors of statics run. The least recently used
// font of a thread goes when a new one would pass kMaxFonts for that thread.
struct FontCache {
    QHash<FontKey, std::shared_ptr<PainterCanvas::FontEntry>> fonts;
    QHash<QString, FaceProportions> proportions;
    quint64 uses = 0;
};

FontCache &fontCache()
{
    static auto *cache = new FontCache;
    return *cache;
}

// Widths of texts longer than a character (numbers, messages) kept a font: a sheet has a few.
constexpr qsizetype kMaxWidths = 1024;

QMutex &fontCacheMutex()
{
    static QMutex mutex;
    return mutex;
}

} // namespace

PainterCanvas::PainterCanvas(QPainter &painter, QRgb textColor)
    : m_painter(painter), m_startTextColor(textColor), m_textColor(textColor)
{
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setBackgroundMode(Qt::TransparentMode);
    QPaintDevice *device = m_painter.device();
    m_dpi = device ? device->logicalDpiY() : 96;
    m_drawGlyphs = m_painter.paintEngine() && (m_painter.paintEngine()->type() == QPaintEngine::Raster || m_painter.paintEngine()->type() == QPaintEngine::Pdf);
}

PainterCanvas::~PainterCanvas() = default;

void PainterCanvas::startPage()
{
    m_state = CanvasState();
    m_textColor = m_startTextColor;
    m_x = m_y = 0;
    m_current.reset();
    m_painterFont.reset();
    m_painterHoldsShapeState = false;
    m_painterHoldsTextPen = false;
}

void PainterCanvas::setPenColor(QRgb color)
{
    m_state.penColor = color;
    m_painterHoldsShapeState = false;
}

void PainterCanvas::setTextColor(QRgb color)
{
    if (color != m_textColor)
        m_painterHoldsTextPen = false;
    m_textColor = color;
}

void PainterCanvas::setPenWidth(int width)
{
    m_state.penWidth = width;
    m_painterHoldsShapeState = false;
}

void PainterCanvas::setPenStyle(PenStyle style)
{
    m_state.penStyle = style;
    m_painterHoldsShapeState = false;
}

void PainterCanvas::setBrushColor(QRgb color)
{
    m_state.brushColor = color;
    m_painterHoldsShapeState = false;
}

void PainterCanvas::setBrushStyle(BrushStyle style)
{
    m_state.brushStyle = style;
    m_painterHoldsShapeState = false;
}

void PainterCanvas::setFontName(const QByteArray &face)
{
    if (face != m_state.fontName) {
        m_state.fontName = face;
        m_current.reset();
    }
}

void PainterCanvas::setFontHeight(int height)
{
    if (height != m_state.fontHeight) {
        m_state.fontHeight = height;
        m_current.reset();
    }
}

PainterCanvas::FontEntry &PainterCanvas::font()
{
    if (m_current)
        return *m_current;
    QMutexLocker lock(&fontCacheMutex());
    FontCache &cache = fontCache();
    const FontKey key{m_state.fontName, m_state.fontHeight, m_dpi, QThread::currentThreadId()};
    std::shared_ptr<FontEntry> &slot = cache.fonts[key];
    if (!slot) {
        qsizetype ofThread = 0;
        auto oldest = cache.fonts.end();
        for (auto it = cache.fonts.begin(); it != cache.fonts.end(); ++it) {
            if (it.key().thread != key.thread || !it.value())
                continue;
            ++ofThread;
            if (oldest == cache.fonts.end() || it.value()->lastUse < oldest.value()->lastUse)
                oldest = it;
        }
        if (ofThread >= kMaxFonts)
            cache.fonts.erase(oldest);
        // Not make_shared: its tag is a variable of the whole process in the library.
        std::shared_ptr<FontEntry> entry(new FontEntry);
        QFont f;
        f.setFamilies(familiesForFace(sjis::toUnicode(m_state.fontName)));
        f.setStyleStrategy(QFont::PreferOutline);
        const FaceProportions p = proportionsOf(f, cache.proportions);
        // A positive height is the cell; a negative one the character (em) height, as on
        // the classic device contexts; zero picks a default size.
        int pixelSize;
        if (m_state.fontHeight > 0)
            pixelSize = qRound(m_state.fontHeight / p.cellPerPixel);
        else if (m_state.fontHeight < 0)
            pixelSize = -m_state.fontHeight;
        else
            pixelSize = 13;
        f.setPixelSize(std::max(1, pixelSize));
        entry->font = f;
        entry->metrics = QFontMetricsF(f, m_painter.device());
        entry->cellHeight = m_state.fontHeight > 0 ? m_state.fontHeight : qRound(entry->metrics.ascent() + entry->metrics.descent());
        entry->baseline = entry->cellHeight * p.ascentPerCell;
        // The slot itself may have moved when the oldest went.
        cache.fonts[key] = entry;
    }
    m_current = cache.fonts.value(key);
    m_current->lastUse = ++cache.uses;
    return *m_current;
}

qsizetype PainterCanvas::fontsKept()
{
    QMutexLocker lock(&fontCacheMutex());
    return fontCache().fonts.size();
}

void PainterCanvas::dropThreadFonts()
{
    QMutexLocker lock(&fontCacheMutex());
    const Qt::HANDLE thread = QThread::currentThreadId();
    fontCache().fonts.removeIf([&](const auto &it) { return it.key().thread == thread; });
}

int PainterCanvas::textWidth(const QByteArray &text)
{
    FontEntry &entry = font();
    QMutexLocker lock(&fontCacheMutex());
    const int code = charCode(text);
    if (code >= 0) {
        Glyph &glyph = entry.glyphs[code];
        if (!glyph.measured) {
            glyph.width = qRound(entry.metrics.horizontalAdvance(sjis::toUnicode(text)));
            glyph.measured = true;
        }
        return glyph.width;
    }
    auto it = entry.widths.constFind(text);
    if (it != entry.widths.constEnd())
        return *it;
    const int width = qRound(entry.metrics.horizontalAdvance(sjis::toUnicode(text)));
    if (entry.widths.size() >= kMaxWidths)
        entry.widths.clear();
    entry.widths.insert(text, width);
    return width;
}

int PainterCanvas::textHeight(const QByteArray &)
{
    return font().cellHeight;
}

void PainterCanvas::applyTextState(const FontEntry &entry)
{
    if (m_painterFont.get() != &entry) {
        m_painter.setFont(entry.font);
        m_painterFont = m_current;
    }
    if (!m_painterHoldsTextPen) {
        m_painter.setPen(QColor::fromRgb(m_textColor));
        m_painterHoldsTextPen = true;
        m_painterHoldsShapeState = false;
    }
}

void PainterCanvas::textOut(int x, int y, const QByteArray &text)
{
    FontEntry &entry = font();
    applyTextState(entry);
    drawText(entry, QTransform(), QPointF(x, y + entry.baseline), text);
}

void PainterCanvas::textOutTurned(int x, int y, const QByteArray &text)
{
    const int width = textWidth(text);
    FontEntry &entry = font();
    applyTextState(entry);
    // A Japanese face draws a full-width character on an em square from 0.88 em above the
    // baseline to 0.12 em below (OpenType's ideographic em box); that square's middle is
    // turned about and goes to the middle of the cell. The painter keeps font and pen.
    const qreal em = entry.font.pixelSize();
    QTransform turn;
    turn.translate(x + width / 2.0, y + entry.cellHeight / 2.0);
    turn.rotate(90);
    drawText(entry, turn, QPointF(-width / 2.0, 0.38 * em), text);
}

// Text with its baseline's left end at origin, in the font and pen the painter holds.
void PainterCanvas::drawText(FontEntry &entry, const QTransform &place, QPointF origin, const QByteArray &text)
{
    const int code = m_drawGlyphs ? charCode(text) : -1;
    if (code < 0) {
        drawString(place, origin, sjis::toUnicode(text));
        return;
    }
    std::unique_lock lock(fontCacheMutex());
    Glyph &glyph = entry.glyphs[code];
    if (!glyph.prepared) {
        // Laid out once as drawText lays it out, fallback faces included.
        QTextLayout layout(sjis::toUnicode(text), entry.font, m_painter.device());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        const qreal ascent = line.isValid() ? line.ascent() : 0;
        for (QGlyphRun run : layout.glyphRuns()) {
            QList<QPointF> positions = run.positions();
            for (QPointF &pos : positions)
                pos.ry() -= ascent;
            run.setPositions(positions);
            glyph.runs << run;
        }
        glyph.prepared = true;
    }
    // Drawn outside the lock, so that sheets drawn side by side do not wait for each other.
    const QList<QGlyphRun> runs = glyph.runs;
    lock.unlock();
    for (const QGlyphRun &run : runs)
        drawGlyphs(place, origin, run, text);
}

void PainterCanvas::drawGlyphs(const QTransform &place, QPointF origin, const QGlyphRun &run, const QByteArray &)
{
    if (place.isIdentity()) {
        m_painter.drawGlyphRun(origin, run);
        return;
    }
    m_painter.save();
    m_painter.setTransform(place, true);
    m_painter.drawGlyphRun(origin, run);
    m_painter.restore();
}

void PainterCanvas::drawString(const QTransform &place, QPointF origin, const QString &text)
{
    if (place.isIdentity()) {
        m_painter.drawText(origin, text);
        return;
    }
    m_painter.save();
    m_painter.setTransform(place, true);
    m_painter.drawText(origin, text);
    m_painter.restore();
}

void PainterCanvas::fillArea(const QRect &area, QRgb color)
{
    m_painter.fillRect(area, QColor::fromRgb(color));
}

void PainterCanvas::strokeLine(QPointF from, QPointF to)
{
    applyShapeState();
    m_painter.drawLine(from, to);
}

QRect PainterCanvas::visibleArea() const
{
    const QPaintDevice *device = m_painter.device();
    if (!device)
        return unlimitedArea();
    QRect area(0, 0, device->width(), device->height());
    if (m_painter.hasClipping())
        area &= m_painter.clipBoundingRect().toAlignedRect();
    return area;
}

void PainterCanvas::applyShapeState()
{
    if (m_painterHoldsShapeState)
        return;
    QPen pen(QColor::fromRgb(m_state.penColor));
    pen.setWidth(std::max(1, m_state.penWidth));
    pen.setStyle(m_state.penStyle == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
    m_painterHoldsShapeState = true;
    m_painterHoldsTextPen = false;
}

void PainterCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (x1 == x2 || y1 == y2)
        return;
    const int w = std::max(1, m_state.penWidth);
    const QRect area(x1, y1, x2 - x1, y2 - y1);
    const QRgb pen = m_state.penColor;
    if (area.width() <= 2 * w || area.height() <= 2 * w) {
        // Too small for an inside: the outline covers it all.
        fillArea(area, pen);
        return;
    }
    if (m_state.brushStyle == BrushStyle::Solid)
        fillArea(area.adjusted(w, w, -w, -w), m_state.brushColor);
    // The outline is a band w pixels wide just inside the area, filled rather than stroked
    // so that every device puts it on exactly the same pixels.
    fillArea(QRect(x1, y1, area.width(), w), pen);
    fillArea(QRect(x1, y2 - w, area.width(), w), pen);
    fillArea(QRect(x1, y1 + w, w, area.height() - 2 * w), pen);
    fillArea(QRect(x2 - w, y1 + w, w, area.height() - 2 * w), pen);
}

void PainterCanvas::moveTo(int x, int y)
{
    m_x = x;
    m_y = y;
}

void PainterCanvas::lineTo(int x, int y)
{
    // Along the middle of the pixel row or column, with flat caps, from the start pixel's
    // edge to the end pixel's edge: the end pixel is not drawn. A wide pen is centred on it.
    const qreal off = std::max(1, m_state.penWidth) % 2 ? 0.5 : 0.0;
    QPointF from(m_x + off, m_y + off), to(x + off, y + off);
    if (m_x == x) {
        from.setY(m_y);
        to.setY(y);
    } else if (m_y == y) {
        from.setX(m_x);
        to.setX(x);
    }
    strokeLine(from, to);
    m_x = x;
    m_y = y;
}

} // namespace pelimo

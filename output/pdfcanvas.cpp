#include "output/pdfcanvas.h"

#include "core/sjis.h"

#include <QTextLayout>
#include <QtEndian>

namespace pelimo {

void appendPdfNumber(QByteArray &out, qreal value)
{
    // Nine digits in all, the rest cut off, as Qt's engine writes numbers: a reader that
    // takes the text out then finds each glyph where it finds it in Qt's file, to the bit.
    if (value < 0 && value > -1e-9)
        value = 0;  // no "-0"
    if (value < 0) {
        out += '-';
        value = -value;
    }
    const qint64 whole = qint64(value);
    qint64 fraction = qint64((value - qreal(whole)) * 1000000000);
    if (fraction == 1000000000)
        return appendPdfNumber(out, qreal(whole + 1));
    const QByteArray digits = QByteArray::number(whole);
    int places = 9;
    if (whole != 0) {
        for (qsizetype i = 0; i < digits.size() && places > 0; ++i, --places)
            fraction /= 10;
    }
    out += digits;
    if (fraction != 0 && places > 0) {
        QByteArray decimals = QByteArray::number(fraction).rightJustified(places, '0');
        while (decimals.endsWith('0'))
            decimals.chop(1);
        out += '.' + decimals;
    }
}

namespace {

void appendNumbers(QByteArray &out, std::initializer_list<qreal> values, const char *op)
{
    for (const qreal value : values) {
        appendPdfNumber(out, value);
        out += ' ';
    }
    out += op;
    out += '\n';
}

void appendColor(QByteArray &out, QRgb color, const char *op)
{
    appendNumbers(out, {qRed(color) / 255.0, qGreen(color) / 255.0, qBlue(color) / 255.0}, op);
}

} // namespace

PdfPageCanvas::PdfPageCanvas(QPainter &painter) : PainterCanvas(painter), m_measure(painter) {}

void PdfPageCanvas::beginPage(const QTransform &toPage)
{
    startPage();
    m_out.clear();
    m_glyphs.clear();
    m_seen.clear();
    m_drewOutlineless = false;
    m_inText = false;
    m_fill.reset();
    m_stroke.reset();
    m_lineWidth.reset();
    m_dotted.reset();
    m_font.clear();
    m_fontSize = 0;
    // The graphics state Qt's engine sets: stroke adjustment on, as the painter's canvas had it.
    m_out += "/GSa gs\n";
    appendNumbers(m_out, {toPage.m11(), toPage.m12(), toPage.m21(), toPage.m22(), toPage.dx(), toPage.dy()}, "cm");
}

QByteArray PdfPageCanvas::endPage()
{
    endText();
    return m_out;
}

void PdfPageCanvas::endText()
{
    if (m_inText) {
        m_out += "ET\n";
        m_inText = false;
    }
}

void PdfPageCanvas::fillColor(QRgb color)
{
    color |= 0xff000000;
    if (m_fill != color) {
        appendColor(m_out, color, "rg");
        m_fill = color;
    }
}

void PdfPageCanvas::fillArea(const QRect &area, QRgb color)
{
    endText();
    fillColor(color);
    appendNumbers(m_out, {qreal(area.x()), qreal(area.y()), qreal(area.width()), qreal(area.height())}, "re f");
}

void PdfPageCanvas::strokeLine(QPointF from, QPointF to)
{
    endText();
    const CanvasState &pen = state();
    const int width = std::max(1, pen.penWidth);
    const QRgb color = pen.penColor | 0xff000000;
    if (m_stroke != color) {
        appendColor(m_out, color, "RG");
        m_stroke = color;
    }
    if (m_lineWidth != width) {
        // Flat caps and mitred joins, as the painter's pen has them.
        appendNumbers(m_out, {qreal(width)}, m_lineWidth ? "w" : "w 0 J 0 j 2 M");
        m_lineWidth = width;
        m_dotted.reset();
    }
    const bool dotted = pen.penStyle == PenStyle::Dot;
    if (m_dotted != dotted) {
        if (dotted) {
            m_out += '[';
            appendPdfNumber(m_out, width);
            m_out += ' ';
            appendPdfNumber(m_out, 2 * width);
            m_out += "]0 d\n";
        } else {
            m_out += "[]0 d\n";
        }
        m_dotted = dotted;
    }
    appendNumbers(m_out, {from.x(), from.y()}, "m");
    appendNumbers(m_out, {to.x(), to.y()}, "l S");
}

QByteArray PdfPageCanvas::fontName(const QRawFont &font)
{
    const QString key = font.familyName() + u'\n' + font.styleName() + u'\n' + QString::number(font.weight())
        + u'\n' + QString::number(int(font.style()));
    auto it = m_names.constFind(key);
    if (it != m_names.constEnd()) {
        m_drewOutlineless = m_drewOutlineless || m_outlineless.contains(*it);
        return *it;
    }
    // Named by what the font is, not by when a page met it, so that pages made side by side
    // name it alike.
    QByteArray name = "F" + QByteArray::number(uint(qHash(key, 0)), 36);
    m_names.insert(key, name);
    if (!m_fonts.contains(name))
        m_fonts.insert(name, pdfFontFile(font));
    // A font's maximum profile says version 1.0 for TrueType outlines, 0.5 for CFF.
    const QByteArray maxp = font.fontTable("maxp");
    if (maxp.size() < 4 || qFromBigEndian<quint32>(maxp.constData()) != 0x00010000) {
        m_outlineless.insert(name);
        m_drewOutlineless = true;
    }
    return name;
}

void PdfPageCanvas::glyph(const QByteArray &font, qreal size, const QTransform &place, QPointF at, quint32 index)
{
    fillColor(textColor());
    // Placed in 26.6 fixed point, cut toward zero as the painter cuts a glyph's position for
    // its PDF engine: rounded, a glyph may sit 1/64 pixel off, and readers that take the text
    // out order the columns by it.
    const auto fixed = [](qreal v) { return int(v * 64) / 64.0; };
    const bool turned = place.type() > QTransform::TxTranslate;
    const QByteArray fontBefore = m_font;
    const qreal sizeBefore = m_fontSize;
    if (turned) {
        // A turned glyph in a turned space of its own, as Qt's engine writes it: readers that
        // take the text out break the lines at it where they break them in that engine's file.
        endText();
        m_out += "q\n";
        appendNumbers(m_out, {place.m11(), place.m12(), place.m21(), place.m22(), place.dx(), place.dy()}, "cm");
        m_font.clear();
    }
    if (!m_inText) {
        m_out += "BT\n";
        m_inText = true;
    }
    if (font != m_font || size != m_fontSize) {
        m_out += '/' + font + ' ';
        appendNumbers(m_out, {size}, "Tf");
        m_font = font;
        m_fontSize = size;
    }
    // Device pixels run down the page, glyphs up. Each glyph at its place, not a step from the
    // last: the steps' sums, as a reader adds them, fall a little off the place.
    const QPointF point = turned ? QPointF(fixed(at.x()), fixed(at.y())) : place.map(QPointF(fixed(at.x()), fixed(at.y())));
    appendNumbers(m_out, {1, 0, 0, -1, point.x(), point.y()}, "Tm");
    m_out += '<' + QByteArray::number(index, 16).rightJustified(4, '0') + "> Tj\n";
    if (turned) {
        endText();
        m_out += "Q\n";
        // What the turned space set goes with it.
        m_font = fontBefore;
        m_fontSize = sizeBefore;
    }
}

void PdfPageCanvas::drawGlyphs(const QTransform &place, QPointF origin, const QGlyphRun &run, const QByteArray &text)
{
    const QRawFont raw = run.rawFont();
    const QByteArray font = fontName(raw);
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    const QString characters = sjis::toUnicode(text);
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        glyph(font, raw.pixelSize(), place, origin + positions[i], indexes[i]);
        if (!m_seen.contains({font, indexes[i]})) {
            m_seen.insert({font, indexes[i]});
            // The character of a glyph that stands for one alone, for copying text out.
            m_glyphs.append({font, indexes[i], indexes.size() == 1 ? characters : QString()});
        }
    }
}

void PdfPageCanvas::drawString(const QTransform &place, QPointF origin, const QString &text)
{
    // Laid out as drawText lays it out, with its baseline at origin.
    QTextLayout layout(text, m_measure.font(), device());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const qreal ascent = line.isValid() ? line.ascent() : 0;
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun &run : runs) {
        const QRawFont raw = run.rawFont();
        const QByteArray font = fontName(raw);
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size(); ++i) {
            glyph(font, raw.pixelSize(), place, origin + positions[i] - QPointF(0, ascent), indexes[i]);
            if (!m_seen.contains({font, indexes[i]})) {
                m_seen.insert({font, indexes[i]});
                // A glyph a character, as plain text sets it, can be copied out.
                const bool oneToOne = runs.size() == 1 && indexes.size() == text.size();
                m_glyphs.append({font, indexes[i], oneToOne ? text.mid(i, 1) : QString()});
            }
        }
    }
}

} // namespace pelimo

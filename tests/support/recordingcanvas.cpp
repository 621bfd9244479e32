#include "tests/support/recordingcanvas.h"

#include "core/sjis.h"

#include <cstdlib>

namespace pelimo {

namespace {

QString colorName(QRgb c)
{
    return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QString point(int x, int y)
{
    return QStringLiteral("%1,%2").arg(x).arg(y);
}

} // namespace

QString printableText(const QByteArray &bytes)
{
    if (sjis::isValid(bytes))
        return sjis::toUnicode(bytes);
    QString out;
    for (char c : bytes)
        out += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'));
    return out;
}

QSize RecordingCanvas::defaultMetrics(const QByteArray &character, int fontHeight)
{
    const int h = std::abs(fontHeight);
    return QSize(character.size() >= 2 ? h : h / 2, h);
}

RecordingCanvas::RecordingCanvas() : RecordingCanvas(&RecordingCanvas::defaultMetrics) {}

RecordingCanvas::RecordingCanvas(Metrics metrics) : m_metrics(std::move(metrics)) {}

void RecordingCanvas::setPenColor(QRgb color)
{
    m_penColor = color;
    m_lines << u"pen.color "_qs + colorName(color);
}

void RecordingCanvas::setPenWidth(int width)
{
    m_penWidth = width;
    m_lines << u"pen.width "_qs + QString::number(width);
}

void RecordingCanvas::setPenStyle(PenStyle style)
{
    m_penStyle = style;
    m_lines << (style == PenStyle::Dot ? u"pen.style dot"_qs : u"pen.style solid"_qs);
}

void RecordingCanvas::setBrushColor(QRgb color)
{
    m_brushColor = color;
    m_lines << u"brush.color "_qs + colorName(color);
}

void RecordingCanvas::setBrushStyle(BrushStyle style)
{
    m_brushStyle = style;
    m_lines << (style == BrushStyle::Clear ? u"brush.style clear"_qs : u"brush.style solid"_qs);
}

void RecordingCanvas::setFontName(const QByteArray &face)
{
    m_fontName = face;
    m_lines << u"font.name "_qs + printableText(face);
}

void RecordingCanvas::setFontHeight(int height)
{
    m_fontHeight = height;
    m_lines << u"font.height "_qs + QString::number(height);
}

QSize RecordingCanvas::measure(const QByteArray &text) const
{
    // Sum over the characters, for strings longer than one character.
    QSize total(0, 0);
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = sjis::charLength(text, i);
        const QSize s = m_metrics(text.mid(i, len), m_fontHeight);
        total.setWidth(total.width() + s.width());
        total.setHeight(std::max(total.height(), s.height()));
        i += len;
    }
    if (text.isEmpty())
        total.setHeight(std::abs(m_fontHeight));
    return total;
}

int RecordingCanvas::textWidth(const QByteArray &text)
{
    return measure(text).width();
}

int RecordingCanvas::textHeight(const QByteArray &text)
{
    return measure(text).height();
}

void RecordingCanvas::textOut(int x, int y, const QByteArray &text)
{
    m_lines << u"text "_qs + point(x, y) + u' ' + printableText(text);
}

void RecordingCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    m_lines << u"rect "_qs + point(x1, y1) + u' ' + point(x2, y2);
}

void RecordingCanvas::moveTo(int x, int y)
{
    m_x = x;
    m_y = y;
    m_lines << u"move "_qs + point(x, y);
}

void RecordingCanvas::lineTo(int x, int y)
{
    m_x = x;
    m_y = y;
    m_lines << u"line "_qs + point(x, y);
}

QString RecordingCanvas::state() const
{
    return QStringLiteral("pen %1 w%2 %3; brush %4 %5; font %6 %7; at %8")
        .arg(colorName(m_penColor))
        .arg(m_penWidth)
        .arg(m_penStyle == PenStyle::Dot ? u"dot"_qs : u"solid"_qs)
        .arg(colorName(m_brushColor), m_brushStyle == BrushStyle::Clear ? u"clear"_qs : u"solid"_qs,
             printableText(m_fontName))
        .arg(m_fontHeight)
        .arg(point(m_x, m_y));
}

} // namespace pelimo

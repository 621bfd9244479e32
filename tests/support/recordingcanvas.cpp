/*
 * Turns each drawing call into one line appended to m_lines. The line is made of the call's
 * coordinates and what pen(), brush() and font() read from m_state at that moment, so a setting
 * must be made before the call it is meant for. The setters write no line themselves. Both text
 * measurements go through measure(), which asks m_metrics for one character after another at the
 * current font height.
 */
#include "tests/support/recordingcanvas.h"

#include "core/sjis.h"

#include <cstdlib>

namespace pelimo {

namespace {

QString colorName(QRgb c)
{
    // The mask drops the alpha byte and the padding keeps six digits: 0xFF0000FF gives "#0000ff".
    return QStringLiteral("#%1").arg(c & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

QString point(int x, int y)
{
    return QStringLiteral("%1,%2").arg(x).arg(y);
}

} // namespace

QString printableText(const QByteArray &bytes)
{
    // All or nothing: one invalid byte has the whole text written as \xNN.
    if (sjis::isValid(bytes))
        return sjis::toUnicode(bytes);
    QString out;
    // Without the cast, a byte from 0x80 on is negative where char is signed.
    for (char c : bytes)
        out += QStringLiteral("\\x%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'));
    return out;
}

QSize RecordingCanvas::defaultMetrics(const QByteArray &character, int fontHeight)
{
    // A negative height counts by its size. At height 15 a two-byte character is 15 wide and a
    // one-byte one 7, as the half is cut down.
    const int h = std::abs(fontHeight);
    return QSize(character.size() >= 2 ? h : h / 2, h);
}

RecordingCanvas::RecordingCanvas() : RecordingCanvas(&RecordingCanvas::defaultMetrics) {}

RecordingCanvas::RecordingCanvas(Metrics metrics) : m_metrics(std::move(metrics)) {}

QSize RecordingCanvas::measure(const QByteArray &text) const
{
    // Sum over the characters, for strings longer than one character.
    QSize total(0, 0);
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype len = sjis::charLength(text, i);
        const QSize s = m_metrics(text.mid(i, len), m_state.fontHeight);
        total.setWidth(total.width() + s.width());
        total.setHeight(std::max(total.height(), s.height()));
        i += len;
    }
    // Empty text has no width but is still one font height high.
    if (text.isEmpty())
        total.setHeight(std::abs(m_state.fontHeight));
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
    m_lines << u"text "_qs + point(x, y) + u' ' + printableText(text) + u"; "_qs + font();
}

void RecordingCanvas::textOutTurned(int x, int y, const QByteArray &text)
{
    m_lines << u"turn "_qs + point(x, y) + u' ' + printableText(text) + u"; "_qs + font();
}

void RecordingCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    m_lines << u"rect "_qs + point(x1, y1) + u' ' + point(x2, y2) + u"; "_qs + pen() + u"; "_qs + brush();
}

void RecordingCanvas::lineTo(int x, int y)
{
    m_lines << u"line "_qs + point(m_at.x(), m_at.y()) + u' ' + point(x, y) + u"; "_qs + pen();
    // The end becomes the current point, so a following lineTo goes on from here; the record above
    // needs the old one.
    m_at = QPoint(x, y);
}

QString RecordingCanvas::pen() const
{
    return u"pen "_qs + colorName(m_state.penColor) + u" w"_qs + QString::number(m_state.penWidth)
        + (m_state.penStyle == PenStyle::Dot ? u" dot"_qs : u" solid"_qs);
}

QString RecordingCanvas::brush() const
{
    return u"brush "_qs + colorName(m_state.brushColor) + (m_state.brushStyle == BrushStyle::Clear ? u" clear"_qs : u" solid"_qs);
}

QString RecordingCanvas::font() const
{
    // Black text, as almost everything is drawn, says nothing, so records stay short.
    QString font = u"font "_qs + printableText(m_state.fontName) + u' ' + QString::number(m_state.fontHeight);
    if ((m_state.textColor & 0xFFFFFF) != 0)
        font += u"; color "_qs + colorName(m_state.textColor);
    return font;
}

QString RecordingCanvas::state() const
{
    return pen() + u"; "_qs + brush() + u"; "_qs + font() + u"; at "_qs + point(m_at.x(), m_at.y());
}

} // namespace pelimo

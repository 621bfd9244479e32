// A PDF page's content stream written straight from the canvas's calls: the same geometry and
// glyphs as the canvas on a painter, with each state set once and the glyphs of a run in one
// text object. The glyphs are CIDs equal to the font's own glyph numbers (output/pdffonts.h).
#pragma once

#include "core/paintercanvas.h"
#include "output/pdffonts.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPdfWriter>
#include <QRawFont>
#include <QSet>

namespace pelimo {

class PdfPageCanvas : public PainterCanvas {
public:
    // Measures as the painter's canvas does on `painter`, a PDF device at the page's resolution.
    explicit PdfPageCanvas(QPainter &painter);

    // Starts the content of a page; `toPage` places device pixels on the page, in points.
    void beginPage(const QTransform &toPage);
    // The content stream of the page, and the glyphs and fonts it used since beginPage.
    QByteArray endPage();
    const QList<PdfGlyphUse> &glyphs() const { return m_glyphs; }
    const QHash<QByteArray, PdfFontFile> &fonts() const { return m_fonts; }
    // Whether the page drew with a font without TrueType outlines (CFF, as OpenType fonts
    // such as Noto CJK have): its pages only Qt's engine draws as Qt's engine does.
    bool drewOutlinelessFont() const { return m_drewOutlineless; }

protected:
    void fillArea(const QRect &area, QRgb color) override;
    void strokeLine(QPointF from, QPointF to) override;
    void drawGlyphs(const QTransform &place, QPointF origin, const QGlyphRun &run, const QByteArray &text) override;
    void drawString(const QTransform &place, QPointF origin, const QString &text) override;

private:
    void endText();
    void fillColor(QRgb color);
    void glyph(const QByteArray &font, qreal size, const QTransform &place, QPointF at, quint32 index);
    QByteArray fontName(const QRawFont &font);

    QPainter &m_measure;
    QByteArray m_out;
    bool m_inText = false;
    // What the stream has set; nothing before the first.
    std::optional<QRgb> m_fill, m_stroke;
    std::optional<int> m_lineWidth;
    std::optional<bool> m_dotted;
    QByteArray m_font;
    qreal m_fontSize = 0;
    QList<PdfGlyphUse> m_glyphs;
    QSet<QPair<QByteArray, quint32>> m_seen;
    QHash<QByteArray, PdfFontFile> m_fonts;
    QHash<QString, QByteArray> m_names;  // a raw font's family and style to its resource name
    QSet<QByteArray> m_outlineless;      // of those, the fonts without TrueType outlines
    bool m_drewOutlineless = false;
};

// A number as the content stream writes it: nine digits in all, the rest cut off, as Qt's
// engine writes them.
void appendPdfNumber(QByteArray &out, qreal value);

} // namespace pelimo

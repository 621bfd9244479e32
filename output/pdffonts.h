// The fonts of a PDF, each embedded once at the end with the glyphs its pages used: the
// TrueType subset Qt's PDF engine makes, whose outlines pages drawn by that engine had, its
// CIDs the font's own glyph numbers (a CIDToGIDMap turns them into the subset's), the widths
// and the characters for copying text out.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QRawFont>
#include <QString>
#include <functional>

namespace pelimo {

// A glyph a page drew: of which font (its resource name), and the character it stands for.
struct PdfGlyphUse {
    QByteArray font;
    quint32 glyph;
    QString text;
};

// Which font a page drew with, found again by its family and style on the thread that writes
// the fonts: what Qt made of a font on one thread is for that thread only.
struct PdfFontFile {
    QString family;
    QString style;
};
PdfFontFile pdfFontFile(const QRawFont &font);

class PdfFonts {
public:
    // The glyphs of a page; pages come in order, so the first character seen for a glyph wins.
    void add(const QHash<QByteArray, PdfFontFile> &fonts, const QList<PdfGlyphUse> &glyphs);
    bool isEmpty() const { return m_fonts.isEmpty(); }

    // Writes each font's objects through `object` (which writes the body of a new object and
    // gives its number) and returns the resource dictionary's /Font entries. Throws Failure
    // for a font it cannot embed.
    using WriteObject = std::function<int(const QByteArray &body)>;
    QByteArray write(const WriteObject &object) const;

private:
    struct Font {
        PdfFontFile file;
        QMap<quint32, QString> glyphs;  // glyph number to its character, or none
    };
    QMap<QByteArray, Font> m_fonts;  // by resource name
};

// A stream object's body: the dictionary's entries and the data, compressed.
QByteArray pdfStream(const QByteArray &entries, const QByteArray &data);

} // namespace pelimo

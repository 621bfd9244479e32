/*
 * Collects the fonts and glyphs that pages used and writes them as PDF font objects. PdfFonts::add
 * merges glyphs under the font's resource name; write then reopens each font by family and style,
 * lifts its outlines from a small PDF made by Qt's engine, and ties them to widths, a glyph map
 * and a character map. The outlines and the glyph map both number the used glyphs in ascending
 * order from 1, so the two must change together. What is added after write is not in the objects
 * it wrote.
 */
#include "output/pdffonts.h"

#include "core/failure.h"

#include <QBuffer>
#include <QGlyphRun>
#include <QCoreApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QtEndian>
#include <zlib.h>

#include <cmath>


namespace pelimo {

QByteArray pdfStream(const QByteArray &entries, const QByteArray &data)
{
    // compressBound gives the largest size the packed data can reach. compress2 takes it as the
    // room available and puts the real size in its place; the buffer is cut to that, and /Length
    // states it.
    uLongf size = compressBound(uLong(data.size()));
    QByteArray packed(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
                  uLong(data.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::bad_alloc();
    packed.truncate(qsizetype(size));
    return "<<" + entries + " /Filter /FlateDecode /Length " + QByteArray::number(packed.size()) + ">>\nstream\n" + packed
        + "\nendstream";
}

PdfFontFile pdfFontFile(const QRawFont &font)
{
    // Only the names are kept, not the open font; PdfFonts::write finds the font again by them.
    return {font.familyName(), font.styleName()};
}

namespace {

// A PDF name, or a text string as UTF-16 in hex, for the font's name and characters.
QByteArray utf16Hex(const QString &text)
{
    // Four digits for each UTF-16 unit: あ gives 3042, and a character beyond the basic plane gives
    // its surrogate pair, eight digits.
    QByteArray hex;
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    return hex;
}

QByteArray toUnicode(const QMap<quint32, QString> &glyphs)
{
    QByteArray map = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    QList<QByteArray> entries;
    for (auto it = glyphs.cbegin(); it != glyphs.cend(); ++it) {
        // A glyph without text gets no entry rather than an empty one.
        if (!it.value().isEmpty())
            entries += '<' + QByteArray::number(it.key(), 16).rightJustified(4, '0') + "> <" + utf16Hex(it.value()) + ">\n";
    }
    // A CMap block may hold at most 100 entries: 250 are written as 100, 100 and 50, and an empty
    // list writes no block.
    for (qsizetype start = 0; start < entries.size(); start += 100) {
        const qsizetype n = std::min<qsizetype>(100, entries.size() - start);
        map += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype i = start; i < start + n; ++i)
            map += entries[i];
        map += "endbfchar\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// The characters copied out for the glyphs, as Qt's engine gives them: the lowest code point
// of the font's character map that takes the glyph (― and — share one, and give —); the
// character drawn where none does.
QMap<quint32, QString> copiedCharacters(const QRawFont &raw, QMap<quint32, QString> glyphs)
{
    // Glyphs that already have their character from the font. Code points are tried in ascending
    // order, so the first hit is the lowest and later ones must not replace it.
    QMap<quint32, bool> found;
    // The surrogates apart: two in a row would be read as one character beyond the plane.
    for (const auto &[from, to] : {std::pair<char16_t, char16_t>{1, 0xd7ff}, {0xe000, 0xffff}}) {
        QList<QChar> chars;
        // The counter is wider than 16 bits: a char16_t would wrap at 0xffff and the loop would
        // never end.
        for (char32_t c = from; c <= to; ++c)
            chars << QChar(char16_t(c));
        QList<quint32> indexes(chars.size());
        int count = int(chars.size());
        // count goes in as the room in indexes and comes back as the glyphs found. With no
        // surrogates each character gives one glyph, so indexes[i] belongs to chars[i].
        if (!raw.glyphIndexesForChars(chars.constData(), count, indexes.data(), &count))
            continue;
        for (int i = 0; i < count; ++i) {
            auto at = glyphs.find(indexes[i]);
            // Index 0 is the missing glyph, shared by every character the font lacks, so it says
            // nothing about the text.
            if (indexes[i] != 0 && at != glyphs.end() && !found.value(indexes[i])) {
                *at = chars[i];
                found[indexes[i]] = true;
            }
        }
    }
    return glyphs;
}

// The font program of `glyphs` (their numbers in `file`, in order, the first as glyph 1) as
// Qt's PDF engine embeds it: the outlines it makes are those the pages drew before, to the
// pixel. Empty when the engine embedded none.
QByteArray qtFontProgram(const QRawFont &raw, const QList<quint32> &glyphs)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block matters: leaving it destroys the painter, then the writer, and the PDF
        // in the buffer is complete only after that.
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        QGlyphRun run;
        run.setRawFont(raw);
        QList<quint32> drawn;
        for (const quint32 glyph : glyphs) {
            // Glyph 0 is not drawn: number 0 in the subset is the missing glyph anyway, and write
            // leaves it out of its count in the same way.
            if (glyph != 0)
                drawn << glyph;
        }
        run.setGlyphIndexes(drawn);
        run.setPositions(QList<QPointF>(drawn.size(), QPointF(0, 100)));
        painter.drawGlyphRun(QPointF(), run);
    }
    const QByteArray pdf = buffer.data();
    const QRegularExpressionMatch program = QRegularExpression(u"/FontFile2 (\\d+) 0 R"_qs).match(QString::fromLatin1(pdf));
    if (!program.hasMatch())
        return {};
    // The newline in front keeps object 2 from being found inside "12 0 obj".
    const QByteArray start = '\n' + program.captured(1).toLatin1() + " 0 obj\n";
    const qsizetype at = pdf.indexOf(start);
    const qsizetype length = pdf.indexOf("/Length1 ", at);
    const qsizetype stream = pdf.indexOf(">>\nstream\n", at);
    // The engine gives the stream's length as a reference to another object. The search stays
    // inside this dictionary, and the space after /Length keeps /Length1 from matching.
    const QRegularExpressionMatch lengthOf = QRegularExpression(u"/Length (\\d+) 0 R"_qs).match(QString::fromLatin1(pdf.mid(at, stream - at)));
    if (at < 0 || length < 0 || stream < 0 || !lengthOf.hasMatch())
        return {};
    const QRegularExpressionMatch bytes = QRegularExpression(u"\n"_qs + lengthOf.captured(1) + u" 0 obj\n(\\d+)\n"_qs).match(QString::fromLatin1(pdf));
    if (!bytes.hasMatch())
        return {};
    const qsizetype size = bytes.captured(1).toLongLong();
    // Ten is the length of ">>\nstream\n", so data is the stream's first byte.
    const qsizetype data = stream + 10;
    if (data + size > pdf.size())
        return {};
    const qsizetype lengthEnd = pdf.indexOf('\n', length);
    // The packed bytes are copied as they stand, so the filter is named again. /Length1, the
    // unpacked size, is carried over, and the length is now written directly.
    return "<< " + pdf.mid(length, lengthEnd - length).trimmed() + " /Filter /FlateDecode /Length " + QByteArray::number(size)
        + " >>\nstream\n" + pdf.mid(data, size) + "\nendstream";
}

} // namespace

void PdfFonts::add(const QHash<QByteArray, PdfFontFile> &fonts, const QList<PdfGlyphUse> &glyphs)
{
    // Fonts go in before glyphs: the lookup by use.font below would otherwise create an entry with
    // no family to reopen.
    for (auto it = fonts.cbegin(); it != fonts.cend(); ++it) {
        if (!m_fonts.contains(it.key()))
            m_fonts.insert(it.key(), Font{it.value(), {}});
    }
    for (const PdfGlyphUse &use : glyphs) {
        Font &font = m_fonts[use.font];
        auto at = font.glyphs.find(use.glyph);
        if (at == font.glyphs.end())
            font.glyphs.insert(use.glyph, use.text);
        else if (at->isEmpty())
            *at = use.text;
    }
}

// Writes six objects a font, each after those it refers to, because object() returns the number
// the next one needs. The result is the list of "/name number 0 R" entries for a font resource
// dictionary.
QByteArray PdfFonts::write(const WriteObject &object) const
{
    QByteArray entries;
    for (auto it = m_fonts.cbegin(); it != m_fonts.cend(); ++it) {
        const Font &font = it.value();
        QFont find;
        find.setFamilies({font.file.family});
        find.setStyleName(font.file.style);
        find.setStyleStrategy(QFont::PreferOutline);
        const QRawFont raw = QRawFont::fromFont(find);
        const QByteArray head = raw.fontTable("head");
        // Qt answers with a substitute when a family is not there, hence the comparison of names.
        // 54 bytes is the whole head table, which covers the reads at 18 and 36 to 43 below.
        const QByteArray program = raw.familyName() == font.file.family && head.size() >= 54
            ? qtFontProgram(raw, font.glyphs.keys()) : QByteArray();
        if (program.isEmpty())
            throw Failure(QCoreApplication::translate("English", "the font \"%1\" cannot be embedded in a PDF")
                              .arg(font.file.family));
        const int upem = qFromBigEndian<quint16>(head.constData() + 18);
        // In thousandths of the em, to the millionth cut toward zero, as Qt's engine writes
        // them: readers that lay text out measure the lines by them.
        const auto perMille = [&](qreal units) {
            // With 2048 units to the em, 1229 units are 600.09765625 thousandths, cut to
            // 600.097656. A whole 500 is first "500.000000" and ends as "500", since the zeros are
            // taken off only as far as the point.
            const qreal value = std::trunc(units * 1000.0 / upem * 1e6) / 1e6;
            QByteArray text = QByteArray::number(value, 'f', 6);
            while (text.endsWith('0'))
                text.chop(1);
            if (text.endsWith('.'))
                text.chop(1);
            return text == "-0" ? QByteArray("0") : text;
        };

        // The CIDs are the font's glyph numbers; the subset numbers them in order from 1.
        const quint32 last = font.glyphs.isEmpty() ? 0 : font.glyphs.lastKey();
        // Two bytes for each CID, high byte first, zero where the glyph is not used. For glyphs 5
        // and 9 the map has 20 bytes, with 1 at offset 10 and 2 at offset 18.
        QByteArray cidToGid(qsizetype(last + 1) * 2, '\0');
        QRawFont atEm(raw);
        // At a pixel size equal to the em, advances come out in font units, which is what perMille
        // expects.
        atEm.setPixelSize(upem);
        const QList<quint32> glyphs = font.glyphs.keys();
        const QList<QPointF> advances = atEm.advancesForGlyphIndexes(glyphs);
        QByteArray widths = "[";
        quint16 to = 0;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            if (glyphs[i] != 0)
                qToBigEndian(++to, cidToGid.data() + glyphs[i] * 2);
            widths += QByteArray::number(glyphs[i]) + " [" + perMille(advances.value(i).x()) + "] ";
        }
        widths += ']';

        QByteArray baseName;
        // Keeps printable ASCII without the characters that would end or escape a PDF name. A
        // wholly Japanese name leaves nothing, and the resource name takes its place.
        for (const QChar c : font.file.family + font.file.style) {
            if (c.unicode() > ' ' && c.unicode() < 127 && !QByteArray("()<>[]{}/%#").contains(char(c.unicode())))
                baseName += char(c.unicode());
        }
        if (baseName.isEmpty())
            baseName = it.key();
        // A subset's name starts with six capitals of its own.
        QByteArray tag;
        // The hash's base 26 digits, lowest first: 27 would give BBAAAA. The fixed seed makes the
        // tag depend on the resource name alone.
        for (uint h = qHash(it.key(), 0), i = 0; i < 6; ++i, h /= 26)
            tag += char('A' + h % 26);
        baseName = tag + '+' + baseName;

        // Ascent and descent as the horizontal header has them, where readers that lay out
        // text find the lines.
        const QByteArray hhea = raw.fontTable("hhea");
        // A table too short to read gives an ascent of a full em, 1000, and a descent of 0.
        const QByteArray ascent = perMille(hhea.size() >= 8 ? qFromBigEndian<qint16>(hhea.constData() + 4) : upem);
        const QByteArray descent = perMille(hhea.size() >= 8 ? qFromBigEndian<qint16>(hhea.constData() + 6) : 0);
        // The box of all the font's glyphs, from its header.
        QByteArray box;
        // Four signed 16-bit values: left, bottom, right and top.
        for (int at = 36; at < 44; at += 2)
            box += perMille(qFromBigEndian<qint16>(head.constData() + at)) + ' ';
        const int fontFile = object(program);
        const int map = object(pdfStream(QByteArray(), cidToGid));
        const int unicode = object(pdfStream(QByteArray(), toUnicode(copiedCharacters(raw, font.glyphs))));
        const int descriptor = object("<< /Type /FontDescriptor /FontName /" + baseName + " /Flags 4 /FontBBox [" + box
                                      + "] /ItalicAngle 0 /Ascent " + ascent + " /Descent " + descent + " /CapHeight " + ascent
                                      + " /StemV 80 /FontFile2 " + QByteArray::number(fontFile) + " 0 R >>");
        const int cidFont = object("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + baseName
                                   + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >>"
                                     " /FontDescriptor " + QByteArray::number(descriptor) + " 0 R /CIDToGIDMap "
                                   + QByteArray::number(map) + " 0 R /W " + widths + " >>");
        const int type0 = object("<< /Type /Font /Subtype /Type0 /BaseFont /" + baseName + " /Encoding /Identity-H"
                                 " /DescendantFonts [" + QByteArray::number(cidFont) + " 0 R] /ToUnicode "
                                 + QByteArray::number(unicode) + " 0 R >>");
        entries += '/' + it.key() + ' ' + QByteArray::number(type0) + " 0 R ";
    }
    return entries;
}

} // namespace pelimo

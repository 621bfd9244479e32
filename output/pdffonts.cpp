#include "output/pdffonts.h"

#include "core/failure.h"

#include <QCoreApplication>
#include <QtEndian>
#include <hb-subset.h>
#include <hb.h>
#include <zlib.h>

#include <memory>

namespace pelimo {

QByteArray pdfStream(const QByteArray &entries, const QByteArray &data)
{
    uLongf size = compressBound(uLong(data.size()));
    QByteArray packed(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(packed.data()), &size, reinterpret_cast<const Bytef *>(data.constData()),
                  uLong(data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::bad_alloc();
    packed.truncate(qsizetype(size));
    return "<<" + entries + " /Filter /FlateDecode /Length " + QByteArray::number(packed.size()) + ">>\nstream\n" + packed
        + "\nendstream";
}

namespace {

struct HbDelete {
    void operator()(hb_blob_t *p) const { hb_blob_destroy(p); }
    void operator()(hb_face_t *p) const { hb_face_destroy(p); }
    void operator()(hb_font_t *p) const { hb_font_destroy(p); }
    void operator()(hb_subset_input_t *p) const { hb_subset_input_destroy(p); }
    void operator()(hb_subset_plan_t *p) const { hb_subset_plan_destroy(p); }
};
template <typename T>
using HbPtr = std::unique_ptr<T, HbDelete>;

} // namespace

PdfFontFile pdfFontFile(const QRawFont &raw)
{
    if (raw.fontTable("glyf").isEmpty())
        return {raw.familyName() + raw.styleName(), {}};
    static constexpr const char *kTags[] = {"OS/2", "cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"};
    QList<QPair<QByteArray, QByteArray>> tables;
    for (const char *tag : kTags) {
        const QByteArray data = raw.fontTable(tag);
        if (!data.isEmpty())
            tables.append({QByteArray(tag), data});
    }
    quint16 count = quint16(tables.size());
    quint16 power = 1, log = 0;
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    QByteArray file;
    auto put32 = [&](quint32 v) { v = qToBigEndian(v); file.append(reinterpret_cast<const char *>(&v), 4); };
    auto put16 = [&](quint16 v) { v = qToBigEndian(v); file.append(reinterpret_cast<const char *>(&v), 2); };
    put32(0x00010000);
    put16(count);
    put16(power * 16);
    put16(log);
    put16(count * 16 - power * 16);
    quint32 offset = 12 + 16 * count;
    for (const auto &[tag, data] : tables) {
        file += tag;
        quint32 sum = 0;
        QByteArray padded = data;
        padded.append((4 - padded.size() % 4) % 4, '\0');
        for (qsizetype i = 0; i < padded.size(); i += 4)
            sum += qFromBigEndian<quint32>(padded.constData() + i);
        put32(sum);
        put32(offset);
        put32(quint32(data.size()));
        offset += quint32(padded.size());
    }
    for (const auto &[tag, data] : tables) {
        file += data;
        file.append((4 - data.size() % 4) % 4, '\0');
    }
    return {raw.familyName() + raw.styleName(), file};
}

namespace {

// A PDF name, or a text string as UTF-16 in hex, for the font's name and characters.
QByteArray utf16Hex(const QString &text)
{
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
        if (!it.value().isEmpty())
            entries += '<' + QByteArray::number(it.key(), 16).rightJustified(4, '0') + "> <" + utf16Hex(it.value()) + ">\n";
    }
    for (qsizetype start = 0; start < entries.size(); start += 100) {
        const qsizetype n = std::min<qsizetype>(100, entries.size() - start);
        map += QByteArray::number(n) + " beginbfchar\n";
        for (qsizetype i = start; i < start + n; ++i)
            map += entries[i];
        map += "endbfchar\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

} // namespace

void PdfFonts::add(const QHash<QByteArray, PdfFontFile> &fonts, const QList<PdfGlyphUse> &glyphs)
{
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

QByteArray PdfFonts::write(const WriteObject &object) const
{
    QByteArray entries;
    for (auto it = m_fonts.cbegin(); it != m_fonts.cend(); ++it) {
        const Font &font = it.value();
        const QByteArray &file = font.file.file;
        const auto fail = [&] {
            return Failure(QCoreApplication::translate("English", "the font \"%1\" cannot be embedded in a PDF")
                               .arg(font.file.name));
        };
        if (file.isEmpty())
            throw fail();
        HbPtr<hb_blob_t> blob(hb_blob_create(file.constData(), unsigned(file.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr));
        HbPtr<hb_face_t> face(hb_face_create(blob.get(), 0));
        HbPtr<hb_subset_input_t> input(hb_subset_input_create_or_fail());
        if (!input)
            throw std::bad_alloc();
        hb_set_t *glyphSet = hb_subset_input_glyph_set(input.get());
        for (auto g = font.glyphs.cbegin(); g != font.glyphs.cend(); ++g)
            hb_set_add(glyphSet, g.key());
        // The outlines alone: a PDF's reader needs no hinting, names or character map.
        hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_NO_HINTING | HB_SUBSET_FLAGS_NAME_LEGACY);
        hb_set_t *drop = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
        for (const char *tag : {"name", "cmap", "post", "OS/2"})
            hb_set_add(drop, hb_tag_from_string(tag, -1));
        HbPtr<hb_subset_plan_t> plan(hb_subset_plan_create_or_fail(face.get(), input.get()));
        if (!plan)
            throw fail();
        HbPtr<hb_face_t> subset(hb_subset_plan_execute_or_fail(plan.get()));
        if (!subset)
            throw fail();
        HbPtr<hb_blob_t> subsetBlob(hb_face_reference_blob(subset.get()));
        unsigned length = 0;
        const char *data = hb_blob_get_data(subsetBlob.get(), &length);
        const hb_map_t *newGlyphs = hb_subset_plan_old_to_new_glyph_mapping(plan.get());

        // The CIDs are the font's glyph numbers, mapped to the subset's.
        const quint32 last = font.glyphs.isEmpty() ? 0 : font.glyphs.lastKey();
        QByteArray cidToGid(qsizetype(last + 1) * 2, '\0');
        HbPtr<hb_font_t> hbFont(hb_font_create(face.get()));
        const unsigned upem = hb_face_get_upem(face.get());
        QByteArray widths = "[";
        for (auto g = font.glyphs.cbegin(); g != font.glyphs.cend(); ++g) {
            const hb_codepoint_t to = hb_map_get(newGlyphs, g.key());
            if (to != HB_MAP_VALUE_INVALID)
                qToBigEndian(quint16(to), cidToGid.data() + g.key() * 2);
            const int advance = hb_font_get_glyph_h_advance(hbFont.get(), g.key());
            widths += QByteArray::number(g.key()) + " [" + QByteArray::number(qRound(advance * 1000.0 / upem)) + "] ";
        }
        widths += ']';

        QByteArray baseName;
        for (const QChar c : font.file.name) {
            if (c.unicode() > ' ' && c.unicode() < 127 && !QByteArray("()<>[]{}/%#").contains(char(c.unicode())))
                baseName += char(c.unicode());
        }
        if (baseName.isEmpty())
            baseName = it.key();
        // A subset's name starts with six capitals of its own.
        QByteArray tag;
        for (uint h = qHash(it.key(), 0), i = 0; i < 6; ++i, h /= 26)
            tag += char('A' + h % 26);
        baseName = tag + '+' + baseName;

        const int fontFile = object(pdfStream(" /Length1 " + QByteArray::number(length), QByteArray(data, length)));
        const int map = object(pdfStream(QByteArray(), cidToGid));
        const int unicode = object(pdfStream(QByteArray(), toUnicode(font.glyphs)));
        hb_font_extents_t extents{};
        hb_font_get_h_extents(hbFont.get(), &extents);
        const auto perMille = [&](qint64 units) { return QByteArray::number(qRound64(units * 1000.0 / upem)); };
        // The box of all the font's glyphs, from its header: a reader sizes what it draws by it.
        HbPtr<hb_blob_t> head(hb_face_reference_table(face.get(), HB_TAG('h', 'e', 'a', 'd')));
        unsigned headLength = 0;
        const char *headData = hb_blob_get_data(head.get(), &headLength);
        QByteArray box;
        for (unsigned at = 36; at < 44; at += 2)
            box += perMille(headLength >= 44 ? qFromBigEndian<qint16>(headData + at) : 0) + ' ';
        const int descriptor = object("<< /Type /FontDescriptor /FontName /" + baseName + " /Flags 4 /FontBBox [" + box
                                      + "] /ItalicAngle 0 /Ascent "
                                      + perMille(extents.ascender) + " /Descent " + perMille(extents.descender)
                                      + " /CapHeight " + perMille(extents.ascender) + " /StemV 80 /FontFile2 "
                                      + QByteArray::number(fontFile) + " 0 R >>");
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

// SVG: one drawing per sheet, in sheet units.
#include "output/sheetfilewrite.h"

#include "core/paintercanvas.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>

namespace pelimo {

namespace {

// The generator writes the text it is given as it is, and XML has no control characters
// but tab and the line ends: a question's bytes that are none of Shift_JIS (read as U+001A)
// would make a file no program can open. Each becomes U+FFFD, as a reader shows a bad byte.
// In UTF-8 they are bytes of their own, never part of a longer character.
QByteArray withoutControlCharacters(const QByteArray &svg)
{
    const auto bad = [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r'; };
    if (std::none_of(svg.begin(), svg.end(), bad))
        return svg;
    QByteArray out;
    out.reserve(svg.size() + 64);
    for (const char c : svg) {
        if (bad(c))
            out += "&#xFFFD;";
        else
            out += c;
    }
    return out;
}

class SvgSink : public FileASheetSink {
public:
    SvgSink(const QString &path, const SheetFileOptions &options) : FileASheetSink(path, options.sheets) {}

private:
    // Drawn into a buffer of its own, so that the drawing is mended before it is written; the
    // generator writes the end of the drawing as its painter ends. Drawn at scale 1, in sheet
    // units.
    QByteArray drawFile(const SheetJob &job, const QString &) const override
    {
        QByteArray svg;
        QBuffer buffer(&svg);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(QSize(kSheetWidth, kSheetHeight));
        generator.setViewBox(QRect(0, 0, kSheetWidth, kSheetHeight));
        generator.setTitle(u"Pelimo"_qs);
        {
            QPainter painter(&generator);
            PainterCanvas canvas(painter);
            PaintStuff(canvas, 0, 0, job);
        }
        return withoutControlCharacters(svg);
    }
};

} // namespace

std::unique_ptr<SheetFileSink> makeSvgSink(const QString &path, const SheetFileOptions &options)
{
    return std::make_unique<SvgSink>(path, options);
}

} // namespace pelimo

// SVG: one drawing per sheet, in sheet units.
#include "output/sheetfilewrite.h"

#include "core/paintercanvas.h"

#include <QPainter>
#include <QSvgGenerator>

namespace pelimo {

namespace {

class SvgSink : public FileASheetSink {
public:
    SvgSink(const QString &path, const SheetFileOptions &options) : FileASheetSink(path, options.sheets) {}

private:
    SheetPage startDrawing(const SheetJob &, QIODevice &out) override
    {
        QSvgGenerator &generator = m_generator.emplace();
        generator.setOutputDevice(&out);
        generator.setSize(QSize(kSheetWidth, kSheetHeight));
        generator.setViewBox(QRect(0, 0, kSheetWidth, kSheetHeight));
        generator.setTitle(u"Pelimo"_qs);
        m_painter.begin(&generator);
        // Drawn at scale 1, in sheet units.
        return {m_canvas.emplace(m_painter), 0, 0};
    }

    // The generator writes the end of the drawing as its painter ends.
    void endDrawing(QIODevice &, const QString &) override { dropDrawing(); }

    void dropDrawing() noexcept override
    {
        m_canvas.reset();
        if (m_painter.isActive())
            m_painter.end();
        m_generator.reset();
    }

    std::optional<QSvgGenerator> m_generator;
    QPainter m_painter;
    std::optional<PainterCanvas> m_canvas;
};

} // namespace

std::unique_ptr<SheetFileSink> makeSvgSink(const QString &path, const SheetFileOptions &options)
{
    return std::make_unique<SvgSink>(path, options);
}

} // namespace pelimo

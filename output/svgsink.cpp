// SVG: one drawing per sheet, in sheet units.
#include "output/sheetsink.h"

#include "core/failure.h"
#include "core/paintercanvas.h"

#include <QPainter>
#include <QSvgGenerator>

namespace pelimo {

namespace {

class SvgSink : public SheetFileSink {
public:
    SvgSink(const QString &path, const SheetFileOptions &options) : m_path(path), m_options(options) {}

    void render(const SheetJobs &jobs) override
    {
        renderFileASheet(jobs, m_path, m_options.sheets, [](const SheetJob &job, const QString &, QIODevice &file) {
            QSvgGenerator generator;
            generator.setOutputDevice(&file);
            generator.setSize(QSize(kSheetWidth, kSheetHeight));
            generator.setViewBox(QRect(0, 0, kSheetWidth, kSheetHeight));
            generator.setTitle(u"Pelimo"_qs);
            QPainter painter(&generator);
            PainterCanvas canvas(painter);
            PaintStuff(canvas, 0, 0, job);
        });
    }

private:
    QString m_path;
    SheetFileOptions m_options;
};

} // namespace

std::unique_ptr<SheetFileSink> makeSvgSink(const QString &path, const SheetFileOptions &options)
{
    return std::make_unique<SvgSink>(path, options);
}

} // namespace pelimo

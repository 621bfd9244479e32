// PNG: one image per sheet, kSheetWidth × kSheetHeight times the scale, on white.
#include "output/sheetsink.h"

#include "core/failure.h"
#include "core/paintercanvas.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>

namespace pelimo {

namespace {

class PngSink : public SheetFileSink {
public:
    PngSink(const QString &path, const SheetFileOptions &options) : m_path(path), m_options(options) {}

    void render(const SheetJobs &jobs) override
    {
        const int width = std::max(1, qRound(kSheetWidth * m_options.scale));
        const int height = std::max(1, qRound(kSheetHeight * m_options.scale));
        renderFileASheet(jobs, m_path, m_options.sheets, [&](const SheetJob &job, const QString &name, QIODevice &file) {
            QImage image(width, height, QImage::Format_RGB32);
            if (image.isNull())
                throw Failure(QCoreApplication::translate("English", "an image of %1 × %2 pixels is too large").arg(width).arg(height));
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                PainterCanvas canvas(painter);
                PaintStuff(canvas, width, height, job);
            }
            if (!image.save(&file, "PNG"))
                throw Failure(QCoreApplication::translate("English", "cannot write \"%1\": the image could not be encoded").arg(name));
        });
    }

private:
    QString m_path;
    SheetFileOptions m_options;
};

} // namespace

std::unique_ptr<SheetFileSink> makePngSink(const QString &path, const SheetFileOptions &options)
{
    return std::make_unique<PngSink>(path, options);
}

} // namespace pelimo

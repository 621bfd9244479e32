// PNG: one image per sheet, kSheetWidth × kSheetHeight times the scale, on white.
#include "output/sheetfilewrite.h"

#include "core/failure.h"
#include "core/paintercanvas.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>

namespace pelimo {

namespace {

class PngSink : public FileASheetSink {
public:
    PngSink(const QString &path, const SheetFileOptions &options)
        : FileASheetSink(path, options.sheets),
          m_width(std::max(1, qRound(kSheetWidth * options.scale))),
          m_height(std::max(1, qRound(kSheetHeight * options.scale)))
    {
    }

private:
    SheetPage startDrawing(const SheetJob &, QIODevice &) override
    {
        m_image = QImage(m_width, m_height, QImage::Format_RGB32);
        if (m_image.isNull())
            throw Failure(QCoreApplication::translate("English", "an image of %1 × %2 pixels is too large").arg(m_width).arg(m_height));
        m_image.fill(Qt::white);
        m_painter.begin(&m_image);
        return {m_canvas.emplace(m_painter), m_width, m_height};
    }

    void endDrawing(QIODevice &out, const QString &name) override
    {
        dropDrawing();
        if (!m_image.save(&out, "PNG"))
            throw Failure(QCoreApplication::translate("English", "cannot write \"%1\": the image could not be encoded").arg(name));
    }

    void dropDrawing() noexcept override
    {
        m_canvas.reset();
        if (m_painter.isActive())
            m_painter.end();
    }

    const int m_width;
    const int m_height;
    QImage m_image;
    QPainter m_painter;
    std::optional<PainterCanvas> m_canvas;
};

} // namespace

std::unique_ptr<SheetFileSink> makePngSink(const QString &path, const SheetFileOptions &options)
{
    return std::make_unique<PngSink>(path, options);
}

} // namespace pelimo

// PNG: one image per sheet, kSheetWidth × kSheetHeight times the scale, on white; stored as
// grey, or as a palette, where either keeps every pixel, since libpng and zlib take a third to
// a fifth of the time on them that they take on RGB.
#include "output/sheetfilewrite.h"

#include "core/failure.h"
#include "core/paintercanvas.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <algorithm>

namespace pelimo {

namespace {

// The image in the smallest form that keeps every pixel: 8-bit grey where every pixel is grey,
// else a palette where it has at most 256 colours (a key's red mark and its edges), else as it is.
QImage compact(const QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    bool grey = true;
    for (int y = 0; y < height && grey; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (qRed(row[x]) != qGreen(row[x]) || qGreen(row[x]) != qBlue(row[x])) {
                grey = false;
                break;
            }
        }
    }
    if (grey) {
        QImage out(width, height, QImage::Format_Grayscale8);
        for (int y = 0; y < height; ++y) {
            const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            uchar *to = out.scanLine(y);
            for (int x = 0; x < width; ++x)
                to[x] = uchar(qRed(row[x]));
        }
        return out;
    }
    QHash<QRgb, int> index;
    QList<QRgb> colours;
    QImage out(width, height, QImage::Format_Indexed8);
    QRgb last = 0;
    int lastIndex = -1;
    for (int y = 0; y < height; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *to = out.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const QRgb colour = row[x] | 0xff000000u;
            if (lastIndex < 0 || colour != last) {
                auto it = index.constFind(colour);
                if (it == index.constEnd()) {
                    if (colours.size() == 256)
                        return image;
                    it = index.insert(colour, int(colours.size()));
                    colours << colour;
                }
                last = colour;
                lastIndex = *it;
            }
            to[x] = uchar(lastIndex);
        }
    }
    out.setColorTable(colours);
    return out;
}

class PngSink : public FileASheetSink {
public:
    PngSink(const QString &path, const SheetFileOptions &options)
        : FileASheetSink(path, options.sheets),
          m_width(std::max(1, qRound(kSheetWidth * options.scale))),
          m_height(std::max(1, qRound(kSheetHeight * options.scale)))
    {
    }

private:
    QByteArray drawFile(const SheetJob &job, const QString &name) const override
    {
        QImage image(m_width, m_height, QImage::Format_RGB32);
        if (image.isNull())
            throw Failure(QCoreApplication::translate("English", "an image of %1 × %2 pixels is too large").arg(m_width).arg(m_height));
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            PainterCanvas canvas(painter);
            PaintStuff(canvas, m_width, m_height, job);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!compact(image).save(&buffer, "PNG"))
            throw Failure(QCoreApplication::translate("English", "cannot write \"%1\": the image could not be encoded").arg(name));
        return bytes;
    }

    const int m_width;
    const int m_height;
};

} // namespace

std::unique_ptr<SheetFileSink> makePngSink(const QString &path, const SheetFileOptions &options)
{
    return std::make_unique<PngSink>(path, options);
}

} // namespace pelimo

#include "output/printersink.h"

#include "core/failure.h"
#include "output/sheetnames.h"

#include <QDir>
#include <QFileInfo>

namespace pelimo {

std::unique_ptr<SheetFileSink> makePdfSink(const QString &path, const SheetFileOptions &options);

namespace {

const QString kFileExists = QStringLiteral("ファイル %1 は既にあります。上書きしないため印刷しませんでした");

} // namespace

void PrinterSink::render(const SheetJobs &jobs)
{
    jobs([this](const SheetJob &job) {
        Printer &printer = m_printer;
        if (const std::optional<Printer::FileChoice> file = printer.fileChosen()) {
            printToFile(job, *file);
            return;
        }
        printer.setLandscape();
        const int H = printer.pageHeight();
        const int W = printer.pageWidth();
        const bool key = job.kind == SheetKind::Key || job.kind == SheetKind::ReadingKey;
        printer.beginDoc(key ? u"Pelimo 解答"_qs : u"Pelimo"_qs);
        // A document left open would make every later print fail as "already printing".
        try {
            PaintStuff(printer.canvas(), W, H, job);
            printer.endDoc();
        } catch (...) {
            if (printer.printing())
                printer.abort();
            throw;
        }
    });
}

void PrinterSink::printToFile(const SheetJob &job, const Printer::FileChoice &file)
{
    // Each kind of paper of one number keeps a file of its own: "sheet-5-よみ-解答.pdf".
    QStringList tag;
    if (job.kind == SheetKind::Reading || job.kind == SheetKind::ReadingKey)
        tag << u"よみ"_qs;
    if (job.kind == SheetKind::Key || job.kind == SheetKind::ReadingKey)
        tag << u"解答"_qs;
    const QString path = numberedFile(file.path, job.printNumber, tag.join(u'-'));
    // A sheet printed on an earlier day keeps its file.
    const QFileInfo target(path);
    if (target.exists() || target.isSymLink())
        throw Failure(kFileExists.arg(QDir::toNativeSeparators(path)));
    SheetJob onPaper = job;
    onPaper.page = file.page;
    // No spooler makes the copies: each is a page of the file.
    const std::unique_ptr<SheetFileSink> pdf = makePdfSink(path, SheetFileOptions{1, 1.0, m_keywords});
    pdf->render([&](const std::function<void(const SheetJob &)> &take) {
        for (int copy = 0; copy < file.copies; ++copy)
            take(onPaper);
    });
    m_written << path;
}

} // namespace pelimo

// Sheets written to files: PDF pages as printing lays them out, PNG images, SVG drawings,
// each through the sink its suffix chooses (output/sheetsink.h).
#pragma once

#include "core/shuffle.h"
#include "output/sheetnames.h"
#include "sheet/sheetbatch.h"

#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>

namespace pelimo {

// The most sheets one run makes: 100,000 PDF pages are some 400 MB, as many PNG files some
// 2 GB; more is a typing slip, not a test sheet.
constexpr int kMaxSheets = 100000;

// A batch into the file its suffix names (PDF, PNG or SVG): one landscape page per sheet in a
// PDF (two with SheetsAndKeys: the sheet, then its key) on batch.page; one image or drawing
// per sheet otherwise, the path itself for one sheet, else "name-N.png" for sheet number N,
// a PNG at `scale`. SheetsAndKeys is for PDF only. Each file is written whole or not at all.
// Keywords ("seed=N") go into a PDF's document information, and its creation date is that of
// sourceDateEpoch, the value of SOURCE_DATE_EPOCH (output/pdfdate.h). Returns the paths
// written. Throws Failure.
QStringList writeSheets(const QString &path, const SheetBatch &batch, double scale, RandomGenerator &random,
                        const QByteArray &keywords = {}, const QByteArray &sourceDateEpoch = {});

// Every file a batch writes, in order: the path itself for a PDF.
QStringList sheetPaths(const QString &path, const SheetBatch &batch);

} // namespace pelimo

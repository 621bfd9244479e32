// The PDF of Qt's engine, drawn on one thread, for the pages the PDF sink hands it.
#pragma once

#include "output/sheetsink.h"

#include <memory>

namespace pelimo {

std::unique_ptr<SheetFileSink> makeEnginePdfSink(const QString &path, const SheetFileOptions &options);

} // namespace pelimo

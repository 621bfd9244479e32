// The PDF sink, for the format table and the printer's print to a file.
#pragma once

#include "output/sheetsink.h"

#include <memory>

namespace pelimo {

std::unique_ptr<SheetFileSink> makePdfSink(const QString &path, const SheetFileOptions &options);

} // namespace pelimo

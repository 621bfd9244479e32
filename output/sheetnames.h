// The names of numbered sheet files, the same for printing to a file and for pelimo-sheet.
#pragma once

#include <QString>

namespace pelimo {

// "sheet.pdf" and 5 give "sheet-5.pdf", -3 gives "sheet-No-3.pdf" (never "sheet--3.pdf"); a
// name without an extension gets the number at its end. A dot that starts the name (".pdf") or
// sits in a folder's name is no extension. With a tag: "sheet-5-tag.pdf".
QString numberedFile(const QString &file, int sheetNumber, const QString &tag = QString());

// The name of sheet `number` among `sheets` files: the path itself for one sheet.
QString numberedPath(const QString &path, int number, int sheets);

// The name of page `page` (from 0) of `pages` of that sheet: numberedPath's where the sheet
// has one page, else with the page after it: "sheet-p2.png", "sheet-5-p2.png".
QString numberedPagePath(const QString &path, int number, int sheets, int page, int pages);

} // namespace pelimo

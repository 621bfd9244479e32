// The tests' look into a printer's QPrinter: through the hand-over the set-up dialog uses, so
// that the printer has no member for tests alone.
#pragma once

#include "output/printer.h"

#include <QPrinter>
#include <QScopeGuard>

namespace pelimo {

// The QPrinter behind `printer`; only while no document is open.
inline QPrinter &qprinterOf(Printer &printer)
{
    QPrinter *inside = nullptr;
    printer.setup([&](QPrinter &q) { inside = &q; });
    return *inside;
}

// "Print to file" as the set-up dialog leaves it, `path` the one name chosen for every print,
// until what it returns goes: the printer then prints to its queue again.
inline auto printingToFile(Printer &printer, const QString &path)
{
    qprinterOf(printer).setOutputFileName(path);
    return qScopeGuard([&printer] { qprinterOf(printer).setOutputFileName(QString()); });
}

// The one printer of a test process that prints without the windows, as the program holds one.
inline Printer &testPrinter()
{
    static Printer printer;
    return printer;
}

} // namespace pelimo

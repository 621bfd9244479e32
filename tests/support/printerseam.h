// The tests' look into a printer's QPrinter: through the hand-over the set-up dialog uses, so
// that the printer has no member for tests alone.
#pragma once

#include "output/printer.h"

#include <QPrinter>

namespace pelimo {

// The QPrinter behind `printer`; only while no document is open.
inline QPrinter &qprinterOf(Printer &printer)
{
    QPrinter *inside = nullptr;
    printer.setup([&](QPrinter &q) { inside = &q; });
    return *inside;
}

// The one printer of a test process that prints without the windows, as the program holds one.
inline Printer &testPrinter()
{
    static Printer printer;
    return printer;
}

} // namespace pelimo

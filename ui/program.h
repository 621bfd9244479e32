// The program while it runs: its session, its printer, its help launcher and its main window,
// which owns the other windows. main makes one; the window tests make theirs the same way.
#pragma once

#include "core/session.h"
#include "output/printer.h"
#include "ui/chmhelp.h"
#include "ui/fmain.h"
#include "ui/spokennames.h"

namespace pelimo {

struct Program {
    // The settings kept in the file at settingsPath (settingsFilePath of core/settings.h);
    // sourceDateEpoch is the value of SOURCE_DATE_EPOCH, the date of a print to a file.
    explicit Program(const QString &settingsPath, const QByteArray &sourceDateEpoch = {})
        : session(settingsPath, sourceDateEpoch) {}

    // In this order: menu items and choices are spoken by their full-width names before any
    // window is made; the window reads the settings into the session as it is made.
    SpokenInFullWidth spokenInFullWidth;
    Session session;
    Printer printer;
    ChmHelp::Launcher help;
    TForm1 Form1{session, printer, help};
};

} // namespace pelimo

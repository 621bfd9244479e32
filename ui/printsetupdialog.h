// The printer set-up dialog of "印刷の設定".
#pragma once

class QWidget;

namespace pelimo {

class Printer;

// The system's printer set-up dialog on printer; its choices apply to every later print.
// Throws Failure("現在印刷中です") while a document is open.
void printSetupDialog(Printer &printer, QWidget *parent);

} // namespace pelimo

// The printer set-up dialog of "印刷の設定".
#pragma once

class QComboBox;
class QWidget;

namespace pelimo {

class Printer;

// The system's printer set-up dialog on printer; its choices apply to every later print.
// Throws Failure("現在印刷中です") while a document is open.
// It opens showing landscape, with JIS B4 and A4 first among the paper sizes.
void printSetupDialog(Printer &printer, QWidget *parent);

// Moves JIS B4 and A4 to the top of a paper list whose entries carry their QPageSize; the
// chosen entry stays chosen.
void putSchoolSizesFirst(QComboBox &sizes);

} // namespace pelimo

// The help launcher: opens the program's help file from the program's own folder.
#pragma once

#include <QString>

class QWidget;

namespace pelimo::ChmHelp {

// Run once at program start, before the first window: looks for a viewer of compiled help
// files; the choice holds for the run.
void initialization();
// Run once at program end.
void finalization();

// fileName is a bare name such as "MivoHelp.chm", taken from the program's folder.
void ShowChmHelp(QWidget *owner, const QString &fileName);

} // namespace pelimo::ChmHelp

// The help launcher: opens the program's help file from the program's own folder.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace pelimo::ChmHelp {

// Run once at program start, before the first window: looks for a viewer of compiled help
// files; the choice holds for the run.
void initialization();
// Run once at program end.
void finalization();

// fileName is a bare name such as "MivoHelp.chm", taken from the program's folder.
void ShowChmHelp(QWidget *owner, const QString &fileName);

// The viewer chosen by initialization(): its full path, or empty when there is none.
QString viewer();

// The web page that stands in for a compiled help file: "MivoHelp.chm" gives "MivoHelp.htm".
QString pageName(const QString &fileName);

// Where the help files are looked for: the program's folder unless a test points it elsewhere
// (an empty function restores the program's folder).
void setProgramFolderSource(std::function<QString()> source);

} // namespace pelimo::ChmHelp

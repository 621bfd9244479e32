// The help launcher: opens the program's help file, looked for in the program's own folder
// (where the build tree keeps it), then in ../share/pelimo beside that folder (where an
// install puts it; the exact path follows the install folders CMake was configured with).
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

// fileName is a bare name such as "MivoHelp.chm"; it (or, without a viewer, its page) is taken
// from the first of the two folders that holds it. A viewer that cannot start or fails within
// moments gives way to the page; when the page cannot be shown either, the error box says so
// and names it.
void ShowChmHelp(QWidget *owner, const QString &fileName);

// The web page that stands in for a compiled help file: "MivoHelp.chm" gives "MivoHelp.htm".
QString pageName(const QString &fileName);

// The program's folder, from which the help files are looked for, unless a test points it
// elsewhere (an empty function restores the program's folder).
void setProgramFolderSource(std::function<QString()> source);

} // namespace pelimo::ChmHelp

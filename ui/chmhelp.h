// The help launcher: opens the program's help file, looked for in the program's own folder
// (where the build tree keeps it), then in ../share/pelimo beside that folder (where an
// install puts it; the exact path follows the install folders CMake was configured with).
#pragma once

#include <QString>

class QWidget;

namespace pelimo::ChmHelp {

// The help launcher of a run. It looks for a viewer of compiled help files when it is made;
// the choice holds for its life.
class Launcher {
public:
    // programFolder is where the help files are looked for; empty, it is the program's own.
    explicit Launcher(QString programFolder = QString());

    // fileName is a bare name such as "MivoHelp.chm"; it (or, without a viewer, its page) is
    // taken from the first of the two folders that holds it. A viewer that cannot start or
    // fails within moments gives way to the page; when the page cannot be shown either (no
    // page, or a browser that cannot start or fails within moments), the error box says so
    // and names it.
    void ShowChmHelp(QWidget *owner, const QString &fileName) const;

private:
    QString m_viewer;
    QString m_opener;  // xdg-open, which opens the page in the desktop's browser
    QString m_programFolder;
};

// The web page that stands in for a compiled help file: "MivoHelp.chm" gives "MivoHelp.htm".
QString pageName(const QString &fileName);

} // namespace pelimo::ChmHelp

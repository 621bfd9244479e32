#include "ui/chmhelp.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace pelimo::ChmHelp {

namespace {

// Found once at start; a viewer installed or removed later changes nothing for this run.
QString chosenViewer;

std::function<QString()> programFolderSource;

QString programFolder()
{
    return programFolderSource ? programFolderSource() : QCoreApplication::applicationDirPath();
}

QString inFolder(QString folder, const QString &name)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + name;
}

// Beside the program first, then the installed data folder, found from the program's folder
// so that an installed tree can be moved whole. Empty when neither holds the file.
QString findHelpFile(const QString &name)
{
    const QString folder = programFolder();
    const QString shared = QDir::cleanPath(inFolder(folder, QStringLiteral(PELIMO_HELPDIR_FROM_BINDIR)));
    for (const QString &path : {inFolder(folder, name), inFolder(shared, name)})
        if (QFileInfo(path).isFile())
            return path;
    return {};
}

} // namespace

void initialization()
{
    chosenViewer.clear();
    // kchmviewer first: xchm can show the page as source text where the system's type
    // database also lists .htm as XHTML.
    for (const QString &name : {u"kchmviewer"_qs, u"xchm"_qs}) {
        chosenViewer = QStandardPaths::findExecutable(name);
        if (!chosenViewer.isEmpty())
            return;
    }
}

void finalization()
{
    chosenViewer.clear();
}

QString pageName(const QString &fileName)
{
    const qsizetype separator = fileName.lastIndexOf(u'/');
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString stem = dot > separator ? fileName.left(dot) : fileName;
    return stem + u".htm"_qs;
}

void setProgramFolderSource(std::function<QString()> source)
{
    programFolderSource = std::move(source);
}

void ShowChmHelp(QWidget *owner, const QString &fileName)
{
    // An outside process cannot be owned by our window; the viewer simply opens on its own.
    Q_UNUSED(owner);

    if (!chosenViewer.isEmpty()) {
        // Neither viewer has an option to open on its index without a keyword, so it gets the
        // file alone and opens at the file's start page, which is the manual's contents. A
        // file found nowhere is still asked for beside the program: the viewer reports it.
        QString file = findHelpFile(fileName);
        if (file.isEmpty())
            file = inFolder(programFolder(), fileName);
        QProcess::startDetached(chosenViewer, {file}, QFileInfo(file).absolutePath());
        return;
    }

    const QString page = findHelpFile(pageName(fileName));
    if (!page.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

} // namespace pelimo::ChmHelp

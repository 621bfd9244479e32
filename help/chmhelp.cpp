#include "help/chmhelp.h"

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

QString inProgramFolder(const QString &name)
{
    QString folder = programFolder();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + name;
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

QString viewer()
{
    return chosenViewer;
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
    const QString folder = programFolder();

    if (!chosenViewer.isEmpty()) {
        // Neither viewer has an option to open on its index without a keyword, so it gets the
        // file alone and opens at the file's start page, which is the manual's contents. The
        // file is not tested for: a missing one is the viewer's to report.
        QProcess::startDetached(chosenViewer, {inProgramFolder(fileName)}, folder);
        return;
    }

    const QString page = inProgramFolder(pageName(fileName));
    if (QFileInfo(page).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

} // namespace pelimo::ChmHelp

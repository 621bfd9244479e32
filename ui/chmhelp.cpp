#include "ui/chmhelp.h"

#include "ui/errorhandler.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <csignal>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace pelimo::ChmHelp {

namespace {

QString inFolder(QString folder, const QString &name)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + name;
}

// Beside the program first, then the installed data folder, found from the program's folder
// so that an installed tree can be moved whole. Empty when neither holds the file.
QString findHelpFile(const QString &folder, const QString &name)
{
    const QString shared = QDir::cleanPath(inFolder(folder, QStringLiteral(PELIMO_HELPDIR_FROM_BINDIR)));
    for (const QString &path : {inFolder(folder, name), inFolder(shared, name)})
        if (QFileInfo(path).isFile())
            return path;
    return {};
}

// A viewer that gives up this soon after its start (no display, a file it cannot read, a
// broken installation) has shown nothing; the page is tried instead.
constexpr int kViewerGraceMs = 1500;
// The same for the browser that xdg-open starts (Chromium refuses to run as root without
// --no-sandbox): xdg-open then ends with a failure. Browsers take longer to start.
constexpr int kBrowserGraceMs = 5000;

void tellHelpCannotOpen(const QString &folder, const QString &fileName, const QString &page)
{
    const QString name = pageName(fileName);
    if (page.isEmpty()) {
        showFailure(QStringLiteral("ヘルプを表示できませんでした。ヘルプのビューアが起動できず、ヘルプのページ %1 も"
                                   "見つかりません（%2 にも %3 にもありません）")
                        .arg(name, QDir::toNativeSeparators(folder),
                             QDir::toNativeSeparators(QDir::cleanPath(
                                 inFolder(folder, QStringLiteral(PELIMO_HELPDIR_FROM_BINDIR))))));
    } else {
        showFailure(QStringLiteral("ヘルプを表示できませんでした。ヘルプのビューアもブラウザも起動できません。"
                                   "ヘルプのページ %1 は %2 にあります。ブラウザで直接開いて下さい")
                        .arg(name, QDir::toNativeSeparators(page)));
    }
}

// Starts the viewer or xdg-open on `file` in a session of its own, so that what it opens stays
// open when the program ends; its process id, or -1 when it could not be started at all.
pid_t spawnDetached(const QString &executable, const QString &file)
{
    const QByteArray program = QFile::encodeName(executable);
    const QByteArray argument = QFile::encodeName(file);
    const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
    char *argv[] = {const_cast<char *>(program.constData()), const_cast<char *>(argument.constData()), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.constData(), &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Watches a started program without holding up the window: one that fails within `graceMs`
// has `failed` called; later on it is only reaped when it ends.
void watchStart(pid_t pid, int graceMs, const std::function<void()> &failed)
{
    auto *timer = new QTimer(QCoreApplication::instance());
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::destroyed, [clock] { delete clock; });
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, pid, graceMs, failed] {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == 0) {
            if (clock->isValid() && clock->elapsed() > graceMs) {
                clock->invalidate();
                timer->setInterval(1000);
            }
            return;
        }
        const bool early = clock->isValid() && clock->elapsed() <= graceMs;
        timer->stop();
        timer->deleteLater();
        if (ended == pid && early && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
            failed();
    });
    timer->start(50);
}

// The page beside the program, in the desktop's browser: through xdg-open, as Qt would start
// it, but watched, so that a browser that refuses to start is said; without xdg-open, through
// Qt. After a viewer that failed, a missing page or a browser that cannot be started is said;
// without a viewer a missing page is no error, as the help may simply not be installed.
void openPage(const QString &opener, const QString &folder, const QString &fileName, bool viewerFailed)
{
    const QString page = findHelpFile(folder, pageName(fileName));
    if (page.isEmpty()) {
        if (viewerFailed)
            tellHelpCannotOpen(folder, fileName, page);
        return;
    }
    if (const pid_t pid = opener.isEmpty() ? -1 : spawnDetached(opener, page); pid >= 0)
        watchStart(pid, kBrowserGraceMs, [folder, fileName, page] { tellHelpCannotOpen(folder, fileName, page); });
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        tellHelpCannotOpen(folder, fileName, page);
}

} // namespace

Launcher::Launcher(QString programFolder)
    : m_opener(QStandardPaths::findExecutable(u"xdg-open"_qs)),
      m_programFolder(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : std::move(programFolder))
{
    // kchmviewer first: xchm can show the page as source text where the system's type
    // database also lists .htm as XHTML.
    for (const QString &name : {u"kchmviewer"_qs, u"xchm"_qs}) {
        m_viewer = QStandardPaths::findExecutable(name);
        if (!m_viewer.isEmpty())
            return;
    }
}

QString pageName(const QString &fileName)
{
    const qsizetype separator = fileName.lastIndexOf(u'/');
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString stem = dot > separator ? fileName.left(dot) : fileName;
    return stem + u".htm"_qs;
}

void Launcher::ShowChmHelp(QWidget *owner, const QString &fileName) const
{
    // An outside process cannot be owned by our window; the viewer simply opens on its own.
    Q_UNUSED(owner);

    if (!m_viewer.isEmpty()) {
        // Neither viewer has an option to open on its index without a keyword, so it gets the
        // file alone and opens at the file's start page, which is the manual's contents. A
        // file found nowhere is still asked for beside the program: the viewer reports it.
        QString file = findHelpFile(m_programFolder, fileName);
        if (file.isEmpty())
            file = inFolder(m_programFolder, fileName);
        const pid_t pid = spawnDetached(m_viewer, file);
        if (pid < 0)
            openPage(m_opener, m_programFolder, fileName, true);
        else
            watchStart(pid, kViewerGraceMs, [fileName, opener = m_opener, folder = m_programFolder] {
                openPage(opener, folder, fileName, true);
            });
        return;
    }
    openPage(m_opener, m_programFolder, fileName, false);
}

} // namespace pelimo::ChmHelp

// The help launcher, with stand-ins that write down how they were called: compiled-help
// viewers (xchm, kchmviewer) on a private PATH, and a handler for opening local pages in place
// of the desktop's (the offscreen platform has none).
#include "ui/chmhelp.h"

#include "tests/support/modalwindows.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace pelimo;
using namespace pelimo::testing;

namespace {

// A folder name made of what a shell or a careless split would trip over: spaces, both kinds of
// quotes, command substitutions, separators and non-ASCII letters. It holds no "/", so it stays
// one folder, no ":", and neither "@" nor "%", which the expected calls use as placeholders.
const QString kAwkward = u"Pelimo の \"help\" 'x' $(touch pwned) `touch pwned2` ; & |"_qs;

} // namespace

// The scripts are written once, in initTestCase. A row then picks its programs by setting PATH,
// builds a Launcher, presses for help and compares what was recorded. PATH has to be set before
// the Launcher is built, because the viewer is chosen at that point.
class TestHelp : public QObject
{
    Q_OBJECT

    QTemporaryDir root;
    // The one file that the scripts and openPage append to, so calls of different kinds stand in
    // it in the order they happened. cleanup() removes it, so a row starts with no calls.
    QString record;
    // This and savedCurrent hold process-wide state that the tests change; cleanupTestCase puts
    // both back.
    QString savedPath;
    QString savedCurrent;

    // Each kind has a folder of its own, such as bin-xchm, so a row makes a program available or
    // not by listing its folder in PATH.
    QString bin(const QString &program) const { return root.filePath(u"bin-"_qs + program); }

    // Each start appends the program's name and then its arguments, one a line. Like each
    // helper here that checks, it fails the test that called it, which then stops:
    // `if (QTest::currentTestFailed()) return;` after the call.
    void makeStandIn(const QString &program)
    {
        QVERIFY(QDir().mkpath(bin(program)));
        QFile script(bin(program) + u'/' + program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // For xchm the second line becomes printf '%s\n' xchm "$@" >> '<record>'. printf repeats
        // its format for each argument and "$@" keeps an argument whole, so a path with spaces
        // stays on one line. arg() replaces numbered markers and leaves %s alone.
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' %1 \"$@\" >> '%2'\n")
                         .arg(program, record).toUtf8());
        // Closing flushes the text and gives up the write handle; Linux refuses to execute a file
        // that is still open for writing.
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    }

    // A viewer (or an xdg-open) that does not show the help: it writes down its start like the
    // others, then runs `ending` (a shell line); "#!" in `ending` replaces the script's interpreter.
    void makeBrokenViewer(const QString &kind, const QString &ending, const QString &program = u"xchm"_qs)
    {
        // The kind names the folder and the program names the script in it, so "failing" gives
        // bin-failing/xchm. One kind can hold several programs: mkpath also succeeds when the
        // folder is already there.
        const QString dir = bin(kind);
        QVERIFY(QDir().mkpath(dir));
        QFile script(dir + u'/' + program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // With "#!/nonexistent/interpreter" the file exists and is executable, yet the system
        // cannot run it. Its printf is never reached, so such a viewer leaves no line in the
        // record.
        const QString interpreter = ending.startsWith(u"#!") ? ending : u"#!/bin/sh"_qs;
        // The markers are filled by number, not by position, so %4 may stand before %2. The call
        // is recorded before the ending runs, which is why a viewer that fails or crashes still
        // shows up in calls().
        script.write(QStringLiteral("%1\nprintf '%s\\n' %4 \"$@\" >> '%2'\n%3\n")
                         .arg(interpreter, record, ending.startsWith(u"#!") ? QString() : ending, program)
                         .toUtf8());
        script.close();
        QVERIFY(script.setPermissions(script.permissions() | QFileDevice::ExeOwner));
    }

    // Replaces the whole PATH of this process, so viewers installed on the machine are not found.
    // Programs started from here inherit it, so the scripts name /bin/sh and /bin/sleep in full
    // and otherwise use what the shell has built in.
    void setPath(const QStringList &viewers)
    {
        QStringList dirs;
        for (const QString &v : viewers)
            dirs << bin(v);
        // Nothing here creates this folder. It keeps PATH from being an empty string when a row
        // lists no viewers, and it adds no program.
        dirs << root.filePath(u"empty"_qs);
        qputenv("PATH", dirs.join(u':').toLocal8Bit());
    }

    QStringList calls() const
    {
        // No file means nothing has been started since the last cleanup, so it reads as an empty
        // list and compares equal to an expectation of no calls. A start with one argument gives
        // two entries: the program's name, then the argument.
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    // dirs: the folders where a shell started there would have run the touches.
    void expectCalls(const QStringList &expected, const QStringList &dirs)
    {
        // An empty expectation would match on the first look, before a separate process has had
        // time to write.
        if (expected.isEmpty())
            QTest::qWait(300); // room for a wrongly started program to write its line
        // Viewers run as processes of their own, so the record is read again until it matches or
        // three seconds have passed.
        QTRY_COMPARE_WITH_TIMEOUT(calls(), expected, 3000);
        for (const QString &where : dirs + QStringList{QDir::currentPath()})
            for (const QString &name : {u"pwned"_qs, u"pwned2"_qs})
                QVERIFY2(!QFile::exists(where + u'/' + name), qPrintable(where));
    }

    static void writeFile(const QString &path)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
    }

    // Makes the files in dir; a name ending in "/" is made as a folder of that name.
    static void makeFiles(const QString &dir, const QStringList &files)
    {
        for (const QString &f : files) {
            // The slash is how a row asks for a folder in the place of a help file, as in
            // "MivoHelp.htm/", to check that a folder of the right name is not taken for the file.
            if (f.endsWith(u'/'))
                QVERIFY(QDir().mkpath(dir + u'/' + f));
            else
                writeFile(dir + u'/' + f);
            if (QTest::currentTestFailed())
                return;
        }
    }

public slots:
    // The desktop's handler for local pages, written down like the viewers.
    void openPage(const QUrl &url)
    {
        // Appending keeps a viewer's earlier lines, so a fall back from viewer to page reads as
        // xchm, its file, "page", the page. A URL that is not a local file is written in full and
        // so does not match an expected path.
        QFile file(record);
        QVERIFY(file.open(QIODevice::Append));
        file.write((u"page\n"_qs + (url.isLocalFile() ? url.toLocalFile() : url.toString()) + u'\n').toUtf8());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(root.isValid());
        QApplication::setApplicationDisplayName(u"Pelimo"_qs);
        // Must be set before the scripts are made, since its value is written into their text.
        record = root.filePath(u"calls.txt"_qs);
        for (const QString &program : {u"xchm"_qs, u"kchmviewer"_qs}) {
            makeStandIn(program);
            if (QTest::currentTestFailed())
                return;
        }
        makeBrokenViewer(u"failing"_qs, u"exit 1"_qs);
        // $$ is the script's own process id, so it ends by a signal instead of an exit code.
        makeBrokenViewer(u"crashing"_qs, u"kill -SEGV $$"_qs);
        // Fails like "failing", but only after two seconds, as when someone closes a viewer that
        // had opened properly. The row using it expects neither the page nor an error box.
        makeBrokenViewer(u"closed later"_qs, u"/bin/sleep 2; exit 1"_qs);
        makeBrokenViewer(u"unstartable"_qs, u"#!/nonexistent/interpreter"_qs);
        // xdg-open ends as it does when the browser it starts fails: Chromium run as root.
        const QString refused = u"echo 'Running as root without --no-sandbox is not supported.' >&2; exit 4"_qs;
        makeBrokenViewer(u"refusing browser"_qs, refused, u"xdg-open"_qs);
        // Two scripts in one folder: an xchm that fails and an xdg-open that refuses, so a single
        // PATH entry provides both.
        makeBrokenViewer(u"failing, refusing browser"_qs, u"exit 1"_qs);
        makeBrokenViewer(u"failing, refusing browser"_qs, refused, u"xdg-open"_qs);
        makeBrokenViewer(u"browser"_qs, u"exit 0"_qs, u"xdg-open"_qs);
        if (QTest::currentTestFailed())
            return;
        // The slot is given by name and looked up through the meta-object, so openPage must remain
        // a slot or otherwise invokable, under this very name.
        QDesktopServices::setUrlHandler(u"file"_qs, this, "openPage");
        savedPath = qEnvironmentVariable("PATH");
        savedCurrent = QDir::currentPath();
        // The current folder holds help files of its own, which must never be taken.
        const QString elsewhere = root.filePath(u"elsewhere"_qs);
        QVERIFY(QDir().mkpath(elsewhere));
        writeFile(elsewhere + u"/MivoHelp.htm"_qs);
        if (QTest::currentTestFailed())
            return;
        writeFile(elsewhere + u"/MivoHelp.chm"_qs);
        if (QTest::currentTestFailed())
            return;
        // A launcher that looked up a bare file name would find the files just made here, and the
        // recorded path would then differ from the expected one.
        QVERIFY(QDir::setCurrent(elsewhere));
    }

    // QtTest calls this after each data row, not just after each test function, so rows do not see
    // one another's calls. Removing a record that was never written does no harm.
    void cleanup()
    {
        QFile::remove(record);
    }

    void cleanupTestCase()
    {
        qputenv("PATH", savedPath.toLocal8Bit());
        QDir::setCurrent(savedCurrent);
        QDesktopServices::unsetUrlHandler(u"file"_qs);
    }

    void pageName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("page");
        QTest::newRow("help file") << u"MivoHelp.chm"_qs << u"MivoHelp.htm"_qs;
        QTest::newRow("no extension") << u"MivoHelp"_qs << u"MivoHelp.htm"_qs;
        // Only what follows the last dot is replaced, so "Mivo.Help.chm" keeps its first dot.
        QTest::newRow("last dot only") << u"Mivo.Help.chm"_qs << u"Mivo.Help.htm"_qs;
        // The last dot here belongs to the folder. Cutting at it without regard to the slash would
        // turn "help.d/MivoHelp" into "help.htm".
        QTest::newRow("dot in a folder") << u"help.d/MivoHelp"_qs << u"help.d/MivoHelp.htm"_qs;
    }

    void pageName()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, page);
        QCOMPARE(ChmHelp::pageName(fileName), page);
    }

    // folder: the program's folder, made under the temporary root; empty: the real one, that
    // of this test program. In the expected calls "@" stands for that folder.
    void opensFromProgramFolder_data()
    {
        QTest::addColumn<QStringList>("viewers");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("expected");

        const QStringList both{u"MivoHelp.chm"_qs, u"MivoHelp.htm"_qs};
        const QStringList page{u"MivoHelp.htm"_qs};
        QTest::newRow("xchm") << QStringList{u"xchm"_qs} << u"prog"_qs << both
                              << QStringList{u"xchm"_qs, u"@/MivoHelp.chm"_qs};
        QTest::newRow("kchmviewer") << QStringList{u"kchmviewer"_qs} << u"prog"_qs << both
                                    << QStringList{u"kchmviewer"_qs, u"@/MivoHelp.chm"_qs};
        // The folder of xchm comes first in PATH, so the choice of kchmviewer shows a preference
        // between the programs and not the order of the folders.
        QTest::newRow("both viewers: kchmviewer") << QStringList{u"xchm"_qs, u"kchmviewer"_qs} << u"prog"_qs
                                                  << both << QStringList{u"kchmviewer"_qs, u"@/MivoHelp.chm"_qs};
        // A viewer is asked for the help file even when that file does not exist; with a viewer
        // present, the missing file alone does not lead to the page.
        QTest::newRow("viewer, help file missing") << QStringList{u"xchm"_qs} << u"prog"_qs << QStringList{}
                                                   << QStringList{u"xchm"_qs, u"@/MivoHelp.chm"_qs};
        QTest::newRow("no viewer: page") << QStringList{} << u"prog"_qs << both
                                         << QStringList{u"page"_qs, u"@/MivoHelp.htm"_qs};
        QTest::newRow("no viewer, no page: nothing") << QStringList{} << u"prog"_qs
                                                     << QStringList{u"MivoHelp.chm"_qs} << QStringList{};
        QTest::newRow("no viewer, page is a folder") << QStringList{} << u"prog"_qs
                                                     << QStringList{u"MivoHelp.htm/"_qs} << QStringList{};
        QTest::newRow("awkward folder, viewer") << QStringList{u"xchm"_qs} << kAwkward << both
                                                << QStringList{u"xchm"_qs, u"@/MivoHelp.chm"_qs};
        QTest::newRow("awkward folder, page") << QStringList{} << kAwkward << page
                                              << QStringList{u"page"_qs, u"@/MivoHelp.htm"_qs};
        QTest::newRow("own folder, viewer") << QStringList{u"xchm"_qs} << QString() << QStringList{}
                                            << QStringList{u"xchm"_qs, u"@/MivoHelp.chm"_qs};
        QTest::newRow("own folder, page") << QStringList{} << QString() << page
                                          << QStringList{u"page"_qs, u"@/MivoHelp.htm"_qs};
        // Expects silence, so it needs the folder of the test program to hold no MivoHelp.htm of
        // its own.
        QTest::newRow("own folder, no page") << QStringList{} << QString() << QStringList{} << QStringList{};
    }

    void opensFromProgramFolder()
    {
        QFETCH(QStringList, viewers);
        QFETCH(QString, folder);
        QFETCH(QStringList, files);
        QFETCH(QStringList, expected);

        QString dir = QCoreApplication::applicationDirPath();
        if (!folder.isEmpty()) {
            dir = root.filePath(folder);
            QVERIFY(QDir().mkpath(dir));
        }
        // Set up before the files are made, so they also go when a check below returns early. Rows
        // share the folder "prog", where a leftover page would change the next result. In the test
        // program's real folder nothing but the listed files may be removed.
        auto removeFiles = qScopeGuard([&] {
            for (const QString &f : files)
                f.endsWith(u'/') ? QDir(dir + u'/' + f).removeRecursively() : QFile::remove(dir + u'/' + f);
        });
        makeFiles(dir, files);
        if (QTest::currentTestFailed())
            return;
        setPath(viewers);
        // The launcher looks in the program's own folder unless it is told another.
        const ChmHelp::Launcher help(folder.isEmpty() ? QString() : dir);

        help.ShowChmHelp(nullptr, u"MivoHelp.chm"_qs);

        // Turns "@/MivoHelp.chm" into the full path, which is known only now that the row's folder
        // is settled.
        expected.replaceInStrings(u"@"_qs, dir);
        expectCalls(expected, {dir});
    }

    // An installed program: its folder bin/ beside share/pelimo, under the folder install. Each
    // file is looked for beside the program first, then in share/pelimo; one found in neither
    // is asked of the viewer beside the program, and no page is opened. In the expected calls
    // "@" stands for the program's folder and "%" for share/pelimo.
    void findsBesideProgramThenShared_data()
    {
        QTest::addColumn<QStringList>("viewers");
        QTest::addColumn<QString>("install");
        QTest::addColumn<QStringList>("beside");
        QTest::addColumn<QStringList>("shared");
        QTest::addColumn<QStringList>("expected");

        const QStringList xchm{u"xchm"_qs};
        const QStringList none;
        const QStringList chm{u"MivoHelp.chm"_qs};
        const QStringList htm{u"MivoHelp.htm"_qs};
        const QStringList both{u"MivoHelp.chm"_qs, u"MivoHelp.htm"_qs};
        const QString inst = u"inst"_qs;
        QTest::newRow("viewer: beside first") << xchm << inst << both << both
                                              << QStringList{u"xchm"_qs, u"@/MivoHelp.chm"_qs};
        QTest::newRow("viewer: shared") << xchm << inst << htm << both
                                        << QStringList{u"xchm"_qs, u"%/MivoHelp.chm"_qs};
        // A folder called MivoHelp.chm beside the program must not end the search; the real file
        // in the shared folder is taken.
        QTest::newRow("viewer: a folder beside is no file") << xchm << inst << QStringList{u"MivoHelp.chm/"_qs}
                                                            << chm << QStringList{u"xchm"_qs, u"%/MivoHelp.chm"_qs};
        QTest::newRow("viewer: in neither, beside") << xchm << inst << htm << htm
                                                    << QStringList{u"xchm"_qs, u"@/MivoHelp.chm"_qs};
        QTest::newRow("viewer: awkward folder, shared") << xchm << kAwkward << none << chm
                                                        << QStringList{u"xchm"_qs, u"%/MivoHelp.chm"_qs};
        QTest::newRow("page: beside first") << none << inst << htm << htm
                                            << QStringList{u"page"_qs, u"@/MivoHelp.htm"_qs};
        // Each file is searched for by itself: finding the compiled file beside the program does
        // not tie the page to that folder.
        QTest::newRow("page: shared, compiled file beside") << none << inst << chm << htm
                                                            << QStringList{u"page"_qs, u"%/MivoHelp.htm"_qs};
        QTest::newRow("page: a folder beside is no page") << none << inst << QStringList{u"MivoHelp.htm/"_qs}
                                                          << htm << QStringList{u"page"_qs, u"%/MivoHelp.htm"_qs};
        QTest::newRow("page: in neither, nothing") << none << inst << chm << chm << QStringList{};
        QTest::newRow("page: awkward folder, shared") << none << kAwkward << none << htm
                                                      << QStringList{u"page"_qs, u"%/MivoHelp.htm"_qs};
    }

    void findsBesideProgramThenShared()
    {
        QFETCH(QStringList, viewers);
        QFETCH(QString, install);
        QFETCH(QStringList, beside);
        QFETCH(QStringList, shared);
        QFETCH(QStringList, expected);

        const QString top = root.filePath(install);
        auto removeAll = qScopeGuard([&] { QDir(top).removeRecursively(); });
        const QString dir = top + u"/bin"_qs;
        // The macro is a string literal joined to "/" at compile time, a path relative to the
        // program's folder. cleanPath resolves its ".." parts, so a value such as
        // "../share/pelimo" turns inst/bin into inst/share/pelimo, the form the recorded path must
        // have.
        const QString sharedDir = QDir::cleanPath(dir + QStringLiteral("/" PELIMO_HELPDIR_FROM_BINDIR));
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(QDir().mkpath(sharedDir));
        makeFiles(dir, beside);
        if (QTest::currentTestFailed())
            return;
        makeFiles(sharedDir, shared);
        if (QTest::currentTestFailed())
            return;
        setPath(viewers);
        const ChmHelp::Launcher help(dir);

        help.ShowChmHelp(nullptr, u"MivoHelp.chm"_qs);

        expected.replaceInStrings(u"@"_qs, dir);
        expected.replaceInStrings(u"%"_qs, sharedDir);
        expectCalls(expected, {dir, sharedDir});
    }

    // When neither the viewer nor the browser shows the help, the press says so and names the
    // page. "@" in the expected calls stands for the program's folder; `message` holds the
    // words the error box must show, empty for no box at all.
    void helpThatCannotOpen_data()
    {
        QTest::addColumn<QString>("viewer");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("browser");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("message");

        const QStringList both{u"MivoHelp.chm"_qs, u"MivoHelp.htm"_qs};
        const QStringList chm{u"MivoHelp.chm"_qs};
        const QStringList htm{u"MivoHelp.htm"_qs};
        // The first entry is xchm for the failing kinds too, because the script in bin-failing or
        // bin-crashing bears that name.
        const QStringList viewerCall{u"xchm"_qs, u"@/MivoHelp.chm"_qs};
        const QStringList pageCall{u"page"_qs, u"@/MivoHelp.htm"_qs};
        const QStringList named{u"MivoHelp.htm"_qs, u"@/MivoHelp.htm"_qs};
        // The Japanese words mean "not found": with no page to fall back on, the box must say that
        // the page is missing.
        const QStringList missing{u"MivoHelp.htm"_qs, u"見つかりません"_qs};
        QTest::newRow("viewer fails: the page instead") << u"failing"_qs << both << true
                                                        << viewerCall + pageCall << QStringList{};
        QTest::newRow("viewer crashes: the page instead") << u"crashing"_qs << both << true
                                                          << viewerCall + pageCall << QStringList{};
        // No viewer call is expected, since the script cannot run far enough to record itself.
        QTest::newRow("viewer cannot start: the page instead") << u"unstartable"_qs << both << true
                                                               << pageCall << QStringList{};
        QTest::newRow("viewer fails, browser fails: said") << u"failing"_qs << both << false << viewerCall
                                                           << named;
        QTest::newRow("viewer cannot start, browser fails: said") << u"unstartable"_qs << both << false
                                                                  << QStringList{} << named;
        QTest::newRow("viewer fails, no page: said") << u"failing"_qs << chm << true << viewerCall << missing;
        QTest::newRow("no viewer, browser fails: said") << QString() << htm << false << QStringList{} << named;
        // Silence is right here, unlike in "viewer fails, no page": no viewer was tried, so
        // nothing has failed.
        QTest::newRow("no viewer, no page: nothing") << QString() << chm << false << QStringList{}
                                                     << QStringList{};
        // With xdg-open on the PATH the page goes to it, not to Qt's handler ("page").
        const QStringList openerCall{u"xdg-open"_qs, u"@/MivoHelp.htm"_qs};
        // The handler is set in this row, yet no "page" entry is expected. That shows the page
        // went to xdg-open, whose exit code 4 must then lead to the box.
        QTest::newRow("no viewer, browser refuses: said") << u"refusing browser"_qs << both << true << openerCall
                                                          << named;
        QTest::newRow("viewer fails, browser refuses: said") << u"failing, refusing browser"_qs << both << true
                                                             << viewerCall + openerCall << named;
        QTest::newRow("no viewer, browser opens: nothing else") << u"browser"_qs << both << true << openerCall
                                                                << QStringList{};
        QTest::newRow("viewer works: nothing else") << u"xchm"_qs << both << false << viewerCall << QStringList{};
        QTest::newRow("viewer closed later: nothing else") << u"closed later"_qs << both << false << viewerCall
                                                           << QStringList{};
    }

    void helpThatCannotOpen()
    {
        QFETCH(QString, viewer);
        QFETCH(QStringList, files);
        QFETCH(bool, browser);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, message);

        const QString dir = root.filePath(u"prog"_qs);
        QVERIFY(QDir().mkpath(dir));
        auto removeFiles = qScopeGuard([&] {
            for (const QString &f : files)
                QFile::remove(dir + u'/' + f);
            // A row without a browser takes the handler away; putting it back in the guard
            // restores it for later rows even if this one stops early.
            QDesktopServices::setUrlHandler(u"file"_qs, this, "openPage");
        });
        makeFiles(dir, files);
        if (QTest::currentTestFailed())
            return;
        // Without a handler the offscreen platform, with no xdg-open on the PATH, opens nothing.
        if (!browser)
            QDesktopServices::unsetUrlHandler(u"file"_qs);
        // An empty name must become an empty list; as an entry it would put a folder "bin-" into
        // PATH.
        setPath(viewer.isEmpty() ? QStringList{} : QStringList{viewer});
        const ChmHelp::Launcher help(dir);

        QStringList shown;
        // Prepared before the press, with one step if a box is expected and none otherwise. The
        // step is given the address of shown, which is declared first and therefore outlives
        // answers.
        ModalAnswers answers(message.isEmpty() ? QList<Step>{} : QList<Step>{acknowledgeError(&shown)});
        help.ShowChmHelp(nullptr, u"MivoHelp.chm"_qs);

        expected.replaceInStrings(u"@"_qs, dir);
        message.replaceInStrings(u"@"_qs, dir);
        // The viewer that closes later ends after about two seconds, so 2600 ms reaches past its
        // exit and shows that its failing code brings up nothing.
        if (message.isEmpty()) {
            // Past the time in which a failing viewer counts as not started.
            QTest::qWait(viewer == u"closed later" ? 2600 : 1800);
        } else {
            // The box comes only after the viewer or browser has been seen to fail, so its text is
            // polled for while events are processed.
            QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 5000);
        }
        expectCalls(expected, {dir});
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(answers.finished(), qPrintable(answers.problems()));
        // value(0) gives an empty string when nothing was shown, where indexing an empty list
        // would be invalid.
        for (const QString &words : message)
            QVERIFY2(shown.value(0).contains(words), qPrintable(shown.value(0)));
    }

    // The viewer found at start is used for the whole run, each press starting it anew.
    void choiceHoldsForRun_data()
    {
        QTest::addColumn<QStringList>("atStart");
        QTest::addColumn<QStringList>("later");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("file");
        // Only the PATH entry goes away; the script stays in bin-xchm and can still be started by
        // its full path.
        QTest::newRow("viewer removed later") << QStringList{u"xchm"_qs} << QStringList{}
                                              << u"xchm"_qs << u"MivoHelp.chm"_qs;
        QTest::newRow("viewer installed later") << QStringList{} << QStringList{u"xchm"_qs}
                                                << u"page"_qs << u"MivoHelp.htm"_qs;
    }

    void choiceHoldsForRun()
    {
        QFETCH(QStringList, atStart);
        QFETCH(QStringList, later);
        QFETCH(QString, program);
        QFETCH(QString, file);

        const QString dir = root.filePath(u"prog"_qs);
        QVERIFY(QDir().mkpath(dir));
        // The page is enough for both rows: a viewer is asked for the compiled file whether or not
        // it exists. The page is left in "prog" afterwards, which a test added below this one
        // would find there.
        writeFile(dir + u"/MivoHelp.htm"_qs);
        if (QTest::currentTestFailed())
            return;
        setPath(atStart);
        // Built between the two setPath calls, so it sees the first PATH while both presses happen
        // under the second.
        const ChmHelp::Launcher help(dir);
        setPath(later);

        help.ShowChmHelp(nullptr, u"MivoHelp.chm"_qs);
        // Waits for both lines of the first start. Two processes writing at once could otherwise
        // mix their lines, and the order compared below would not be certain.
        QTRY_COMPARE_WITH_TIMEOUT(calls().size(), 2, 3000);
        help.ShowChmHelp(nullptr, u"MivoHelp.chm"_qs);

        const QString call[] = {program, dir + u'/' + file};
        // Four entries, the same pair twice: the second press starts the same program again with
        // the same file.
        expectCalls({call[0], call[1], call[0], call[1]}, {dir});
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file needs
// it in the same file; QtTest finds the private slots to run through it.
QTEST_MAIN(TestHelp)
#include "tst_help.moc"

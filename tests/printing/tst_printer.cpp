// The printer through a real CUPS scheduler of the test suite's own: what reaches the spooler,
// with which title, how many pages and which text, and the failures of the printer layer.
// Run with --no-printer against a scheduler that has no printer at all.
#include "core/failure.h"
#include "core/sheetdefaults.h"
#include "core/sjis.h"
#include "output/printer.h"
#include "output/printersink.h"
#include "output/sheetnames.h"
#include "tests/support/printerseam.h"
#include "sheet/sheetlayout.h"
#include "ui/printsetupdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <functional>

using namespace pelimo;

namespace {

// Both messages are compared in full with the text of a caught Failure, so a change of wording in
// the printer layer has to be repeated here.
const QString kNoPrinter = QStringLiteral("デフォルト プリンタが存在しません");
const QString kBusy = QStringLiteral("現在印刷中です");

// The path in the message is the numbered file that was in the way, such as sheet-4.pdf, not the
// name chosen for the printer.
QString fileExists(const QString &path)
{
    return QStringLiteral("ファイル %1 は既にあります。上書きしないため印刷しませんでした").arg(path);
}

// A file that cannot be opened gives a marker instead of an empty array, so a failed comparison
// tells it apart from an empty file.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Every entry of a folder, hidden ones too: a print to a file leaves nothing half-written.
QStringList entries(const QString &folder)
{
    // QDir::System is what lists a symbolic link whose target is missing, which the dangling link
    // cases depend on. Sorting by name lets callers compare whole lists.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Empty when the variable is not set; initTestCase() checks for that before any job is printed.
QString jobsDir()
{
    return qEnvironmentVariable("PELIMO_CUPS_JOBS");
}

// Title files sit in the same folder and are left out by the filter, so one printed job adds
// exactly one entry.
QStringList jobFiles()
{
    return QDir(jobsDir()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

// Waits a few seconds at most for the backend to have written job jobId.
bool waitForJob(int jobId)
{
    const QString path = jobsDir() + QStringLiteral("/%1.pdf").arg(jobId);
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(path)) {
        if (timer.elapsed() > 8000)
            return false;
        // qWait() keeps handling the application's events between two looks at the folder, which a
        // plain sleep would not do.
        QTest::qWait(25);
    }
    return true;
}

// Returns what the program wrote to standard output. A program that cannot start, takes over ten
// seconds or crashes gives a marker text, which then shows up in the failed comparison. The exit
// code plays no part in the result.
QString run(const QString &program, const QStringList &args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("<%1 did not run>").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pdfInfo(const QString &path, const QString &field)
{
    // The multiline option lets ^ and $ match at every line of the output, so "Pages:   1" in the
    // middle of it gives "1". The colon must follow the name directly, which keeps "Pages" from
    // matching "Page size:". The field goes into the pattern unescaped, so it has to be plain
    // words. An absent field gives an empty string.
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                  QRegularExpression::MultilineOption);
    return line.match(run(QStringLiteral("pdfinfo"), {path})).captured(1).trimmed();
}

// The page size pdfinfo reports ("842 x 595 pts (A4)") in whole points.
QSize pdfPageSize(const QString &path)
{
    const auto m = QRegularExpression(QStringLiteral("^([\\d.]+) x ([\\d.]+) pts"))
                       .match(pdfInfo(path, QStringLiteral("Page size")));
    // An unreadable size becomes the invalid QSize(-1, -1), which equals none of the expected
    // sizes. Otherwise fractions are rounded: 841.89 x 595.276 becomes 842 x 595.
    if (!m.hasMatch())
        return {};
    return QSize(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble()));
}

QString pdfText(const QString &path)
{
    // The "-" makes pdftotext write to standard output, where run() picks the text up, instead of
    // to a file beside the PDF.
    return run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
}

// One sheet as the print button draws it: landscape, page height then width, "Pelimo".
struct Sheet {
    QList<QByteArray> questions{sjis::encode(u"「かん」字を書く"), sjis::encode(u"山に<登>る"),
                                sjis::encode(u"（かわ）を渡る")};
    SheetDefaults defaults = programDefaults();
};

SheetJob sheetNumbered(int number)
{
    // Built on the first call and kept until the program ends: the sheets of all tests differ in
    // their number alone.
    static const Sheet sheet;
    return sheetJob(SheetContent{sheet.questions, int(sheet.questions.size()), number, sheet.defaults.questionMessage,
                                 sheet.defaults.messageFontName, sheet.defaults.questionFontName},
                    true);
}

// A document of the queue left open, its sheet drawn.
void drawSheet(Printer &printer, int number)
{
    // The orientation is set before the page is measured, because it decides which side is the
    // width. The caller has to finish with endDoc() or abort(); until then another beginDoc()
    // fails as busy.
    printer.setLandscape();
    const int height = printer.pageHeight();
    const int width = printer.pageWidth();
    printer.beginDoc(QStringLiteral("Pelimo"));
    PaintStuff(printer.canvas(), width, height, sheetNumbered(number));
}

// One sheet as the print button prints it, through the printer's sink: the files it wrote to
// the file chosen in the set-up dialog, none when it went to the queue.
QStringList printSheetThroughSink(int number)
{
    // A new sink for each print, so written() lists the files of this print and none of an earlier
    // one. A Failure from render() passes through to the caller.
    PrinterSink sink(testPrinter());
    render(sheetNumbered(number), sink);
    return sink.written();
}

// The job number comes from the printer, not from the sink, so it belongs to this sheet only when
// the print went to the queue. Tests that print to a file ignore it.
int printSheet(int number)
{
    printSheetThroughSink(number);
    return testPrinter().lastJobId();
}

// Turns a thrown Failure into its message so that it can be compared. A step that succeeds gives a
// marker text and so fails the comparison; an exception of another type is not caught here.
QString failureOf(const std::function<void()> &step)
{
    try {
        step();
    } catch (const Failure &failure) {
        return failure.message();
    }
    return QStringLiteral("<no failure>");
}

} // namespace

// Qt Test runs the slots in the order they are declared, and they work on the printer that
// testPrinter() hands out. A test therefore has to leave no document open and the output going to
// the queue again, or the ones after it fail for reasons of their own.
class TstPrinter : public QObject {
    Q_OBJECT

private slots:
    // Qt Test skips all the other tests when this one fails. Checking the default printer by name
    // thus stops a run against some other scheduler before a sheet is sent to a real printer.
    void initTestCase()
    {
        QVERIFY2(!jobsDir().isEmpty(), "PELIMO_CUPS_JOBS is not set: run through ctest");
        QVERIFY2(QDir(jobsDir()).exists(), qPrintable(jobsDir()));
        QCOMPARE(QPrinterInfo::defaultPrinterName(), QStringLiteral("pelimo-test"));
        QCOMPARE(qprinterOf(testPrinter()).printerName(), QStringLiteral("pelimo-test"));
    }

    void printsOneLandscapePage_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("paper");  // QPageSize::PageSizeId, as the set-up dialog sets it
        QTest::addColumn<QSize>("points");  // landscape page in points

        // The expected sizes are the portrait sizes with their sides exchanged. A4 is 210 x 297
        // mm, or 595 x 842 points, and so 842 x 595 here; B5 is 176 x 250 mm, giving 709 x 499.
        QTest::newRow("No.7 on A4") << 7 << int(QPageSize::A4) << QSize(842, 595);
        QTest::newRow("No.-3 on B5") << -3 << int(QPageSize::B5) << QSize(709, 499);
        QTest::newRow("No.42 on Letter") << 42 << int(QPageSize::Letter) << QSize(792, 612);
    }

    void printsOneLandscapePage()
    {
        QFETCH(int, number);
        QFETCH(int, paper);
        QFETCH(QSize, points);
        Printer &printer = testPrinter();
        qprinterOf(printer).setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
        // Jobs of earlier tests stay in the folder, so the count is compared with this list and
        // not with a fixed number.
        const QStringList before = jobFiles();

        QElapsedTimer timer;
        timer.start();
        const int job = printSheet(number);
        qInfo("one sheet drawn and handed to the spooler in %lld ms", timer.elapsed());

        QVERIFY(job > 0);
        QVERIFY(!printer.printing());
        // The spooler passes the job on in its own time, so the folder may be listed only after
        // the PDF has appeared.
        QVERIFY2(waitForJob(job), "the job did not reach the backend");
        const QStringList after = jobFiles();
        QCOMPARE(after.size(), before.size() + 1);
        const QString pdf = jobsDir() + QStringLiteral("/%1.pdf").arg(job);
        QFile title(jobsDir() + QStringLiteral("/%1.title").arg(job));
        QVERIFY(title.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(title.readAll()), QStringLiteral("Pelimo"));
        QCOMPARE(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        QCOMPARE(pdfPageSize(pdf), points);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("No.%1").arg(number)), qPrintable(text));
    }

    void beginWhilePrintingIsBusy()
    {
        Printer &printer = testPrinter();
        drawSheet(printer, 1);
        QVERIFY(printer.printing());
        QCOMPARE(failureOf([&] { printer.beginDoc(QStringLiteral("Pelimo")); }), kBusy);
        // Nothing here would close the dialog, so the refusal has to come before it is shown; an
        // open modal dialog would hold the test up.
        QCOMPARE(failureOf([&] { printSetupDialog(printer, nullptr); }), kBusy);
        // The two refusals must leave the first document open, not end it as a side effect.
        QVERIFY(printer.printing());

        // An aborted document is never sent, and the next print goes through.
        printer.abort();
        QVERIFY(!printer.printing());
        // Taken after the abort: if the aborted document still reached the backend later, the
        // count below would grow by two instead of one.
        const QStringList before = jobFiles();
        const int job = printSheet(2);
        QVERIFY(waitForJob(job));
        QCOMPARE(jobFiles().size(), before.size() + 1);
        QVERIFY(pdfText(jobsDir() + QStringLiteral("/%1.pdf").arg(job)).contains("No.2"));
    }

    void printDuringHandOverIsBusy()
    {
        // While the document goes to the spooler the application's events are handled; a
        // print pressed then finds the document still open.
        Printer &printer = testPrinter();
        drawSheet(printer, 3);
        QString inner = QStringLiteral("<not run during the hand-over>");
        bool printingInside = false;
        // The timer is set before endDoc() and fires once events are handled, which here happens
        // inside that call. Were endDoc() to handle none, inner would keep its starting text and
        // the comparison would fail.
        QTimer::singleShot(0, [&] {
            printingInside = printer.printing();
            inner = failureOf([&] { printSheet(4); });
        });
        printer.endDoc();
        QCOMPARE(inner, kBusy);
        QVERIFY(printingInside);
        QVERIFY(!printer.printing());
        // The refused print of sheet 4 must not have changed the last job number, so the PDF found
        // under it has to show No.3.
        QVERIFY(waitForJob(printer.lastJobId()));
        QVERIFY(pdfText(jobsDir() + QStringLiteral("/%1.pdf").arg(printer.lastJobId())).contains("No.3"));
    }

    void refusedJobIsReported()
    {
        // A queue that takes no jobs: the print must fail, not pass for printed.
        const QString server = qEnvironmentVariable("CUPS_SERVER");
        QCOMPARE(QProcess::execute(QStringLiteral("cupsreject"),
                                   {QStringLiteral("-h"), server, QStringLiteral("pelimo-test")}), 0);
        Printer &printer = testPrinter();
        const int lastJob = printer.lastJobId();
        const QStringList before = jobFiles();
        const QString message = failureOf([] { printSheet(5); });
        // The queue is opened again before anything is checked: a failing QVERIFY or QCOMPARE
        // returns from the function at once and would leave the queue refusing the jobs of later
        // tests.
        QProcess::execute(QStringLiteral("cupsaccept"),
                          {QStringLiteral("-h"), server, QStringLiteral("pelimo-test")});
        QVERIFY2(message.startsWith(QStringLiteral("印刷ジョブをスプーラに渡せませんでした")),
                 qPrintable(message));
        QVERIFY(!printer.printing());
        // A refused print leaves the number of the last accepted job in place.
        QCOMPARE(printer.lastJobId(), lastJob);

        const int job = printSheet(6);
        QVERIFY(waitForJob(job));
        // The list was taken before the refused print, so growth by one also shows that sheet 5
        // left no file.
        QCOMPARE(jobFiles().size(), before.size() + 1);
    }

    void setupDialogChoosesAFile()
    {
        // Printing to a PDF file chosen in the set-up dialog, then back to the printer.
        Printer &printer = testPrinter();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("sheet.pdf"));

        QString found;
        // printSetupDialog() returns only when its modal dialog is closed, so the steps that
        // operate the dialog are queued first and run from the dialog's own event loop. An empty
        // entry stands for the last one in the list, and an empty fileName leaves the name field
        // alone.
        auto choose = [&](const QString &entry, const QString &fileName) {
            QTimer::singleShot(0, [&, entry, fileName] {
                auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                auto *printers = dialog ? dialog->findChild<QComboBox *>(QStringLiteral("printers"))
                                        : nullptr;
                if (!printers) {
                    found = QStringLiteral("<no printer list>");
                    // Without the list the dialog is still closed, or printSetupDialog() would
                    // never return.
                    if (dialog)
                        dialog->reject();
                    return;
                }
                // findText() gives -1 for a name that is not in the list. The item text is then
                // empty, and the later comparison of found fails.
                const int index = entry.isEmpty() ? printers->count() - 1 : printers->findText(entry);
                found = printers->itemText(index);
                printers->setCurrentIndex(index);
                if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("filename")); edit && !fileName.isEmpty())
                    edit->setText(fileName);
                dialog->accept();
            });
            printSetupDialog(printer, nullptr);
        };

        choose(QString(), file);  // the last entry is the PDF file
        QCOMPARE(qprinterOf(printer).outputFileName(), file);
        const QStringList before = jobFiles();
        // The sheet number names the file; the chosen name stays for the next print.
        const QString sheet8 = dir.filePath(QStringLiteral("sheet-8.pdf"));
        QCOMPARE(printSheetThroughSink(8), QStringList{sheet8});
        QVERIFY2(QFile::exists(sheet8), qPrintable(found));
        QCOMPARE(qprinterOf(printer).outputFileName(), file);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("sheet-8.pdf")});
        QCOMPARE(pdfInfo(sheet8, QStringLiteral("Pages")), QStringLiteral("1"));
        QVERIFY(pdfText(sheet8).contains(QStringLiteral("No.8")));
        const QSize page = pdfPageSize(sheet8);
        QVERIFY2(page.width() > page.height(), "not landscape");

        choose(QStringLiteral("pelimo-test"), QString());
        QCOMPARE(found, QStringLiteral("pelimo-test"));
        QVERIFY(qprinterOf(printer).outputFileName().isEmpty());
        QCOMPARE(printSheetThroughSink(9), QStringList());
        QVERIFY(waitForJob(printer.lastJobId()));
        // The list dates from before sheet 8, so one new job means that sheet 9 reached the queue
        // and sheet 8, printed to a file, did not.
        QCOMPARE(jobFiles().size(), before.size() + 1);
    }

    void numberedFile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("numbered");
        QTest::newRow("before the extension") << QStringLiteral("/t/sheet.pdf") << 5 << QStringLiteral("/t/sheet-5.pdf");
        QTest::newRow("only the last extension") << QStringLiteral("/t/sheet.v2.pdf") << 12 << QStringLiteral("/t/sheet.v2-12.pdf");
        // A plain join of name, hyphen and number would give "sheet--3.pdf"; the expected name has
        // "No" between the hyphens.
        QTest::newRow("negative, as pelimo-sheet names it") << QStringLiteral("sheet.pdf") << -3 << QStringLiteral("sheet-No-3.pdf");
        QTest::newRow("no extension") << QStringLiteral("/t/sheet") << 1 << QStringLiteral("/t/sheet-1");
        QTest::newRow("dot in a folder only") << QStringLiteral("/t/a.b/sheet") << 2 << QStringLiteral("/t/a.b/sheet-2");
        // A dot that begins the name starts no extension, so the number goes to the end.
        QTest::newRow("dot starting the name") << QStringLiteral("/t/.pdf") << 3 << QStringLiteral("/t/.pdf-3");
    }

    void numberedFile()
    {
        QFETCH(QString, file);
        QFETCH(int, number);
        QFETCH(QString, numbered);
        // The qualification is needed: inside the class the plain name finds this test slot, which
        // hides the function.
        QCOMPARE(pelimo::numberedFile(file, number), numbered);
    }

    void eachPrintToAFileKeepsItsOwn()
    {
        // Five sheets printed to one chosen name give five files, numbered as the sheets.
        Printer &printer = testPrinter();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto back = printingToFile(printer, dir.filePath(QStringLiteral("sheet.pdf")));
        const QStringList jobsBefore = jobFiles();
        QStringList expected;
        for (int number = 1; number <= 5; ++number) {
            expected << QStringLiteral("sheet-%1.pdf").arg(number);
            QCOMPARE(printSheetThroughSink(number), QStringList{dir.filePath(expected.last())});
        }
        // The whole listing must match, so neither a temporary file nor the unnumbered sheet.pdf
        // may be left. The numbers stay at one digit because the listing is sorted as text, where
        // sheet-10.pdf would come before sheet-2.pdf.
        QCOMPARE(entries(dir.path()), expected);
        // Readable as any other new file of the user's, not only by the owner.
        QFile plain(dir.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        QCOMPARE(QFileInfo(dir.filePath(expected.first())).permissions(), plain.permissions());
        plain.remove();
        for (int number = 1; number <= 5; ++number) {
            const QString text = pdfText(dir.filePath(QStringLiteral("sheet-%1.pdf").arg(number)));
            QVERIFY2(text.contains(QStringLiteral("No.%1").arg(number)), qPrintable(text));
        }
        QCOMPARE(jobFiles(), jobsBefore);
    }

    void fileIsNeverReplaced_data()
    {
        QTest::addColumn<bool>("link");        // a dangling symbolic link instead of a file
        QTest::addColumn<bool>("whileDrawn");  // the name taken once the sheet is drawn
        QTest::newRow("file there before") << false << false;
        QTest::newRow("dangling link there before") << true << false;
        QTest::newRow("file made while drawing") << false << true;
        QTest::newRow("link made while drawing") << true << true;
    }

    void fileIsNeverReplaced()
    {
        QFETCH(bool, link);
        QFETCH(bool, whileDrawn);
        Printer &printer = testPrinter();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto back = printingToFile(printer, dir.filePath(QStringLiteral("sheet.pdf")));
        const QString taken = dir.filePath(QStringLiteral("sheet-4.pdf"));
        const auto take = [&] {
            if (link) {
                // The target is never created, so QFile::exists(), which follows links, reports
                // the name as free although it is taken.
                QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), taken));
            } else {
                QFile old(taken);
                QVERIFY(old.open(QIODevice::WriteOnly));
                old.write("the sheet of yesterday");
            }
        };
        const QStringList before = entries(dir.path());
        QString message;
        if (whileDrawn) {
            // The page loop's sink, with the name taken after the drawing, before the file is
            // committed.
            struct TakingSink : PrinterSink {
                using PrinterSink::PrinterSink;
                std::function<void()> taking;
                void endSheet(const SheetJob &job) override
                {
                    taking();
                    PrinterSink::endSheet(job);
                }
            } sink(printer);
            // Has to be set before render(), because calling an empty std::function throws
            // std::bad_function_call.
            sink.taking = take;
            message = failureOf([&] { render(sheetNumbered(4), sink); });
            // The sheet was drawn but its file never came about, so the sink must not report it as
            // written.
            QVERIFY(sink.written().isEmpty());
        } else {
            take();
            message = failureOf([&] { printSheet(4); });
        }
        QCOMPARE(message, fileExists(taken));
        QVERIFY(!printer.printing());
        QCOMPARE(entries(dir.path()), QStringList(before) << QStringLiteral("sheet-4.pdf"));
        // Both halves matter: the link is still there, and its target still does not exist, so the
        // sheet was not written through the link to "nowhere".
        if (link)
            QVERIFY(QFileInfo(taken).isSymLink() && !QFileInfo::exists(taken));
        else
            QCOMPARE(contents(taken), QByteArray("the sheet of yesterday"));

        // The next number prints.
        printSheet(5);
        // The refusal must not block the printer: sheet 5 goes to a free name beside the taken
        // one.
        QVERIFY(pdfText(dir.filePath(QStringLiteral("sheet-5.pdf"))).contains(QStringLiteral("No.5")));
    }

    void folderNotWritable()
    {
        Printer &printer = testPrinter();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The folder "gone" is never created, which is why the expected reason is ENOENT.
        const QString missing = dir.filePath(QStringLiteral("gone/sheet.pdf"));
        const auto back = printingToFile(printer, missing);
        // Said as pelimo-sheet says it, with the system's reason.
        QCOMPARE(failureOf([] { printSheet(3); }),
                 QStringLiteral("cannot write \"%1\": %2")
                     .arg(dir.filePath(QStringLiteral("gone/sheet-3.pdf")), QString::fromLocal8Bit(std::strerror(ENOENT))));
        QVERIFY(!printer.printing());
        // An empty folder shows that the printer did not create "gone" to get round the error.
        QVERIFY(entries(dir.path()).isEmpty());
    }
};

// Kept apart from TstPrinter, whose initTestCase() demands a default printer and would fail
// against a scheduler without one.
class TstNoPrinter : public QObject {
    Q_OBJECT

private slots:
    void noPrinterIsReported()
    {
        QVERIFY2(QDir(jobsDir()).exists(), qPrintable(jobsDir()));
        QVERIFY(QPrinterInfo::availablePrinterNames().isEmpty());
        Printer &printer = testPrinter();
        // Called outside failureOf(), so setting the orientation has to work without a printer;
        // the missing printer is reported when the page is measured or a document begun.
        printer.setLandscape();
        QCOMPARE(failureOf([&] { printer.pageHeight(); }), kNoPrinter);
        QCOMPARE(failureOf([&] { printer.pageWidth(); }), kNoPrinter);
        // Every try says the same; none leaves a document open.
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(failureOf([&] { printer.beginDoc(QStringLiteral("Pelimo")); }), kNoPrinter);
            QVERIFY(!printer.printing());
        }
        QCOMPARE(printer.lastJobId(), 0);
        QVERIFY(jobFiles().isEmpty());
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    // removeAll() both tells whether the option was given and takes it out of the list, since
    // qExec() would refuse an option it does not know.
    if (args.removeAll(QStringLiteral("--no-printer")) > 0) {
        TstNoPrinter test;
        return QTest::qExec(&test, args);
    }
    TstPrinter test;
    return QTest::qExec(&test, args);
}

#include "tst_printer.moc"

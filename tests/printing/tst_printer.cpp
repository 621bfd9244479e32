// The printer through a real CUPS scheduler of the test suite's own: what reaches the spooler,
// with which title, how many pages and which text, and the failures of the printer layer.
// Run with --no-printer against a scheduler that has no printer at all.
#include "core/failure.h"
#include "core/sheetdefaults.h"
#include "core/sjis.h"
#include "output/printer.h"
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
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace pelimo;

namespace {

const QString kNoPrinter = QStringLiteral("デフォルト プリンタが存在しません");
const QString kBusy = QStringLiteral("現在印刷中です");

QString jobsDir()
{
    return qEnvironmentVariable("PELIMO_CUPS_JOBS");
}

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
        QTest::qWait(25);
    }
    return true;
}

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
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                  QRegularExpression::MultilineOption);
    return line.match(run(QStringLiteral("pdfinfo"), {path})).captured(1).trimmed();
}

// The page size pdfinfo reports ("842 x 595 pts (A4)") in whole points.
QSize pdfPageSize(const QString &path)
{
    const auto m = QRegularExpression(QStringLiteral("^([\\d.]+) x ([\\d.]+) pts"))
                       .match(pdfInfo(path, QStringLiteral("Page size")));
    if (!m.hasMatch())
        return {};
    return QSize(qRound(m.captured(1).toDouble()), qRound(m.captured(2).toDouble()));
}

QString pdfText(const QString &path)
{
    return run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
}

// One sheet as the print button draws it: landscape, page height then width, "Pelimo".
struct Sheet {
    QList<QByteArray> questions{sjis::encode(u"「かん」字を書く"), sjis::encode(u"山に<登>る"),
                                sjis::encode(u"（かわ）を渡る")};
    SheetDefaults defaults = programDefaults();
};

void drawSheet(Printer &printer, int number)
{
    static const Sheet sheet;
    printer.setLandscape();
    const int height = printer.pageHeight();
    const int width = printer.pageWidth();
    printer.beginDoc(QStringLiteral("Pelimo"));
    const SheetContent content{sheet.questions, int(sheet.questions.size()), number,
                               sheet.defaults.questionMessage, sheet.defaults.messageFontName,
                               sheet.defaults.questionFontName};
    PaintStuff(printer.canvas(), width, height, content, true);
}

int printSheet(int number)
{
    Printer &printer = Printer::instance();
    drawSheet(printer, number);
    printer.endDoc();
    return printer.lastJobId();
}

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

class TstPrinter : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!jobsDir().isEmpty(), "PELIMO_CUPS_JOBS is not set: run through ctest");
        QVERIFY2(QDir(jobsDir()).exists(), qPrintable(jobsDir()));
        QCOMPARE(QPrinterInfo::defaultPrinterName(), QStringLiteral("pelimo-test"));
        QCOMPARE(Printer::instance().qprinter().printerName(), QStringLiteral("pelimo-test"));
    }

    void printsOneLandscapePage_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("paper");  // QPageSize::PageSizeId, as the set-up dialog sets it
        QTest::addColumn<QSize>("points");  // landscape page in points

        QTest::newRow("No.7 on A4") << 7 << int(QPageSize::A4) << QSize(842, 595);
        QTest::newRow("No.-3 on B5") << -3 << int(QPageSize::B5) << QSize(709, 499);
        QTest::newRow("No.42 on Letter") << 42 << int(QPageSize::Letter) << QSize(792, 612);
    }

    void printsOneLandscapePage()
    {
        QFETCH(int, number);
        QFETCH(int, paper);
        QFETCH(QSize, points);
        Printer &printer = Printer::instance();
        printer.qprinter().setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
        const QStringList before = jobFiles();

        QElapsedTimer timer;
        timer.start();
        const int job = printSheet(number);
        qInfo("one sheet drawn and handed to the spooler in %lld ms", timer.elapsed());

        QVERIFY(job > 0);
        QVERIFY(!printer.printing());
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
        Printer &printer = Printer::instance();
        drawSheet(printer, 1);
        QVERIFY(printer.printing());
        QCOMPARE(failureOf([&] { printer.beginDoc(QStringLiteral("Pelimo")); }), kBusy);
        QCOMPARE(failureOf([&] { printSetupDialog(printer, nullptr); }), kBusy);
        QVERIFY(printer.printing());

        // An aborted document is never sent, and the next print goes through.
        printer.abort();
        QVERIFY(!printer.printing());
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
        Printer &printer = Printer::instance();
        drawSheet(printer, 3);
        QString inner = QStringLiteral("<not run during the hand-over>");
        bool printingInside = false;
        QTimer::singleShot(0, [&] {
            printingInside = printer.printing();
            inner = failureOf([&] { printSheet(4); });
        });
        printer.endDoc();
        QCOMPARE(inner, kBusy);
        QVERIFY(printingInside);
        QVERIFY(!printer.printing());
        QVERIFY(waitForJob(printer.lastJobId()));
        QVERIFY(pdfText(jobsDir() + QStringLiteral("/%1.pdf").arg(printer.lastJobId())).contains("No.3"));
    }

    void refusedJobIsReported()
    {
        // A queue that takes no jobs: the print must fail, not pass for printed.
        const QString server = qEnvironmentVariable("CUPS_SERVER");
        QCOMPARE(QProcess::execute(QStringLiteral("cupsreject"),
                                   {QStringLiteral("-h"), server, QStringLiteral("pelimo-test")}), 0);
        Printer &printer = Printer::instance();
        const int lastJob = printer.lastJobId();
        const QStringList before = jobFiles();
        const QString message = failureOf([] { printSheet(5); });
        QProcess::execute(QStringLiteral("cupsaccept"),
                          {QStringLiteral("-h"), server, QStringLiteral("pelimo-test")});
        QVERIFY2(message.startsWith(QStringLiteral("印刷ジョブをスプーラに渡せませんでした")),
                 qPrintable(message));
        QVERIFY(!printer.printing());
        QCOMPARE(printer.lastJobId(), lastJob);

        const int job = printSheet(6);
        QVERIFY(waitForJob(job));
        QCOMPARE(jobFiles().size(), before.size() + 1);
    }

    void setupDialogChoosesAFile()
    {
        // Printing to a PDF file chosen in the set-up dialog, then back to the printer.
        Printer &printer = Printer::instance();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("sheet.pdf"));

        QString found;
        auto choose = [&](const QString &entry, const QString &fileName) {
            QTimer::singleShot(0, [&, entry, fileName] {
                auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                auto *printers = dialog ? dialog->findChild<QComboBox *>(QStringLiteral("printers"))
                                        : nullptr;
                if (!printers) {
                    found = QStringLiteral("<no printer list>");
                    if (dialog)
                        dialog->reject();
                    return;
                }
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
        QCOMPARE(printer.qprinter().outputFileName(), file);
        const QStringList before = jobFiles();
        printSheet(8);
        QVERIFY2(QFile::exists(file), qPrintable(found));
        QCOMPARE(pdfInfo(file, QStringLiteral("Pages")), QStringLiteral("1"));
        QVERIFY(pdfText(file).contains(QStringLiteral("No.8")));
        const QSize page = pdfPageSize(file);
        QVERIFY2(page.width() > page.height(), "not landscape");

        choose(QStringLiteral("pelimo-test"), QString());
        QCOMPARE(found, QStringLiteral("pelimo-test"));
        QVERIFY(printer.qprinter().outputFileName().isEmpty());
        const int job = printSheet(9);
        QVERIFY(waitForJob(job));
        QCOMPARE(jobFiles().size(), before.size() + 1);
    }
};

class TstNoPrinter : public QObject {
    Q_OBJECT

private slots:
    void noPrinterIsReported()
    {
        QVERIFY2(QDir(jobsDir()).exists(), qPrintable(jobsDir()));
        QVERIFY(QPrinterInfo::availablePrinterNames().isEmpty());
        Printer &printer = Printer::instance();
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
    if (args.removeAll(QStringLiteral("--no-printer")) > 0) {
        TstNoPrinter test;
        return QTest::qExec(&test, args);
    }
    TstPrinter test;
    return QTest::qExec(&test, args);
}

#include "tst_printer.moc"

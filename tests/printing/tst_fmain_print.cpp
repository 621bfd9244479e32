// Printing from the main window against the test suite's own CUPS scheduler: built once for a
// scheduler with the default queue "pelimo-test", and once (PELIMO_NO_QUEUE) for one without.
#include "core/settings.h"
#include "core/sjis.h"
#include "output/pdfdate.h"
#include "output/printer.h"
#include "output/sheetnames.h"
#include "tests/support/printerseam.h"
#include "ui/fmain.h"

#include "tests/support/cupsjobs.h"
#include "tests/support/tst_fmain_common.h"
#include "tests/support/testpaths.h"

#include <QAction>
#include <QComboBox>
#include <QHashSeed>
#include <QLineEdit>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <unistd.h>

using namespace pelimo;
using namespace pelimo::testing;

#ifndef PELIMO_NO_QUEUE
namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString keywordsOf(const QString &pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(u"\nKeywords:\\s+(\\S+)\n"_qs).match(run(u"pdfinfo"_qs, {pdf}));
    return m.hasMatch() ? m.captured(1) : QString();
}

// Runs step on the printer set-up dialog of "印刷の設定": its list of printers, the last entry
// printing to a file, and the file's name.
void onSetupDialog(TForm1 &form, const std::function<void(QDialog &, QComboBox &, QLineEdit &)> &step)
{
    ModalAnswers answers({[&](QWidget *w) -> QString {
        auto *dialog = qobject_cast<QDialog *>(w);
        auto *printers = w->findChild<QComboBox *>(u"printers"_qs);
        auto *file = w->findChild<QLineEdit *>(u"filename"_qs);
        if (!dialog || !printers || !file) {
            w->close();
            return u"no printer list or file name in "_qs + describe(w);
        }
        step(*dialog, *printers, *file);
        return QString();
    }});
    form.PageControl1->setCurrentIndex(1);
    form.btnSetPrn->click();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
}

} // namespace
#endif

class TestFmainPrint : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
#ifndef PELIMO_NO_QUEUE
    void printsOneLandscapeSheet_data();
    void printsOneLandscapeSheet();
    void refusedNumberPrintsNothing();
    void printerSetupCancelled();
    void eachSheetToAFileOfItsOwn();
    void negativeSheetToAFile();
    void printToFileKeepsTheSeed();
    void keyOfTheSheetShown();
    void printToFileOnFullDisk_data();
    void printToFileOnFullDisk();
    void printerUsableAfterFailedFile_data();
    void printerUsableAfterFailedFile();
    void printToFileIsPelimoSheetsPdf_data();
    void printToFileIsPelimoSheetsPdf();
    void fileOpenedAfterAShuffleKeepsNoSeed();
    void setupOffersTheProgramsName();
    void setupShowsTheFileChosen();
#else
    void noPrinterCountsNothingUp();
#endif

private:
    void loadAndPreview(const QList<QByteArray> &lines);

    QTemporaryDir m_dir;
    std::unique_ptr<Program> m_program;
    TForm1 *m_form = nullptr;
};

void TestFmainPrint::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QApplication::setApplicationDisplayName(u"Pelimo"_qs);
    QVERIFY2(qEnvironmentVariableIsSet("CUPS_SERVER"), "run through ctest: the test's own scheduler is needed");
#ifndef PELIMO_NO_QUEUE
    QVERIFY2(!jobsFolder().isEmpty(), "run through ctest: PELIMO_CUPS_JOBS names the queue's jobs folder");
#endif
}

void TestFmainPrint::init()
{
    // A fresh start, as the program makes one.
    startProgram(m_program);
    if (QTest::currentTestFailed())
        return;
    m_form = &m_program->Form1;
}

void TestFmainPrint::cleanup()
{
    m_form = nullptr;
    m_program.reset();
}

void TestFmainPrint::loadAndPreview(const QList<QByteArray> &lines)
{
    openQuestionFile(*m_form, m_dir.filePath(u"q.txt"_qs), lines.join("\r\n"));
    if (QTest::currentTestFailed())
        return;
    m_form->BtnPreview->click();
    QVERIFY(m_form->btnPrint->isEnabled());
}

#ifndef PELIMO_NO_QUEUE

void TestFmainPrint::printsOneLandscapeSheet_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("next");
    QTest::newRow("7") << u"7"_qs << u"No.7"_qs << u"8"_qs;
    QTest::newRow("-3") << u"-3"_qs << u"No.-3"_qs << u"-2"_qs;
    QTest::newRow("largest wraps") << u"2147483647"_qs << u"No.2147483647"_qs << u"-2147483648"_qs;
}

void TestFmainPrint::printsOneLandscapeSheet()
{
    QFETCH(QString, number);
    QFETCH(QString, label);
    QFETCH(QString, next);

    loadAndPreview({"ABC", sjis::encode(u"「かん」字")});
    m_form->Edit1->setText(number);
    const int before = m_program->printer.lastJobId();
    m_form->btnPrint->click();
    QCOMPARE(m_form->Edit1->text(), next);
    QCOMPARE(m_program->session.PrintNumber, next.toInt());
    QVERIFY(!m_program->printer.printing());

    const int job = m_program->printer.lastJobId();
    QVERIFY(job > before);
    const QString pdf = waitForJob(job);
    QVERIFY2(!pdf.isEmpty(), "the job never reached the queue's backend");
    QCOMPARE(readAll(jobsFolder() + u'/' + QString::number(job) + u".title"_qs).trimmed(), QByteArray("Pelimo"));

    const QString info = run(u"pdfinfo"_qs, {pdf});
    QVERIFY2(info.contains(QRegularExpression(u"^Pages:\\s+1$"_qs, QRegularExpression::MultilineOption)), qPrintable(info));
    const QRegularExpressionMatch size = QRegularExpression(u"Page size:\\s+([\\d.]+) x ([\\d.]+)"_qs).match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    QVERIFY2(size.captured(1).toDouble() > size.captured(2).toDouble(), qPrintable(info));

    const QString text = run(u"pdftotext"_qs, {pdf, u"-"_qs});
    QVERIFY2(text.contains(label), qPrintable(text));
}

void TestFmainPrint::refusedNumberPrintsNothing()
{
    loadAndPreview({"A"});
    m_form->Edit1->setText(u"１"_qs);
    const int before = m_program->printer.lastJobId();
    QStringList shown;
    ModalAnswers answers({acknowledgeError(&shown)});
    m_form->btnPrint->click();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QCOMPARE(shown, QStringList{u"'１' は整数ではありません."_qs});
    QCOMPARE(m_program->printer.lastJobId(), before);
    QCOMPARE(m_form->Edit1->text(), u"１"_qs);
    QCOMPARE(m_program->session.PrintNumber, 1);
}

void TestFmainPrint::printerSetupCancelled()
{
    bool dialogShown = false;
    ModalAnswers answers({[&dialogShown](QWidget *w) {
        dialogShown = w->inherits("QDialog");
        w->close();
        return QString();
    }});
    m_form->PageControl1->setCurrentIndex(1);
    m_form->btnSetPrn->click();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QVERIFY(dialogShown);

    // The printer still prints after the dialog was cancelled.
    loadAndPreview({"A"});
    const int before = m_program->printer.lastJobId();
    m_form->btnPrint->click();
    QVERIFY(m_program->printer.lastJobId() > before);
    QCOMPARE(m_form->Edit1->text(), u"2"_qs);
}

void TestFmainPrint::eachSheetToAFileOfItsOwn()
{
    // "Print to file" as the set-up dialog leaves it: one chosen name for every print.
    QTemporaryDir out;
    QVERIFY(out.isValid());
    Printer &printer = m_program->printer;
    const auto back = printingToFile(printer, out.filePath(u"sheet.pdf"_qs));
    const auto sheet = [&](int number) { return out.filePath(u"sheet-%1.pdf"_qs.arg(number)); };

    loadAndPreview({"A", sjis::encode(u"「かん」字")});
    m_form->Edit1->setText(u"5"_qs);
    for (int i = 0; i < 3; ++i)
        m_form->btnPrint->click();
    QCOMPARE(m_form->Edit1->text(), u"8"_qs);
    for (int number = 5; number <= 7; ++number) {
        const QString text = run(u"pdftotext"_qs, {sheet(number), u"-"_qs});
        QVERIFY2(text.contains(u"No.%1"_qs.arg(number)), qPrintable(sheet(number)));
    }
    QVERIFY(!QFile::exists(out.filePath(u"sheet.pdf"_qs)));

    // A sheet 8 of an earlier day stays as it is; the number does not count up.
    {
        QFile old(sheet(8));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("kept");
    }
    QStringList shown;
    ModalAnswers answers({acknowledgeError(&shown)});
    m_form->btnPrint->click();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QCOMPARE(shown, QStringList{u"ファイル %1 は既にあります。上書きしないため印刷しませんでした."_qs.arg(sheet(8))});
    QCOMPARE(readAll(sheet(8)), QByteArray("kept"));
    QCOMPARE(m_form->Edit1->text(), u"8"_qs);
    QVERIFY(!printer.printing());

    // Another number prints, and counts on from there.
    m_form->Edit1->setText(u"9"_qs);
    m_form->btnPrint->click();
    QCOMPARE(m_form->Edit1->text(), u"10"_qs);
    QVERIFY(run(u"pdftotext"_qs, {sheet(9), u"-"_qs}).contains(u"No.9"_qs));
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{u"sheet-5.pdf"_qs, u"sheet-6.pdf"_qs, u"sheet-7.pdf"_qs, u"sheet-8.pdf"_qs,
                          u"sheet-9.pdf"_qs}));
}

// A shuffled preview printed to a file keeps its seed in the PDF's Keywords, its key too; given
// that seed, pelimo-sheet makes the same order. An unshuffled print keeps none.
void TestFmainPrint::printToFileKeepsTheSeed()
{
    QTemporaryDir out;
    QVERIFY(out.isValid());
    Printer &printer = m_program->printer;
    const auto back = printingToFile(printer, out.filePath(u"sheet.pdf"_qs));
    // Each question has a character of its own: their order on a page is the order of its columns.
    const QString markers = u"一二三四五六七八九十百千"_qs;
    QList<QByteArray> lines;
    for (QChar c : markers)
        lines << sjis::encode(QString(c) + u"の「かん：漢」字"_qs);
    const auto order = [&](const QString &pdf) {
        QString found;
        for (QChar c : run(u"pdftotext"_qs, {pdf, u"-"_qs}))
            found += markers.contains(c) ? QString(c) : QString();
        return found;
    };
    const auto seedOf = [&](const QString &pdf) {
        const QRegularExpressionMatch m = QRegularExpression(u"\nKeywords:\\s+seed=(\\d+)\n"_qs).match(run(u"pdfinfo"_qs, {pdf}));
        return m.hasMatch() ? m.captured(1) : QString();
    };

    m_form->RadioGroup1->item(0)->click();
    loadAndPreview(lines);
    m_form->Edit1->setText(u"3"_qs);
    m_form->BtnPreview->click();
    m_form->btnPrint->click();
    m_form->actPrintKey->trigger();
    const QString sheet = out.filePath(u"sheet-3.pdf"_qs), key = out.filePath(u"sheet-3-解答.pdf"_qs);
    const QString seed = seedOf(sheet);
    QVERIFY2(!seed.isEmpty(), qPrintable(run(u"pdfinfo"_qs, {sheet})));
    QCOMPARE(seedOf(key), seed);
    QVERIFY(run(u"pdfinfo"_qs, {sheet}).contains(QRegularExpression(u"\nPages:\\s+1\n"_qs)));
    QCOMPARE(order(sheet).size(), markers.size());
    QCOMPARE(order(key), order(sheet));

    const QString again = out.filePath(u"again.pdf"_qs);
    QProcess sheetCommand;
    sheetCommand.start(testpaths::binaryDir() + u"/bin/pelimo-sheet"_qs,
                       {m_dir.filePath(u"q.txt"_qs), u"--shuffle"_qs, u"--seed"_qs, seed, u"--number"_qs, u"3"_qs,
                        u"-o"_qs, again});
    QVERIFY(sheetCommand.waitForFinished(60000));
    QCOMPARE(sheetCommand.exitCode(), 0);
    QCOMPARE(order(again), order(sheet));

    // The next preview shuffles with a seed of its own (one chance in four thousand million to
    // meet the first).
    m_form->BtnPreview->click();
    m_form->btnPrint->click();
    QVERIFY(!seedOf(out.filePath(u"sheet-4.pdf"_qs)).isEmpty());
    QVERIFY(seedOf(out.filePath(u"sheet-4.pdf"_qs)) != seed);

    m_form->RadioGroup1->item(1)->click();
    m_form->BtnPreview->click();
    m_form->btnPrint->click();
    const QString info = run(u"pdfinfo"_qs, {out.filePath(u"sheet-5.pdf"_qs)});
    QVERIFY2(info.contains(u"Pages:"_qs) && !info.contains(u"Keywords"_qs), qPrintable(info));
    // pdftotext reads the columns from the left: the file's order backwards.
    QString backwards = markers;
    std::reverse(backwards.begin(), backwards.end());
    QCOMPARE(order(out.filePath(u"sheet-5.pdf"_qs)), backwards);
}

// A sheet numbered below 0 and its key are named as pelimo-sheet names its files.
void TestFmainPrint::negativeSheetToAFile()
{
    QTemporaryDir out;
    QVERIFY(out.isValid());
    Printer &printer = m_program->printer;
    const auto back = printingToFile(printer, out.filePath(u"sheet.pdf"_qs));
    loadAndPreview({"A", sjis::encode(u"「やま：山」")});
    m_form->Edit1->setText(u"-3"_qs);
    m_form->btnPrint->click();
    m_form->actPrintKey->trigger();
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{u"sheet-No-3-解答.pdf"_qs, u"sheet-No-3.pdf"_qs}));
    QVERIFY(run(u"pdftotext"_qs, {out.filePath(u"sheet-No-3.pdf"_qs), u"-"_qs}).contains(u"No.-3"_qs));
    QCOMPARE(m_form->Bevel2->text(), u"sheet-No-3-解答.pdf に印刷しました"_qs);
}

// "解答を印刷" prints the order on the preview with its answers, numbered as the sheet last
// printed from it (or as shown, before any print), and counts nothing up.
void TestFmainPrint::keyOfTheSheetShown()
{
    QAction *key = m_form->actPrintKey;
    QVERIFY(m_form->PaintBox1->actions().contains(key));
    QCOMPARE(m_form->PaintBox1->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(key->text(), u"解答を印刷(&K)"_qs);
    QVERIFY(!key->isEnabled());

    QList<QByteArray> lines;
    for (const QString &line : {u"「やま：山」に登る"_qs, u"（がっこう：学校）へ行く"_qs, u"「かわ」"_qs})
        lines << sjis::encode(line);
    loadAndPreview(lines);
    QVERIFY(key->isEnabled());
    auto keyText = [&] {
        const int before = m_program->printer.lastJobId();
        key->trigger();
        const int job = m_program->printer.lastJobId();
        if (job <= before)
            return u"no job"_qs;
        const QString pdf = waitForJob(job);
        const QString title = QString::fromUtf8(readAll(jobsFolder() + u'/' + QString::number(job) + u".title"_qs)).trimmed();
        return title + u'\n' + run(u"pdftotext"_qs, {pdf, u"-"_qs});
    };

    m_form->Edit1->setText(u"4"_qs);
    m_form->BtnPreview->click();
    QString text = keyText();
    QVERIFY2(text.startsWith(u"Pelimo 解答\n"_qs), qPrintable(text));
    for (const QString &part : {u"No.4"_qs, u"解"_qs, u"山"_qs, u"学"_qs, u"や"_qs})
        QVERIFY2(text.contains(part), qPrintable(part + u" missing from: "_qs + text));
    QCOMPARE(m_form->Edit1->text(), u"4"_qs);

    m_form->btnPrint->click();
    m_form->btnPrint->click();
    QCOMPARE(m_form->Edit1->text(), u"6"_qs);
    text = keyText();
    QVERIFY2(text.contains(u"No.5"_qs) && !text.contains(u"No.6"_qs), qPrintable(text));
    QCOMPARE(m_form->Edit1->text(), u"6"_qs);
    QCOMPARE(m_program->session.PrintNumber, 6);

    // Printed to a file, the key is named apart from its sheet.
    QTemporaryDir out;
    QVERIFY(out.isValid());
    Printer &printer = m_program->printer;
    const auto back = printingToFile(printer, out.filePath(u"sheet.pdf"_qs));
    m_form->btnPrint->click();
    key->trigger();
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{u"sheet-6-解答.pdf"_qs, u"sheet-6.pdf"_qs}));
    QVERIFY(run(u"pdftotext"_qs, {out.filePath(u"sheet-6-解答.pdf"_qs), u"-"_qs}).contains(u"山"_qs));
    QVERIFY(!run(u"pdftotext"_qs, {out.filePath(u"sheet-6.pdf"_qs), u"-"_qs}).contains(u"山"_qs));
}

// A print where the disk fills up: the error box names the file and the cause, the number
// does not count up, nothing is left in the folder nor handed to the queue, and the next
// print, with room again, prints the sheet.
void TestFmainPrint::printToFileOnFullDisk_data()
{
    QTest::addColumn<bool>("tmpfs");  // a full 64 KB tmpfs, else a file size limit of 2 KB
    QTest::addColumn<bool>("toFile"); // print to file, else to the queue through a spool file
    // A sheet of many kanji, whose document is larger than a file's write buffer: a write that
    // fails reaches Qt's PDF engine itself, not only the file's last flush.
    QTest::addColumn<bool>("manyKanji");
    QTest::newRow("file size limit") << false << true << false;
    QTest::newRow("full tmpfs") << true << true << false;
    QTest::newRow("spool file, file size limit") << false << false << false;
    QTest::newRow("file size limit, a large document") << false << true << true;
    QTest::newRow("full tmpfs, a large document") << true << true << true;
}

void TestFmainPrint::printToFileOnFullDisk()
{
    QFETCH(bool, tmpfs);
    QFETCH(bool, toFile);
    QFETCH(bool, manyKanji);
    QTemporaryDir out;
    QVERIFY(out.isValid());
    const QString folder = out.filePath(u"disk"_qs);
    QVERIFY(QDir().mkpath(folder));
    const QString filler = folder + u"/filler"_qs;
    if (tmpfs) {
        if (::geteuid() != 0)
            QSKIP("mounting a tmpfs needs root");
        if (QProcess::execute(u"mount"_qs, {u"-t"_qs, u"tmpfs"_qs, u"-o"_qs, u"size=64k"_qs, u"tmpfs"_qs, folder}) != 0)
            QSKIP("tmpfs cannot be mounted here");
    }
    const auto unmount = qScopeGuard([&] {
        if (tmpfs)
            QProcess::execute(u"umount"_qs, {folder});
    });
    if (tmpfs) {
        QFile fill(filler);
        QVERIFY(fill.open(QIODevice::WriteOnly));
        // What the tmpfs still takes after 62 KB: not a sheet.
        fill.write(QByteArray(62 << 10, 'x'));
        QVERIFY(fill.flush());
    }

    Printer &printer = m_program->printer;
    if (toFile)
        qprinterOf(printer).setOutputFileName(folder + u"/sheet.pdf"_qs);
    const auto back = qScopeGuard([&] { qprinterOf(printer).setOutputFileName(QString()); });
    QList<QByteArray> lines{"A", sjis::encode(u"「かん」字")};
    if (manyKanji) {
        const QString kanji = u"亜唖娃阿哀愛挨姶逢葵茜穐悪握渥旭葦芦鯵梓圧斡扱宛姐虻飴絢綾鮎或粟袷安庵按暗案闇鞍杏以伊位依偉囲夷委威尉惟意慰易椅為畏異移維緯胃萎衣謂違遺医井亥域育郁磯一壱溢逸稲茨芋鰯允印咽員因姻引飲淫胤蔭院陰隠韻吋右宇烏羽迂雨卯鵜窺丑碓臼渦嘘唄欝蔚鰻姥厩浦瓜閏噂云運雲荏餌叡営嬰影映曳栄永泳洩瑛盈穎頴英衛詠鋭液疫益駅悦謁越閲榎厭円"_qs;
        lines.clear();
        for (int i = 0; i < 20; ++i)
            lines << sjis::encode(kanji.mid(i * 8, 8));
    }
    loadAndPreview(lines);
    m_form->Edit1->setText(u"1"_qs);
    const int jobBefore = printer.lastJobId();

    QStringList shown;
    {
        rlimit old{};
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        if (!tmpfs) {
            const rlimit small{2048, old.rlim_max};
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
        }
        const auto restore = qScopeGuard([&] {
            ::setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldSignal);
        });
        ModalAnswers answers({acknowledgeError(&shown)});
        m_form->btnPrint->click();
        QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    }
    const QString sheet = folder + u"/sheet-1.pdf"_qs;
    const QString cause = u"ディスクがいっぱいか、ファイルが大きすぎます."_qs;
    if (toFile) {
        // Written as pelimo-sheet writes its PDFs, and said as it says it.
        QCOMPARE(shown, QStringList{u"cannot write \"%1\": the disk is full or the file is too large."_qs.arg(sheet)});
    } else {
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().startsWith(u"印刷データを作成できませんでした。"_qs + QDir::tempPath())
                     && shown.first().endsWith(u": "_qs + cause),
                 qPrintable(shown.first()));
        QCOMPARE(printer.lastJobId(), jobBefore);
    }
    QCOMPARE(m_form->Edit1->text(), u"1"_qs);
    QVERIFY(!printer.printing());
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    left.removeAll(u"filler"_qs);
    QCOMPARE(left, QStringList());

    // With room again, the same number prints.
    QFile::remove(filler);
    m_form->btnPrint->click();
    QCOMPARE(m_form->Edit1->text(), u"2"_qs);
    if (toFile)
        QVERIFY(run(u"pdftotext"_qs, {sheet, u"-"_qs}).contains(u"No.1"_qs));
    else
        QVERIFY(run(u"pdftotext"_qs, {waitForJob(printer.lastJobId()), u"-"_qs}).contains(u"No.1"_qs));
}

// A print to a file that cannot be written says why, leaves nothing, and the printer prints
// again at once: to a file, then to the queue.
void TestFmainPrint::printerUsableAfterFailedFile_data()
{
    QTest::addColumn<QString>("name");     // in a fresh folder, as chosen in the set-up dialog
    QTest::addColumn<QString>("message");  // as the error box shows it, of sheet 3 ("%1"); empty: printed

    // "-3" makes the name of the sheet 2 bytes longer than the one chosen; the sheet is written
    // beside it first, under a name 7 bytes longer than its own.
    const QString cut = u".pdf"_qs;
    QTest::newRow("name of 248 bytes") << QString(244 - 2, u'n') + cut << QString();
    QTest::newRow("name of 249 bytes")
        << QString(245 - 2, u'n') + cut
        << u"\"%1\" に書き込めません。名前が 249 バイトありますが、ここでは 248 バイトまでです"
           "（ファイルはまず、7 バイト長い名前でその横に書き込まれます）."_qs;
    QTest::newRow("missing folder") << u"missing/sheet.pdf"_qs
                                    << u"cannot write \"%1\": "_qs + QString::fromLocal8Bit(std::strerror(ENOENT)) + u'.';
}

void TestFmainPrint::printerUsableAfterFailedFile()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir out;
    QVERIFY(out.isValid());
    Printer &printer = m_program->printer;
    auto back = printingToFile(printer, out.filePath(name));
    loadAndPreview({"A"});
    m_form->Edit1->setText(u"3"_qs);
    const QString sheet = numberedFile(out.filePath(name), 3);

    QStringList shown;
    {
        ModalAnswers answers({acknowledgeError(&shown)});
        m_form->btnPrint->click();
        if (!message.isEmpty())
            QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    }
    if (message.isEmpty()) {
        QCOMPARE(shown, QStringList());
        QCOMPARE(m_form->Edit1->text(), u"4"_qs);
        QVERIFY(run(u"pdftotext"_qs, {sheet, u"-"_qs}).contains(u"No.3"_qs));
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(sheet).fileName()});
        return;
    }
    QCOMPARE(shown, QStringList{message.arg(sheet)});
    QCOMPARE(m_form->Edit1->text(), u"3"_qs);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A short name prints, and so does the queue.
    qprinterOf(printer).setOutputFileName(out.filePath(u"short.pdf"_qs));
    m_form->btnPrint->click();
    QCOMPARE(m_form->Edit1->text(), u"4"_qs);
    QVERIFY(run(u"pdftotext"_qs, {out.filePath(u"short-3.pdf"_qs), u"-"_qs}).contains(u"No.3"_qs));
    qprinterOf(printer).setOutputFileName(QString());
    back.dismiss();
    const int before = printer.lastJobId();
    m_form->btnPrint->click();
    QCOMPARE(m_form->Edit1->text(), u"5"_qs);
    QVERIFY(printer.lastJobId() > before);
}


// A print to a file is the very PDF that pelimo-sheet writes of the same file, number, seed,
// options and date: the same page, margins and boxes, byte for byte.
void TestFmainPrint::printToFileIsPelimoSheetsPdf_data()
{
    QTest::addColumn<QString>("print");        // 印刷, 解答を印刷, or the reading test
    QTest::addColumn<bool>("shuffled");
    QTest::addColumn<bool>("crossLines");
    QTest::addColumn<bool>("large");
    QTest::addColumn<QStringList>("options");  // pelimo-sheet's for the same sheet
    QTest::newRow("file order") << u"sheet"_qs << false << true << false << QStringList();
    QTest::newRow("shuffled") << u"sheet"_qs << true << true << false << QStringList{u"--shuffle"_qs};
    QTest::newRow("shuffled key") << u"key"_qs << true << true << false << QStringList{u"--shuffle"_qs, u"--answers"_qs};
    QTest::newRow("no cross lines, large print") << u"sheet"_qs << false << false << true
                                                 << QStringList{u"--no-cross-lines"_qs, u"--large"_qs};
    QTest::newRow("reading test") << u"reading"_qs << false << true << false << QStringList{u"--reading"_qs};
}

void TestFmainPrint::printToFileIsPelimoSheetsPdf()
{
    QFETCH(QString, print);
    QFETCH(bool, shuffled);
    QFETCH(bool, crossLines);
    QFETCH(bool, large);
    QFETCH(QStringList, options);

    // As pelimo-sheet's main makes its PDFs the same from run to run. The window's main hands
    // the session what it took of SOURCE_DATE_EPOCH, as here; pelimo-sheet takes it from its
    // environment, the same.
    QHashSeed::setDeterministicGlobalSeed();
    const QByteArray zone = qgetenv("TZ");
    qputenv("SOURCE_DATE_EPOCH", "1700000000");
    m_program->session.SourceDateEpoch = takeSourceDateEpoch();
    const auto undate = qScopeGuard([&] {
        m_program->session.SourceDateEpoch.clear();
        qunsetenv("SOURCE_DATE_EPOCH");
        if (zone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", zone);
    });
    QTemporaryDir out;
    QVERIFY(out.isValid());
    Printer &printer = m_program->printer;
    const auto back = printingToFile(printer, out.filePath(u"sheet.pdf"_qs));
    qprinterOf(printer).setPageSize(QPageSize(QPageSize::A4));

    m_form->RadioGroup1->item(shuffled ? 0 : 1)->click();
    m_form->rgCrossLine->item(crossLines ? 0 : 1)->click();
    m_form->rgLargePrint->item(large ? 0 : 1)->click();
    loadAndPreview({sjis::encode(u"「やま：山」に登る"_qs), sjis::encode(u"（がっこう：学校）へ行く"_qs),
                    sjis::encode(u"「かわ：川」"_qs), sjis::encode(u"「もり：森」の中"_qs)});
    m_form->Edit1->setText(u"7"_qs);
    m_form->BtnPreview->click();
    QString printed;
    if (print == u"sheet") {
        m_form->btnPrint->click();
        printed = out.filePath(u"sheet-7.pdf"_qs);
    } else if (print == u"key") {
        m_form->actPrintKey->trigger();
        printed = out.filePath(u"sheet-7-解答.pdf"_qs);
    } else {
        m_form->actPrintReading->trigger();
        printed = out.filePath(u"sheet-7-よみ.pdf"_qs);
    }
    const QByteArray window = readAll(printed);
    QVERIFY2(!window.isEmpty(), qPrintable(printed));
    // Made on that date, not at the clock's second, which pelimo-sheet's run could share.
    QVERIFY(window.contains("/CreationDate (D:20231114221320"));
    const QString keywords = keywordsOf(printed);
    QCOMPARE(keywords.isEmpty(), !shuffled);

    const QString again = out.filePath(u"again.pdf"_qs);
    QStringList arguments{m_dir.filePath(u"q.txt"_qs), u"--number"_qs, u"7"_qs, u"-o"_qs, again};
    arguments << options;
    if (shuffled)
        arguments << u"--seed"_qs << keywords.section(u'=', 1);
    QProcess sheetCommand;
    sheetCommand.start(testpaths::binaryDir() + u"/bin/pelimo-sheet"_qs, arguments);
    QVERIFY(sheetCommand.waitForFinished(60000));
    QCOMPARE(sheetCommand.exitCode(), 0);
    QVERIFY(readAll(again) == window);
    if (large)
        QVERIFY(QFile::remove(pelimo::test::settingsFilePath()));
}

// A file opened after a shuffled preview is printed in its own order, which no seed makes: the
// PDF keeps none.
void TestFmainPrint::fileOpenedAfterAShuffleKeepsNoSeed()
{
    QTemporaryDir out;
    QVERIFY(out.isValid());
    Printer &printer = m_program->printer;
    const auto back = printingToFile(printer, out.filePath(u"sheet.pdf"_qs));
    m_form->RadioGroup1->item(0)->click();
    loadAndPreview({"A", "B", "C", "D"});
    m_form->btnPrint->click();
    QVERIFY(!keywordsOf(out.filePath(u"sheet-1.pdf"_qs)).isEmpty());

    openQuestionFile(*m_form, m_dir.filePath(u"other.txt"_qs), "E\r\nF\r\nG");
    if (QTest::currentTestFailed())
        return;
    m_form->btnPrint->click();
    const QString info = run(u"pdfinfo"_qs, {out.filePath(u"sheet-2.pdf"_qs)});
    QVERIFY2(info.contains(u"Pages:"_qs) && !info.contains(u"Keywords"_qs), qPrintable(info));
    QVERIFY(run(u"pdftotext"_qs, {out.filePath(u"sheet-2.pdf"_qs), u"-"_qs}).contains(u"G"_qs));
}

// The file the set-up dialog offers is named after the program, whatever was printed last: a
// key's title would make every question sheet after it a "解答".
void TestFmainPrint::setupOffersTheProgramsName()
{
    if (QGuiApplication::platformName() != u"xcb")
        QSKIP("Qt's set-up dialog offers a file name on X only");
    loadAndPreview({sjis::encode(u"「やま：山」"_qs)});
    const int before = m_program->printer.lastJobId();
    m_form->actPrintKey->trigger();
    QVERIFY(m_program->printer.lastJobId() > before);
    QString offered;
    onSetupDialog(*m_form, [&](QDialog &dialog, QComboBox &printers, QLineEdit &file) {
        printers.setCurrentIndex(printers.count() - 1);
        offered = QFileInfo(file.text()).fileName();
        dialog.reject();
    });
    QCOMPARE(offered, u"Pelimo.pdf"_qs);
}

// Printing to a file chosen in the set-up dialog, the dialog shows that file as chosen when it
// opens again, and its OK keeps it.
void TestFmainPrint::setupShowsTheFileChosen()
{
    QTemporaryDir out;
    QVERIFY(out.isValid());
    const QString chosen = out.filePath(u"sheet.pdf"_qs);
    const auto back = qScopeGuard([&] { qprinterOf(m_program->printer).setOutputFileName(QString()); });
    onSetupDialog(*m_form, [&](QDialog &dialog, QComboBox &printers, QLineEdit &file) {
        printers.setCurrentIndex(printers.count() - 1);
        file.setText(chosen);
        dialog.accept();
    });
    QCOMPARE(qprinterOf(m_program->printer).outputFileName(), chosen);
    loadAndPreview({sjis::encode(u"「やま：山」"_qs)});
    m_form->btnPrint->click();
    m_form->actPrintKey->trigger();
    m_form->btnPrint->click();
    QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name),
             (QStringList{u"sheet-1-解答.pdf"_qs, u"sheet-1.pdf"_qs, u"sheet-2.pdf"_qs}));

    bool fileShown = false;
    QString fileName;
    onSetupDialog(*m_form, [&](QDialog &dialog, QComboBox &printers, QLineEdit &file) {
        fileShown = printers.currentIndex() == printers.count() - 1;
        fileName = file.text();
        dialog.accept();
    });
    QVERIFY(fileShown);
    QCOMPARE(fileName, chosen);
    QCOMPARE(qprinterOf(m_program->printer).outputFileName(), chosen);
}

#else

void TestFmainPrint::noPrinterCountsNothingUp()
{
    loadAndPreview({"A"});
    m_form->Edit1->setText(u" 5"_qs);
    QStringList shown;
    ModalAnswers answers({acknowledgeError(&shown)});
    m_form->btnPrint->click();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QCOMPARE(shown, QStringList{u"デフォルト プリンタが存在しません."_qs});
    QCOMPARE(m_form->Edit1->text(), u" 5"_qs);
    QCOMPARE(m_program->session.PrintNumber, 5);
    QVERIFY(!m_program->printer.printing());
}

#endif

QTEST_MAIN(TestFmainPrint)
#include "tst_fmain_print.moc"

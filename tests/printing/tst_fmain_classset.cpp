// The window's prints beyond the one sheet: the class set of 「まとめて印刷…」, the reading test
// and its key, the copies of a print to a file, and the strip that names the files written;
// against the test suite's own CUPS scheduler.
#include "core/sjis.h"
#include "output/printer.h"
#include "sheet/practice.h"
#include "ui/classsetdialog.h"
#include "ui/fmain.h"

#include "tests/support/cupsjobs.h"
#include "tests/support/testfiles.h"
#include "tests/support/testpaths.h"
#include "tests/support/tst_fmain_common.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTest>

using namespace pelimo;
using namespace pelimo::testing;

namespace {

QString jobTitle(int id)
{
    QFile file(jobsFolder() + u'/' + QString::number(id) + u".title"_qs);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

int pages(const QString &pdf)
{
    const QRegularExpressionMatch match =
        QRegularExpression(u"^Pages:\\s+(\\d+)$"_qs, QRegularExpression::MultilineOption).match(run(u"pdfinfo"_qs, {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The text of a PDF without its line breaks: a column comes out one character a line.
QString pdfText(const QString &pdf)
{
    return run(u"pdftotext"_qs, {pdf, u"-"_qs}).remove(QRegularExpression(u"\\s"_qs));
}

QString keywordsOf(const QString &pdf)
{
    const QRegularExpressionMatch m = QRegularExpression(u"\nKeywords:\\s+(\\S+)\n"_qs).match(run(u"pdfinfo"_qs, {pdf}));
    return m.hasMatch() ? m.captured(1) : QString();
}

// Answers the class set dialog with this many sheets, each key following or not; or cancels.
Step answerClassSet(int sheets, bool keys, bool accept = true, bool reading = false)
{
    return [=](QWidget *w) -> QString {
        auto *dialog = qobject_cast<ClassSetDialog *>(w);
        if (!dialog) {
            w->close();
            return u"expected the class set dialog, met "_qs + describe(w);
        }
        dialog->spnSheets->setValue(sheets);
        dialog->chkKeys->setChecked(keys);
        dialog->chkReading->setChecked(reading);
        auto *buttons = dialog->findChild<QDialogButtonBox *>(u"buttons"_qs);
        buttons->button(accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
        return QString();
    };
}

} // namespace

class TestFmainClassSet : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void classSetToFiles_data();
    void classSetToFiles();
    void classSetToTheQueue();
    void classSetCancelledPrintsNothing();
    void classSetFailingPartWay_data();
    void classSetFailingPartWay();
    void readingTestAndItsKey();
    void practiceSheet_data();
    void practiceSheet();
    void practiceSheetOfNoAnswers_data();
    void practiceSheetOfNoAnswers();
    void classSetOfReadingTests();
    void copiesToAFileArePages_data();
    void copiesToAFileArePages();
    void copiesToTheQueueAreCups();
    void stripNamesTheFilesWritten();

private:
    void loadAndPreview(int questions = 8);
    // Prints to files "sheet-N.pdf" in m_out from now on.
    void printToFile();

    QTemporaryDir m_dir;
    std::unique_ptr<QTemporaryDir> m_out;
    std::unique_ptr<Program> m_program;
    TForm1 *m_form = nullptr;
};

void TestFmainClassSet::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QApplication::setApplicationDisplayName(u"Pelimo"_qs);
    QVERIFY2(qEnvironmentVariableIsSet("CUPS_SERVER"), "run through ctest: the test's own scheduler is needed");
    QVERIFY2(!jobsFolder().isEmpty(), "run through ctest: PELIMO_CUPS_JOBS names the queue's jobs folder");
}

void TestFmainClassSet::init()
{
    startProgram(m_program);
    if (QTest::currentTestFailed())
        return;
    m_form = &m_program->Form1;
    m_out = std::make_unique<QTemporaryDir>();
    QVERIFY(m_out->isValid());
}

void TestFmainClassSet::cleanup()
{
    m_form = nullptr;
    m_program.reset();
    m_out.reset();
}

void TestFmainClassSet::loadAndPreview(int questions)
{
    // Readings of their own, so that an order shows on the sheet.
    static const QStringList readings{u"いち：一"_qs, u"に：二"_qs, u"さん：三"_qs, u"よん：四"_qs, u"ご：五"_qs,
                                      u"ろく：六"_qs, u"なな：七"_qs, u"はち：八"_qs, u"きゅう：九"_qs, u"じゅう：十"_qs};
    QList<QByteArray> lines;
    for (int i = 0; i < questions; ++i)
        lines << sjis::encode(u"「%1」番"_qs.arg(readings[i % readings.size()]));
    openQuestionFile(*m_form, m_dir.filePath(u"q.txt"_qs), lines.join("\r\n"));
    if (QTest::currentTestFailed())
        return;
    m_form->Edit1->setText(u"5"_qs);
    m_form->BtnPreview->click();
    QVERIFY(m_form->actPrintClassSet->isEnabled());
}

void TestFmainClassSet::printToFile()
{
    m_program->printer.setup([&](QPrinter &printer) { printer.setOutputFileName(m_out->filePath(u"sheet.pdf"_qs)); });
}

void TestFmainClassSet::classSetToFiles_data()
{
    QTest::addColumn<int>("sheets");
    QTest::addColumn<bool>("keys");
    QTest::addColumn<bool>("shuffled");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("3 sheets in file order") << 3 << false << false
                                            << QStringList{u"sheet-5.pdf"_qs, u"sheet-6.pdf"_qs, u"sheet-7.pdf"_qs};
    QTest::newRow("3 shuffled sheets") << 3 << false << true
                                       << QStringList{u"sheet-5.pdf"_qs, u"sheet-6.pdf"_qs, u"sheet-7.pdf"_qs};
    QTest::newRow("2 shuffled sheets, each key after it")
        << 2 << true << true
        << QStringList{u"sheet-5-解答.pdf"_qs, u"sheet-5.pdf"_qs, u"sheet-6-解答.pdf"_qs, u"sheet-6.pdf"_qs};
    QTest::newRow("1 sheet") << 1 << false << false << QStringList{u"sheet-5.pdf"_qs};
}

// Each sheet a file of its own, numbered on from the field, which counts up by the set; in file
// order the sheets differ only by their number, shuffled each has an order of its own, and a
// key holds the very order of its sheet.
void TestFmainClassSet::classSetToFiles()
{
    QFETCH(int, sheets);
    QFETCH(bool, keys);
    QFETCH(bool, shuffled);
    QFETCH(QStringList, files);

    loadAndPreview(10);
    if (QTest::currentTestFailed())
        return;
    m_form->RadioGroup1->setItemIndex(shuffled ? 0 : 1);
    printToFile();
    ModalAnswers answers({answerClassSet(sheets, keys)});
    m_form->actPrintClassSet->trigger();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
    QCOMPARE(m_form->Edit1->text(), QString::number(5 + sheets));
    QCOMPARE(m_program->session.PrintNumber, 5 + sheets);

    // The order of a sheet: its answers, as its key shows them, or the readings as the sheet
    // shows them (the numbers removed).
    QStringList orders;
    for (int number = 5; number < 5 + sheets; ++number) {
        const QString text = pdfText(m_out->filePath(u"sheet-%1.pdf"_qs.arg(number)));
        QVERIFY2(text.contains(u"No.%1"_qs.arg(number)), qPrintable(text));
        QString order = text;
        order.remove(u"No.%1"_qs.arg(number));
        orders << order.simplified();
        QCOMPARE(pages(m_out->filePath(u"sheet-%1.pdf"_qs.arg(number))), 1);
        if (keys) {
            const QString key = pdfText(m_out->filePath(u"sheet-%1-解答.pdf"_qs.arg(number)));
            QVERIFY2(key.contains(u"No.%1"_qs.arg(number)) && key.contains(u"解答"_qs), qPrintable(key));
        }
        // Each sheet keeps the seed that makes it alone again, numbered as it is; its key the
        // same. In file order there is none.
        const QString keywords = keywordsOf(m_out->filePath(u"sheet-%1.pdf"_qs.arg(number)));
        QCOMPARE(keywords.isEmpty(), !shuffled);
        if (keys)
            QCOMPARE(keywordsOf(m_out->filePath(u"sheet-%1-解答.pdf"_qs.arg(number))), keywords);
        if (shuffled) {
            const QString again = m_out->filePath(u"again.pdf"_qs);
            QProcess sheetCommand;
            sheetCommand.start(testpaths::binaryDir() + u"/bin/pelimo-sheet"_qs,
                               {m_dir.filePath(u"q.txt"_qs), u"--shuffle"_qs, u"--seed"_qs, keywords.section(u'=', 1),
                                u"--number"_qs, QString::number(number), u"-o"_qs, again});
            QVERIFY(sheetCommand.waitForFinished(60000));
            QCOMPARE(sheetCommand.exitCode(), 0);
            QCOMPARE(pdfText(again), text);
            QVERIFY(QFile::remove(again));
        }
    }
    if (sheets > 1) {
        // Ten questions give 3,628,800 orders: shuffled sheets alike would be a fault.
        const bool allAlike = std::all_of(orders.cbegin(), orders.cend(), [&](const QString &o) { return o == orders.first(); });
        QCOMPARE(allAlike, !shuffled);
    }
    QVERIFY(!m_program->printer.printing());
}

// A class set of reading tests, each with its key after it, named apart from the writing
// tests and asking for readings.
void TestFmainClassSet::classSetOfReadingTests()
{
    loadAndPreview(3);
    if (QTest::currentTestFailed())
        return;
    printToFile();
    ModalAnswers answers({answerClassSet(2, true, true, true)});
    m_form->actPrintClassSet->trigger();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{u"sheet-5-よみ-解答.pdf"_qs, u"sheet-5-よみ.pdf"_qs, u"sheet-6-よみ-解答.pdf"_qs,
                          u"sheet-6-よみ.pdf"_qs}));
    QCOMPARE(m_form->Edit1->text(), u"7"_qs);
    for (int number : {5, 6}) {
        const QString sheet = pdfText(m_out->filePath(u"sheet-%1-よみ.pdf"_qs.arg(number)));
        // The answers printed for their readings to be written; the readings only in the key
        // (pdftotext runs the columns into each other: "ち" is of いち alone).
        QVERIFY2(sheet.contains(u"よみがなを"_qs) && sheet.contains(u"No.%1"_qs.arg(number)), qPrintable(sheet));
        QVERIFY2(sheet.contains(u'一') && !sheet.contains(u'ち'), qPrintable(sheet));
        const QString key = pdfText(m_out->filePath(u"sheet-%1-よみ-解答.pdf"_qs.arg(number)));
        QVERIFY2(key.contains(u'ち') && key.contains(u"解答"_qs), qPrintable(key));
    }
}

// To the queue, one job a sheet, each key right after its sheet with the same number.
void TestFmainClassSet::classSetToTheQueue()
{
    loadAndPreview();
    if (QTest::currentTestFailed())
        return;
    // A sheet first, whose job id the set's follow (a new program knows none before).
    m_form->btnPrint->click();
    const int before = m_program->printer.lastJobId();
    QVERIFY(before > 0);
    ModalAnswers answers({answerClassSet(2, true)});
    m_form->actPrintClassSet->trigger();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QCOMPARE(m_form->Edit1->text(), u"8"_qs);
    const int last = m_program->printer.lastJobId();
    QCOMPARE(last - before, 4);
    const QStringList titles{u"Pelimo"_qs, u"Pelimo 解答"_qs, u"Pelimo"_qs, u"Pelimo 解答"_qs};
    const QList<int> numbers{6, 6, 7, 7};
    for (int i = 0; i < 4; ++i) {
        const QString pdf = waitForJob(before + 1 + i);
        QVERIFY2(!pdf.isEmpty(), "a job never reached the queue's backend");
        QCOMPARE(jobTitle(before + 1 + i), titles[i]);
        QVERIFY(pdfText(pdf).contains(u"No.%1"_qs.arg(numbers[i])));
    }
}

void TestFmainClassSet::classSetCancelledPrintsNothing()
{
    loadAndPreview();
    if (QTest::currentTestFailed())
        return;
    printToFile();
    ModalAnswers answers({answerClassSet(3, false, false)});
    m_form->actPrintClassSet->trigger();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QCOMPARE(m_form->Edit1->text(), u"5"_qs);
    QVERIFY(QDir(m_out->path()).isEmpty(QDir::Files | QDir::Hidden));
}

void TestFmainClassSet::classSetFailingPartWay_data()
{
    QTest::addColumn<bool>("keys");
    QTest::addColumn<QString>("taken");  // a file already there, which stops the set
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("third sheet's file taken")
        << false << u"sheet-7.pdf"_qs << u"印刷したのは No.5〜No.6 の 2 枚です"_qs << u"7"_qs
        << QStringList{u"sheet-5.pdf"_qs, u"sheet-6.pdf"_qs, u"sheet-7.pdf"_qs};
    QTest::newRow("second key's file taken")
        << true << u"sheet-6-解答.pdf"_qs << u"印刷したのは No.5〜No.6 の 2 枚です"_qs << u"7"_qs
        << QStringList{u"sheet-5-解答.pdf"_qs, u"sheet-5.pdf"_qs, u"sheet-6-解答.pdf"_qs, u"sheet-6.pdf"_qs};
    QTest::newRow("first sheet's file taken")
        << false << u"sheet-5.pdf"_qs << u"印刷したプリントはありません"_qs << u"5"_qs
        << QStringList{u"sheet-5.pdf"_qs};
}

// A set that fails part way says why and which sheets came out, and counts up by those only:
// the next print takes the first number no paper has.
void TestFmainClassSet::classSetFailingPartWay()
{
    QFETCH(bool, keys);
    QFETCH(QString, taken);
    QFETCH(QString, said);
    QFETCH(QString, next);
    QFETCH(QStringList, files);

    loadAndPreview();
    if (QTest::currentTestFailed())
        return;
    printToFile();
    {
        QFile old(m_out->filePath(taken));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("kept");
    }
    QStringList shown;
    ModalAnswers answers({answerClassSet(4, keys), acknowledgeError(&shown)});
    m_form->actPrintClassSet->trigger();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QCOMPARE(shown.size(), 1);
    const QString expected = u"ファイル %1 は既にあります。上書きしないため印刷しませんでした\n%2."_qs
                                 .arg(QDir::toNativeSeparators(m_out->filePath(taken)), said);
    QCOMPARE(shown.first(), expected);
    QCOMPARE(m_form->Edit1->text(), next);
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), files);
    QFile old(m_out->filePath(taken));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("kept"));
    QVERIFY(!m_program->printer.printing());
}

// The reading test is a paper for the pupils, numbered and counted up as 印刷 is; its key takes
// the number of the paper last printed. Each has a file of its own.
void TestFmainClassSet::readingTestAndItsKey()
{
    loadAndPreview(3);
    if (QTest::currentTestFailed())
        return;
    printToFile();
    m_form->actPrintReading->trigger();
    QCOMPARE(m_form->Edit1->text(), u"6"_qs);
    m_form->actPrintReadingKey->trigger();
    QCOMPARE(m_form->Edit1->text(), u"6"_qs);
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{u"sheet-5-よみ-解答.pdf"_qs, u"sheet-5-よみ.pdf"_qs}));
    // The reading test prints the answers for the pupils to read; its key adds the readings.
    const QString test = pdfText(m_out->filePath(u"sheet-5-よみ.pdf"_qs));
    const QString key = pdfText(m_out->filePath(u"sheet-5-よみ-解答.pdf"_qs));
    for (const QString &answer : {u"一"_qs, u"二"_qs, u"三"_qs}) {
        QVERIFY2(test.contains(answer), qPrintable(test));
        QVERIFY2(key.contains(answer), qPrintable(key));
    }
    for (const QString &reading : {u"ち"_qs, u"さ"_qs}) {
        QVERIFY2(!test.contains(reading), qPrintable(test));
        QVERIFY2(key.contains(reading), qPrintable(key));
    }
    QVERIFY2(key.contains(u"No.5"_qs) && key.contains(u"解答"_qs), qPrintable(key));
    // Both with the reading test's own message, not the writing test's.
    for (const QString &text : {test, key}) {
        QVERIFY2(text.contains(u"みがなを書きましょう"_qs), qPrintable(text));
        QVERIFY2(!text.contains(u"字を書きましょう"_qs), qPrintable(text));
    }
}

void TestFmainClassSet::practiceSheet_data()
{
    QTest::addColumn<int>("copies");
    QTest::newRow("1 copy") << 1;
    QTest::newRow("2 copies") << 2;
}

// A practice sheet is numbered and counted up as 印刷 is; ten kanji take two pages, both in the
// one file of its number, each copy a page.
void TestFmainClassSet::practiceSheet()
{
    QFETCH(int, copies);
    if (!pelimo::test::failureOf([] { checkStrokeOrderFace({}); }).isEmpty())
        QSKIP("fonts-kanjistrokeorders is not installed");
    loadAndPreview(10);
    if (QTest::currentTestFailed())
        return;
    printToFile();
    m_program->printer.setup([&](QPrinter &printer) { printer.setCopyCount(copies); });
    m_form->actPrintPractice->trigger();
    QCOMPARE(m_form->Edit1->text(), u"6"_qs);
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), QStringList{u"sheet-5-れんしゅう.pdf"_qs});
    const QString pdf = m_out->filePath(u"sheet-5-れんしゅう.pdf"_qs);
    QCOMPARE(pages(pdf), 2 * copies);
    const QString text = pdfText(pdf);
    QCOMPARE(text.count(u"No.5"_qs), 2 * copies);
    QVERIFY2(text.contains(u"れんしゅうをしましょう"_qs) && text.contains(u"じゅう"_qs), qPrintable(text));
    QVERIFY(!m_program->printer.printing());
}

void TestFmainClassSet::practiceSheetOfNoAnswers_data()
{
    QTest::addColumn<bool>("afterAnother");  // a practice sheet of a file with answers printed first
    QTest::newRow("the first file") << false;
    QTest::newRow("after a practice sheet of another file") << true;
}

// A file whose boxes hold no answers says so in the window, and nothing is printed or counted:
// the kanji of a file opened before are not its.
void TestFmainClassSet::practiceSheetOfNoAnswers()
{
    QFETCH(bool, afterAnother);
    if (afterAnother) {
        if (!pelimo::test::failureOf([] { checkStrokeOrderFace({}); }).isEmpty())
            QSKIP("fonts-kanjistrokeorders is not installed");
        openQuestionFile(*m_form, m_dir.filePath(u"p.txt"_qs), sjis::encode(u"「やま：山」に登る"_qs));
        if (QTest::currentTestFailed())
            return;
        m_form->BtnPreview->click();
        printToFile();
        m_form->actPrintPractice->trigger();
        QCOMPARE(QDir(m_out->path()).entryList(QDir::Files).size(), 1);
        m_out = std::make_unique<QTemporaryDir>();
        QVERIFY(m_out->isValid());
    }
    openQuestionFile(*m_form, m_dir.filePath(u"q.txt"_qs), sjis::encode(u"「やま」に「のぼ」る"_qs));
    if (QTest::currentTestFailed())
        return;
    m_form->Edit1->setText(u"5"_qs);
    m_form->BtnPreview->click();
    printToFile();
    QStringList shown;
    ModalAnswers answers({acknowledgeError(&shown)});
    m_form->actPrintPractice->trigger();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.first().contains(u"練習する漢字がありません"_qs), qPrintable(shown.first()));
    QCOMPARE(m_form->Edit1->text(), u"5"_qs);
    QVERIFY(QDir(m_out->path()).isEmpty());
}

void TestFmainClassSet::copiesToAFileArePages_data()
{
    QTest::addColumn<int>("copies");
    QTest::addColumn<int>("sheets");  // 0: 印刷, else a class set of this many
    QTest::newRow("1 copy") << 1 << 0;
    QTest::newRow("3 copies") << 3 << 0;
    QTest::newRow("2 copies of a set of 2") << 2 << 2;
}

// 印刷部数 N to a file gives N pages of the sheet, in every file of a set.
void TestFmainClassSet::copiesToAFileArePages()
{
    QFETCH(int, copies);
    QFETCH(int, sheets);
    loadAndPreview();
    if (QTest::currentTestFailed())
        return;
    printToFile();
    m_program->printer.setup([&](QPrinter &printer) { printer.setCopyCount(copies); });
    if (sheets == 0) {
        m_form->btnPrint->click();
    } else {
        ModalAnswers answers({answerClassSet(sheets, false)});
        m_form->actPrintClassSet->trigger();
        QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    }
    for (int number = 5; number < 5 + std::max(sheets, 1); ++number) {
        const QString pdf = m_out->filePath(u"sheet-%1.pdf"_qs.arg(number));
        QCOMPARE(pages(pdf), copies);
        QCOMPARE(pdfText(pdf).count(u"No.%1"_qs.arg(number)), copies);
    }
}

// To the queue the document is one page and CUPS makes the copies, as it always did.
void TestFmainClassSet::copiesToTheQueueAreCups()
{
    loadAndPreview();
    if (QTest::currentTestFailed())
        return;
    m_program->printer.setup([&](QPrinter &printer) { printer.setCopyCount(3); });
    const int before = m_program->printer.lastJobId();
    m_form->btnPrint->click();
    const int job = m_program->printer.lastJobId();
    QVERIFY(job > before);
    const QString pdf = waitForJob(job);
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(pages(pdf), 1);
}

// After a print to a file the strip names it (the tip has the path); a print to the queue
// leaves the strip as it was.
void TestFmainClassSet::stripNamesTheFilesWritten()
{
    loadAndPreview();
    if (QTest::currentTestFailed())
        return;
    const QString loaded = m_form->Bevel2->text();
    QVERIFY(loaded.startsWith(u"q.txt"_qs));
    m_form->btnPrint->click();
    QCOMPARE(m_form->Bevel2->text(), loaded);

    printToFile();
    m_form->btnPrint->click();
    QCOMPARE(m_form->Bevel2->text(), u"sheet-6.pdf に印刷しました"_qs);
    QCOMPARE(m_form->Bevel2->toolTip(), QDir::toNativeSeparators(m_out->filePath(u"sheet-6.pdf"_qs)));

    ModalAnswers answers({answerClassSet(3, false)});
    m_form->actPrintClassSet->trigger();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QCOMPARE(m_form->Bevel2->text(), u"sheet-7.pdf ほか 2 ファイルに印刷しました"_qs);
    QCOMPARE(m_form->Bevel2->toolTip().split(u'\n').size(), 3);
}

QTEST_MAIN(TestFmainClassSet)
#include "tst_fmain_classset.moc"

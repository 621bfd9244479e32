// The markup check as the main window shows it: the strip above the preview names the first
// problem of the file just opened, and its tip lists them all; 印刷 asks before it prints a file
// with problems.
#include "core/sjis.h"
#include "tests/support/printerseam.h"
#include "ui/classsetdialog.h"
#include "ui/fmain.h"

#include "tests/support/tst_fmain_common.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QHash>
#include <QSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace pelimo;
using namespace pelimo::testing;

// Each test runs against a freshly started program: init() makes it, cleanup() takes it down, and
// only the folder for question files lives on between tests. A test hands its text as Shift_JIS
// bytes to openQuestionFile(), then reads the strip (Bevel2) and its tool tip, or prints to a file
// in a folder of its own. Modal windows are answered by a ModalAnswers script that must be in
// place before the click or trigger that brings them up.
class TestFmainCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void stripNamesTheFirstProblem_data();
    void stripNamesTheFirstProblem();
    void problemsOfTheFileBeforeAreGone();
    void printAsksFirst_data();
    void printAsksFirst();
    void classSetAsksFirst_data();
    void classSetAsksFirst();
    void largePrintNamesTheQuestionHoldingTheSize();

private:
    QTemporaryDir m_dir;
    // Owns the main window that m_form points into, so the two are set and cleared together.
    std::unique_ptr<Program> m_program;
    TForm1 *m_form = nullptr;
};

void TestFmainCheck::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, none of which could write its question
    // file.
    QVERIFY(m_dir.isValid());
}

void TestFmainCheck::init()
{
    startProgram(m_program);
    // A failed check inside a helper returns from the helper only. Without this test the code
    // would go on with a program that did not start; the same guard follows the calls of
    // openQuestionFile().
    if (QTest::currentTestFailed())
        return;
    m_form = &m_program->Form1;
}

void TestFmainCheck::cleanup()
{
    // Cleared before the program goes, so that the pointer never outlives the window it names.
    m_form = nullptr;
    m_program.reset();
}

// `strip` is the whole expected text, unless it begins with …: then it gives only the end that
// must survive the shortening. `tip` leaves out the path, which the test puts in front itself.
void TestFmainCheck::stripNamesTheFirstProblem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("strip");
    QTest::addColumn<QStringList>("tip");

    QTest::newRow("sound file: the name alone")
        << u"q.txt"_qs << u"「やま：山」に登る\r\n川"_qs << u"q.txt"_qs << QStringList{};
    QTest::newRow("a box left open")
        << u"q.txt"_qs << u"川\r\n\r\nふじ「さん\r\nうみ」"_qs << u"q.txt　3行目: 「 が閉じていません"_qs
        << QStringList{u"3行目: 「 が閉じていません"_qs, u"4行目: 」 の前に 「 がありません"_qs};
    // The counts already say that questions are left off; the tip says which.
    QString beyond;
    // One line more than the 20 questions the strip counts as printed, so 21 - 20 = 1 is left off.
    for (int i = 1; i <= 21; ++i)
        beyond += u"山\r\n"_qs;
    QTest::newRow("questions on no sheet: the counts say it")
        << u"q.txt"_qs << beyond << u"q.txt　20問 / 21問"_qs
        << QStringList{u"21行目: 21問目から先の 1 問はどのシートにも載りません"_qs};
    // The counts and the problem stay whole; the long name gives way.
    const QString longName = u"とても長い名前の問題ファイル、今学期の漢字テスト第十二回.txt"_qs;
    QString many = u"山\r\n＜川\r\n"_qs;
    for (int i = 3; i <= 23; ++i)
        many += u"山\r\n"_qs;
    QTest::newRow("long name, more questions than a sheet")
        << longName << many << u"…　20問 / 23問　2行目: ＜ が閉じていません"_qs
        << QStringList{u"2行目: ＜ が閉じていません"_qs, u"21行目: 21問目から先の 3 問はどのシートにも載りません"_qs};
}

void TestFmainCheck::stripNamesTheFirstProblem()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, strip);
    QFETCH(QStringList, tip);

    const QString path = m_dir.filePath(name);
    openQuestionFile(*m_form, path, sjis::encode(text));
    if (QTest::currentTestFailed())
        return;
    const QString shown = m_form->Bevel2->text();
    // Where the name is cut depends on the font's widths, so only the fixed parts are compared:
    // the start of the name, an … somewhere, and the counts and problem at the end. mid(1) drops
    // the marker … from the expected text.
    if (strip.startsWith(u'…'))
        QVERIFY2(shown.endsWith(strip.mid(1)) && shown.contains(u'…') && shown.startsWith(u"とても"_qs), qPrintable(shown));
    else
        QCOMPARE(shown, strip);
    // The strip's text fits the strip.
    QVERIFY(m_form->Bevel2->fontMetrics().horizontalAdvance(shown) <= m_form->Bevel2->contentsRect().width());
    // The path comes first, then one problem to a line. With an empty list the join adds no line
    // break, so a sound file's tip is the path alone.
    QCOMPARE(m_form->Bevel2->toolTip(), (QStringList{path} + tip).join(u'\n'));
}

void TestFmainCheck::problemsOfTheFileBeforeAreGone()
{
    // Both files are opened in the same program, bad one first; with a program each, a problem
    // left over from the earlier file could not show.
    openQuestionFile(*m_form, m_dir.filePath(u"bad.txt"_qs), sjis::encode(u"「あ"_qs));
    if (QTest::currentTestFailed())
        return;
    QVERIFY(m_form->Bevel2->text().contains(u"1行目"_qs));
    openQuestionFile(*m_form, m_dir.filePath(u"good.txt"_qs), sjis::encode(u"「あ」"_qs));
    if (QTest::currentTestFailed())
        return;
    // Compared whole: a leftover problem in either the strip or its tip would make the text longer
    // than the name or the path.
    QCOMPARE(m_form->Bevel2->text(), u"good.txt"_qs);
    QCOMPARE(m_form->Bevel2->toolTip(), m_dir.filePath(u"good.txt"_qs));
}

namespace {

// Reads the question box into `shown` and presses the button of that caption, or a key:
// "Esc", "Enter", or an access key's letter.
Step answerPrintQuestion(const QString &button, QStringList *shown)
{
    // The step is run later, from the script, and holds copies of the caption and of the pointer;
    // the list behind `shown` must therefore outlive the script. An empty result means the step
    // went well, any other text is the problem to report.
    return [=](QWidget *w) -> QString {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box || box->objectName() != u"PelimoPrintProblemsBox"_qs) {
            // An unexpected window is closed before it is reported, since the call that opened it
            // may be waiting for it to end.
            w->close();
            return u"expected the question before printing, met "_qs + describe(w);
        }
        // Taken before the other checks, so the text is on record even when one of them fails.
        shown->append(box->text());
        if (box->windowTitle() != u"Pelimo"_qs || box->icon() != QMessageBox::Warning)
            return u"question box titled "_qs + box->windowTitle() + u" or without the warning icon"_qs;
        // Enter keeps the paper.
        if (box->defaultButton() == nullptr || box->defaultButton()->text() != u"キャンセル(&C)"_qs)
            return u"the default button is not キャンセル"_qs;
        // Captions are tried first and in full, with their & and letter, so "P" matches no button
        // and goes on to the keys below.
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == button) {
                b->click();
                return QString();
            }
        }
        const QHash<QString, Qt::Key> keys{{u"Esc"_qs, Qt::Key_Escape}, {u"Enter"_qs, Qt::Key_Return},
                                           {u"P"_qs, Qt::Key_P}, {u"C"_qs, Qt::Key_C}};
        if (keys.contains(button)) {
            // The letter is sent without Alt, as a single key press to the box itself.
            QTest::keyClick(box, keys.value(button));
            return QString();
        }
        // Reached by a name that is neither a caption nor a key, such as a mistyped one in a data
        // row; the box is closed so that the test fails instead of waiting.
        box->close();
        return u"no button "_qs + button;
    };
}

} // namespace

// 印刷 of a file with problems asks first, naming the first problem that the strip names: to
// print it all the same (then once a file), or to keep the paper, which counts nothing up.
void TestFmainCheck::printAsksFirst_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    // The full text of the question; empty means that no question may appear, and `button` is then
    // unused.
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("printed");
    const QString open = u"問題ファイルに直すところがあります。\n2行目: 「 が閉じていません\n\nこのまま印刷しますか？"_qs;
    QTest::newRow("a box left open, printed all the same") << u"川\r\nふじ「さん\r\nうみ」"_qs << u"印刷する(&P)"_qs << open << true;
    QTest::newRow("a box left open, cancelled") << u"川\r\nふじ「さん\r\nうみ」"_qs << u"キャンセル(&C)"_qs << open << false;
    QTest::newRow("a box left open, Esc") << u"川\r\nふじ「さん\r\nうみ」"_qs << u"Esc"_qs << open << false;
    QTest::newRow("a box left open, Enter") << u"川\r\nふじ「さん\r\nうみ」"_qs << u"Enter"_qs << open << false;
    QTest::newRow("a box left open, its key P") << u"川\r\nふじ「さん\r\nうみ」"_qs << u"P"_qs << open << true;
    QTest::newRow("a box left open, its key C") << u"川\r\nふじ「さん\r\nうみ」"_qs << u"C"_qs << open << false;
    QTest::newRow("a sound file is not asked about") << u"「やま：山」に登る\r\n川"_qs << QString() << QString() << true;
    // The counts in the strip tell of these already.
    QTest::newRow("questions on no sheet are not asked about") << u"山\r\n"_qs.repeated(21) << QString() << QString() << true;
}

void TestFmainCheck::printAsksFirst()
{
    QFETCH(QString, text);
    QFETCH(QString, button);
    QFETCH(QString, asked);
    QFETCH(bool, printed);
    QTemporaryDir out;
    QVERIFY(out.isValid());
    Printer &printer = m_program->printer;
    // The result has to be held in a variable: a temporary would be destroyed at the end of this
    // statement, before anything is printed.
    const auto back = printingToFile(printer, out.filePath(u"sheet.pdf"_qs));
    const QString path = m_dir.filePath(u"q.txt"_qs);
    openQuestionFile(*m_form, path, sjis::encode(text));
    if (QTest::currentTestFailed())
        return;
    m_form->BtnPreview->click();
    // This number goes into the name of the printed file and moves on by one with a sheet: 7 gives
    // sheet-7.pdf and leaves 8 in the edit.
    m_form->Edit1->setText(u"7"_qs);
    QStringList shown;
    {
        // The script is set up before the click. Without an expected question it has no steps, so
        // a file that should print straight away is held to that.
        ModalAnswers answers(asked.isEmpty() ? QList<Step>{} : QList<Step>{answerPrintQuestion(button, &shown)});
        m_form->btnPrint->click();
        QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    }
    QCOMPARE(shown, asked.isEmpty() ? QStringList{} : QStringList{asked});
    // A refused print is seen in two places: no file was written, and the number still stands at
    // 7.
    QCOMPARE(QFile::exists(out.filePath(u"sheet-7.pdf"_qs)), printed);
    QCOMPARE(m_form->Edit1->text(), printed ? u"8"_qs : u"7"_qs);
    if (!printed)
        return;
    // Told to print, the next print of the file does not ask again; opened anew, it does.
    {
        // No steps, though the file still has its problem: the consent given above must hold for
        // this second print.
        ModalAnswers answers({});
        m_form->btnPrint->click();
        QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    }
    QVERIFY(QFile::exists(out.filePath(u"sheet-8.pdf"_qs)));
    if (asked.isEmpty())
        return;
    // The same path with the same bytes, so it is the opening, not a change in the file, that
    // makes the question return.
    openQuestionFile(*m_form, path, sjis::encode(text));
    if (QTest::currentTestFailed())
        return;
    m_form->BtnPreview->click();
    // The step appends, so without this the list would still hold the question from the first
    // print.
    shown.clear();
    {
        ModalAnswers answers({answerPrintQuestion(u"キャンセル(&C)"_qs, &shown)});
        m_form->btnPrint->click();
        QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    }
    QCOMPARE(shown, QStringList{asked});
    // The edit stood at 9 by now; a cancelled print that wrote its sheet all the same would add
    // sheet-9.pdf.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), (QStringList{u"sheet-7.pdf"_qs, u"sheet-8.pdf"_qs}));
}

// The class set, the largest print run, asks as 印刷 does before its first sheet.
void TestFmainCheck::classSetAsksFirst_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("files");
    // Two sheets from number 7 on: files 7 and 8, and 9 left in the edit.
    QTest::newRow("printed all the same") << u"印刷する(&P)"_qs << QStringList{u"sheet-7.pdf"_qs, u"sheet-8.pdf"_qs};
    QTest::newRow("cancelled") << u"キャンセル(&C)"_qs << QStringList();
}

void TestFmainCheck::classSetAsksFirst()
{
    QFETCH(QString, button);
    QFETCH(QStringList, files);
    QTemporaryDir out;
    QVERIFY(out.isValid());
    Printer &printer = m_program->printer;
    const auto back = printingToFile(printer, out.filePath(u"sheet.pdf"_qs));
    openQuestionFile(*m_form, m_dir.filePath(u"q.txt"_qs), sjis::encode(u"川\r\nふじ「さん\r\nうみ」"_qs));
    if (QTest::currentTestFailed())
        return;
    m_form->BtnPreview->click();
    m_form->Edit1->setText(u"7"_qs);
    const Step twoSheets = [](QWidget *w) -> QString {
        auto *dialog = qobject_cast<ClassSetDialog *>(w);
        if (!dialog) {
            w->close();
            return u"expected the class set dialog, met "_qs + describe(w);
        }
        dialog->spnSheets->setValue(2);
        // The dialog must keep a QDialogButtonBox with an OK button, as neither lookup is checked
        // for null.
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        return QString();
    };
    QStringList shown;
    {
        // The order is part of the test: the number of sheets is confirmed first, and the question
        // follows it.
        ModalAnswers answers({twoSheets, answerPrintQuestion(button, &shown)});
        m_form->actPrintClassSet->trigger();
        QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    }
    // One entry for a run of two sheets: the question is put once for the whole set.
    QCOMPARE(shown, QStringList{u"問題ファイルに直すところがあります。\n2行目: 「 が閉じていません\n\nこのまま印刷しますか？"_qs});
    QCOMPARE(QDir(out.path()).entryList(QDir::Files, QDir::Name), files);
    QCOMPARE(m_form->Edit1->text(), files.isEmpty() ? u"7"_qs : u"9"_qs);
}


// With 大きい文字 the question that keeps the boxes small is named in the strip and asked about
// before printing; without it the file has no problem.
void TestFmainCheck::largePrintNamesTheQuestionHoldingTheSize()
{
    QStringList lines(20, u"「やま」にのぼる。"_qs);
    lines[6] = u"「かわ」で「およ」ぐ（がっこう）へ「い」く（としょかん）で「ほん」を「よ」む。"_qs;
    const QString text = lines.join(u"\r\n"_qs);
    const QString path = m_dir.filePath(u"q.txt"_qs);
    openQuestionFile(*m_form, path, sjis::encode(text));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_form->Bevel2->text(), u"q.txt"_qs);

    m_form->PageControl1->setCurrentIndex(1);
    m_form->rgLargePrint->item(0)->click();
    // A failed QCOMPARE returns from the test at once; the guard switches the choice back on that
    // way out too.
    const auto back = qScopeGuard([this] { m_form->rgLargePrint->item(1)->click(); });
    // The same bytes as before, so the choice of 大きい文字 is the only difference between the two
    // openings.
    openQuestionFile(*m_form, path, sjis::encode(text));
    if (QTest::currentTestFailed())
        return;
    const QString problem = u"7行目: この問題が長いので、大きい文字の箱が小さくなります"_qs;
    // Exactly one problem: the 19 short lines must not be named.
    QCOMPARE(m_form->Bevel2->toolTip(), (QStringList{path, problem}).join(u'\n'));
    // Only the end is compared, since the message is long and the file name before it may be
    // shortened to make room.
    QVERIFY2(m_form->Bevel2->text().endsWith(problem), qPrintable(m_form->Bevel2->text()));

    QTemporaryDir out;
    QVERIFY(out.isValid());
    const auto printing = printingToFile(m_program->printer, out.filePath(u"sheet.pdf"_qs));
    m_form->BtnPreview->click();
    QStringList shown;
    {
        ModalAnswers answers({answerPrintQuestion(u"キャンセル(&C)"_qs, &shown)});
        m_form->btnPrint->click();
        QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    }
    QCOMPARE(shown, QStringList{u"問題ファイルに直すところがあります。\n"_qs + problem + u"\n\nこのまま印刷しますか？"_qs});
}

// Supplies a main() with a QApplication, which the widgets need. The .moc has to be included after
// it because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestFmainCheck)
#include "tst_fmain_check.moc"

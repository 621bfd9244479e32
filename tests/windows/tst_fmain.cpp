/*
 * Drives the program's main window through its real widgets and checks, after each action, the
 * state of the controls, the session data behind them and the pixels of the preview. A fresh
 * Program is built before each test function and each data row and destroyed after it, while the
 * temporary folder and the settings file outlive them, so tests that write a setting delete the
 * file again. Modal dialogs block the click that opens them, so their answers are queued in a
 * ModalAnswers first and checked with finished() afterwards. The usual path is to load a file,
 * press the preview button, then compare session lists, button states and images.
 */
#include "core/questionfile.h"
#include "core/settings.h"
#include "core/sheetdefaults.h"
#include "core/sjis.h"
#include "ui/faboutbx.h"
#include "ui/fedmain.h"
#include "ui/ffntdlg.h"
#include "ui/fmain.h"
#include "ui/sheetwindow.h"

#include "tests/support/tst_fmain_common.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QSet>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QTest>

#include <algorithm>

using namespace pelimo;
using namespace pelimo::testing;
using pelimo::test::ReadSetting;
using pelimo::test::WriteSetting;
using pelimo::test::settingsFilePath;

// Qt Test finds the tests through the private slots and runs them in the order declared here. A
// slot ending in _data supplies the rows of the slot with the same stem, and initTestCase(),
// init() and cleanup() are called by the framework under those names. loadLines() is kept out of
// the slots section because it would otherwise be run as a test.
class TestFmain : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controlsAtStart_data();
    void controlsAtStart();
    void stateAtStart();
    void storedSettingsAreRead();
    void unreadableSettingsFallBackToDefaults();

    void open_data();
    void open();
    void openCancelledChangesNothing();
    void openMissingFile();
    void secondOpenReplacesFirst();
    void stripNamesLoadedFile_data();
    void stripNamesLoadedFile();
    void stripClearedByFailedOpen();
    void edit1HasNoLengthLimit();
    void radioGroupIsOneTabStop_data();
    void radioGroupIsOneTabStop();

    void previewInFileOrder();
    void previewShuffled();
    void shuffleReachesEveryOrder();
    void refusedNumberInPreview();
    void repaintDrawsCurrentState();
    void changesAskForARepaint_data();
    void changesAskForARepaint();
    void largePrintStoredAndDrawn();
    void frameLabelsStoredAndDrawn();

    void otherWindowsShownModally_data();
    void otherWindowsShownModally();
    void closeEndsWindow_data();
    void closeEndsWindow();
    void keysPressTheFocusedButton_data();
    void keysPressTheFocusedButton();
    void spokenNames_data();
    void spokenNames();
    void everyControlHasASpokenName();
    void closeOffersUnsavedEditorText_data();
    void closeOffersUnsavedEditorText();

private:
    // Opens a file of these lines; after it, `if (QTest::currentTestFailed()) return;`.
    void loadLines(const QList<QByteArray> &lines);

    // One folder for the whole run: files written by one test are still there in the next, and the
    // current directory may be left inside it. It is deleted with this object.
    QTemporaryDir m_dir;
    // Owns the Program under test, including the main window that m_form points to. It is set by
    // init() and reset by cleanup().
    std::unique_ptr<Program> m_program;
    // Borrowed pointer to Form1 inside m_program, valid from init() to cleanup(). It must not be
    // deleted, nor used after m_program is reset.
    TForm1 *m_form = nullptr;
};

void TestFmain::initTestCase()
{
    // When a check fails in initTestCase(), Qt Test runs none of the test functions, so they can
    // rely on the folder being there.
    QVERIFY(m_dir.isValid());
    // As in the program, no application display name is set: the error box carries its own
    // "Pelimo" (acknowledgeError checks it).
    // Nothing stored, whatever an earlier run left behind.
    QDir(settingsFilePath()).removeRecursively();
    // An interrupted run can leave this path as a folder, from
    // unreadableSettingsFallBackToDefaults(), or as a plain file, from a test that stored a
    // choice. Both kinds are tried, and the results are ignored because normally there is nothing
    // to remove.
    QFile::remove(settingsFilePath());
}

void TestFmain::init()
{
    // A fresh start, as the program makes one.
    startProgram(m_program);
    // A failed QVERIFY or QCOMPARE returns only from the function it stands in, so a failure in a
    // helper has to be asked for here, before m_program is dereferenced. If init() fails, Qt Test
    // skips the test function itself.
    if (QTest::currentTestFailed())
        return;
    m_form = &m_program->Form1;
}

void TestFmain::cleanup()
{
    // Cleared before the Program goes, so the pointer never refers to a destroyed window.
    m_form = nullptr;
    m_program.reset();
}

void TestFmain::loadLines(const QList<QByteArray> &lines)
{
    // Each call writes the same questions.txt, so a second load in one test replaces the file of
    // the first. The lines must not be empty: the loader drops empty lines and the comparison
    // below would then fail. With 25 lines the comparison expects the first 20.
    openQuestionFile(*m_form, m_dir.filePath(u"questions.txt"_qs), lines.join("\r\n") + "\r\n");
    if (QTest::currentTestFailed())
        return;
    // Only the questions a sheet can take are kept.
    QCOMPARE(m_program->session.FileOrderList, lines.mid(0, pelimo::kMaxQuestions));
}

void TestFmain::controlsAtStart_data()
{
    // Each row is one control, found by object name. The geometry is relative to the control's
    // parent, which is why Button2 and QEdit can both sit at (8, 4): they are on different pages
    // of the tab control.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("fontPixels");

    QTest::newRow("Button2") << u"Button2"_qs << u"ﾌｧｲﾙを作る"_qs << QRect(8, 4, 97, 25) << true << 17;
    QTest::newRow("Button1") << u"Button1"_qs << u"ﾌｧｲﾙを開く"_qs << QRect(8, 36, 97, 25) << true << 17;
    QTest::newRow("RadioGroup1") << u"RadioGroup1"_qs << u"ﾗﾝﾀﾞﾑ指定"_qs << QRect(12, 71, 85, 62) << true << 15;
    QTest::newRow("Label2") << u"Label2"_qs << u"ﾌﾟﾘﾝﾄ番号"_qs << QRect(12, 140, 81, 17) << true << 17;
    QTest::newRow("Edit1") << u"Edit1"_qs << u"1"_qs << QRect(20, 160, 73, 26) << true << 13;
    QTest::newRow("BtnPreview") << u"BtnPreview"_qs << u"ﾌﾟﾚﾋﾞｭｰ"_qs << QRect(16, 196, 77, 25) << false << 17;
    QTest::newRow("btnPrint") << u"btnPrint"_qs << u"印刷"_qs << QRect(16, 228, 77, 25) << false << 16;
    QTest::newRow("BitBtn1") << u"BitBtn1"_qs << u"ﾍﾙﾌﾟ"_qs << QRect(16, 264, 77, 29) << true << 15;
    QTest::newRow("BitBtn2") << u"BitBtn2"_qs << u"終了(&C)"_qs << QRect(16, 300, 77, 29) << true << 13;
    QTest::newRow("QEdit") << u"QEdit"_qs << u"問題文修正"_qs << QRect(8, 4, 97, 23) << false << 16;
    QTest::newRow("btnSetPrn") << u"btnSetPrn"_qs << u"印刷の設定"_qs << QRect(8, 36, 97, 25) << true << 16;
    QTest::newRow("rgCrossLine") << u"rgCrossLine"_qs << u"十字点線"_qs << QRect(12, 72, 93, 65) << true << 11;
    QTest::newRow("rgLargePrint") << u"rgLargePrint"_qs << u"大きい文字"_qs << QRect(12, 144, 93, 65) << true << 11;
    QTest::newRow("rgLabels") << u"rgLabels"_qs << u"枠の文字"_qs << QRect(12, 216, 93, 65) << true << 11;
    // The drawing area lies inside Bevel1 with 8 pixels on each side: 20 - 12 on the left, 48 - 40
    // at the top, 469 - 461 on the right and 377 - 369 at the bottom. Moving one of the two rows
    // means moving the other.
    QTest::newRow("PaintBox1") << u"PaintBox1"_qs << QString() << QRect(20, 48, 441, 321) << true << 13;
    QTest::newRow("Bevel1") << u"Bevel1"_qs << QString() << QRect(12, 40, 457, 337) << true << 13;
    QTest::newRow("Bevel2") << u"Bevel2"_qs << QString() << QRect(12, 8, 453, 25) << true << 13;
    QTest::newRow("PageControl1") << u"PageControl1"_qs << QString() << QRect(480, 8, 125, 369) << true << 13;
}

void TestFmain::controlsAtStart()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);
    QFETCH(bool, enabled);
    QFETCH(int, fontPixels);

    // findChild() searches the whole tree under the form by object name, so it also reaches
    // controls on the tab page that is not showing.
    auto *widget = m_form->findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->isEnabled(), enabled);
    QCOMPARE(widget->font().pixelSize(), fontPixels);
    // The first cast that fits decides where the caption is read from. A widget of none of these
    // types passes without its text being compared, so the empty text in such a row checks
    // nothing.
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        QCOMPARE(button->text(), text);
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        QCOMPARE(group->title(), text);
    else if (auto *label = qobject_cast<QLabel *>(widget))
        QCOMPARE(label->text(), text);
    else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        QCOMPARE(edit->text(), text);
    // A maximised window grows around the controls, which stay where they are.
    m_form->resize(1200, 900);
    QCOMPARE(widget->geometry(), geometry);
}

void TestFmain::stateAtStart()
{
    TForm1 &f = *m_form;
    QCOMPARE(f.windowTitle(), u"Pelimo Ver.1.65"_qs);
    QCOMPARE(f.size(), QSize(610, 384));
    // It may be maximised: no smaller than designed, with no limit above.
    QCOMPARE(f.minimumSize(), QSize(610, 384));
    // Without a limit Qt reports a maximum of 16777215 pixels. The bound of 4000 just has to lie
    // far above the designed size and below that value.
    QVERIFY(f.maximumWidth() > 4000 && f.maximumHeight() > 4000);
    QVERIFY(f.windowFlags() & Qt::WindowMaximizeButtonHint);

    QCOMPARE(f.PageControl1->count(), 2);
    QCOMPARE(f.PageControl1->tabText(0), u"メイン"_qs);
    QCOMPARE(f.PageControl1->tabText(1), u" 設定"_qs);
    QCOMPARE(f.PageControl1->currentWidget(), f.TabSheet1);

    // Index 0 is あり and index 1 is なし in these groups. The program therefore starts with questions
    // in file order, and the shuffle tests have to click item 0 first.
    QCOMPARE(f.RadioGroup1->itemIndex(), 1);
    QCOMPARE(f.RadioGroup1->item(0)->text(), u"あり"_qs);
    QCOMPARE(f.RadioGroup1->item(1)->text(), u"なし"_qs);
    QCOMPARE(f.rgCrossLine->itemIndex(), 0);
    // click() works on an enabled button even when its tab page is not the current one, so the
    // page need not be switched here.
    f.rgCrossLine->item(1)->click();
    QCOMPARE(f.rgCrossLine->itemIndex(), 1);

    QVERIFY(!f.BitBtn1->icon().isNull());
    QVERIFY(!f.btnPrint->icon().isNull());
    QVERIFY(!f.BitBtn2->icon().isNull());

    // First start with nothing stored.
    const SheetDefaults defaults = programDefaults();
    QCOMPARE(m_program->session.QuestionFontName, defaults.questionFontName);
    QCOMPARE(m_program->session.MessageFontName, defaults.messageFontName);
    // The session keeps its texts as Shift-JIS bytes, not as QString, so the expected text is
    // encoded before it is compared.
    QCOMPARE(m_program->session.QuestionMessage, sjis::encode(u"◆かん字を　書きましょう。"));
    QVERIFY(m_program->session.QuestionList.isEmpty());
    QVERIFY(m_program->session.FileOrderList.isEmpty());
    QCOMPARE(m_program->session.PreviewShown, 0);

    // The preview area shows the window's colour until a sheet is drawn.
    const QImage before = previewImage(f);
    QCOMPARE(before.size(), QSize(441, 321));
    // All 441 * 321 = 141,561 pixels must have the window's colour; a single drawn pixel fails the
    // check.
    QCOMPARE(countPixels(before, f.palette().color(QPalette::Window).rgb()), 441 * 321);
}

void TestFmain::storedSettingsAreRead()
{
    WriteSetting("MivoUseFont", "IPAGothic");
    WriteSetting("MivoUseFont2", "IPAMincho");
    WriteSetting("QuestionMes", sjis::encode(u"よく読んで"));
    // The Program made by init() already existed when these values were written, so a second one
    // is built on the same file to read them.
    Program program(settingsFilePath());
    QCOMPARE(program.session.QuestionFontName, QByteArray("IPAGothic"));
    QCOMPARE(program.session.MessageFontName, QByteArray("IPAMincho"));
    QCOMPARE(program.session.QuestionMessage, sjis::encode(u"よく読んで"));
    // Removed so that the next test starts with nothing stored. QFile::remove() returns false when
    // there is no file, so this also checks that the settings were really written to this path.
    QVERIFY(QFile::remove(settingsFilePath()));
}

void TestFmain::unreadableSettingsFallBackToDefaults()
{
    // A folder where the store's file should be: one box for the file, not one per setting.
    QVERIFY(QDir().mkpath(settingsFilePath()));
    QStringList shown;
    // The error box opens while the Program is being constructed, so its answer has to be queued
    // before that line. Otherwise the constructor would wait in the box.
    ModalAnswers answers({acknowledgeError(&shown)});
    auto program = std::make_unique<Program>(settingsFilePath());
    // The folder goes before the results are checked: a failed check returns from the test at once
    // and would leave the folder in the way of the tests that follow.
    QVERIFY(QDir(settingsFilePath()).removeRecursively());
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains(u"\""_qs + settingsFilePath() + u"\""_qs), qPrintable(shown[0]));

    const SheetDefaults defaults = programDefaults();
    QCOMPARE(program->session.QuestionFontName, defaults.questionFontName);
    QCOMPARE(program->session.MessageFontName, defaults.messageFontName);
    QCOMPARE(program->session.QuestionMessage, defaults.questionMessage);
    QCOMPARE(program->session.PreviewShown, 0);
    QVERIFY(program->session.QuestionList.isEmpty());
}

void TestFmain::open_data()
{
    // bytes is the raw content of the file, lines the questions expected to be kept, and count the
    // expected QuestionCount.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QByteArray>>("lines");
    QTest::addColumn<int>("count");

    QTest::newRow("empty lines dropped") << QByteArray("A\r\n\r\nB\r\n\r\n") << QList<QByteArray>{"A", "B"} << 2;
    QTest::newRow("empty file") << QByteArray() << QList<QByteArray>{} << 0;
    // Three kinds of line end follow each other here: CR LF, a lone LF and a lone CR. No line
    // holds a character, so nothing is kept.
    QTest::newRow("line ends only") << QByteArray("\r\n\n\r") << QList<QByteArray>{} << 0;
    // The bytes 81 40 are one ideographic space in Shift-JIS. A line with just that counts as a
    // question, so lines are not trimmed before the test for emptiness. The row also has no line
    // end after its last line.
    QTest::newRow("ideographic space") << QByteArray("\x81\x40") << QList<QByteArray>{"\x81\x40"} << 1;
    QList<QByteArray> twentyFive;
    for (int i = 1; i <= 25; ++i)
        twentyFive << QByteArray("Q") + QByteArray::number(i);
    // Q1 to Q20 are kept and Q21 to Q25 dropped, and the count is that of the kept questions, 20
    // rather than 25.
    QTest::newRow("25 lines: the first 20 kept") << twentyFive.join("\n") << twentyFive.mid(0, 20) << 20;
}

void TestFmain::open()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QByteArray>, lines);
    QFETCH(int, count);

    // The file is put in a folder of its own so that the last check can tell whether opening it
    // changed the current directory.
    const QString path = m_dir.filePath(u"sub/q.txt"_qs);
    QVERIFY(pelimo::test::writeBytes(path, bytes));
    ModalAnswers answers({chooseFile(path)});
    m_form->Button1->click();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));

    QCOMPARE(m_program->session.QuestionList, lines);
    QCOMPARE(m_program->session.FileOrderList, lines);
    QCOMPARE(m_program->session.QuestionCount, count);
    // A file that opens enables the preview and the message buttons even if it holds no question,
    // as the rows with a count of 0 show. Printing stays disabled until a preview has been made.
    QVERIFY(m_form->BtnPreview->isEnabled());
    QVERIFY(m_form->QEdit->isEnabled());
    QVERIFY(!m_form->btnPrint->isEnabled());
    QCOMPARE(m_program->session.PreviewShown, 0);
    // Opening a file makes its folder the current directory. Canonical paths are compared because
    // the temporary folder may be reached through a symbolic link, which makes two spellings of
    // one folder differ.
    QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(m_dir.filePath(u"sub"_qs)).canonicalFilePath());
}

void TestFmain::openCancelledChangesNothing()
{
    loadLines({"A", "B", "C"});
    if (QTest::currentTestFailed())
        return;
    ModalAnswers answers({cancelDialog()});
    m_form->Button1->click();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    // The outer parentheses keep the commas within the braces from being taken as separators of
    // the macro's arguments.
    QCOMPARE(m_program->session.QuestionList, (QList<QByteArray>{"A", "B", "C"}));
    QCOMPARE(m_program->session.FileOrderList, m_program->session.QuestionList);
    QCOMPARE(m_program->session.QuestionCount, 3);
}

void TestFmain::openMissingFile()
{
    const QString missing = m_dir.filePath(u"missing.txt"_qs);

    // On a fresh window: the buttons keep their disabled state.
    {
        QStringList shown;
        // One click leads to two dialogs, so two answers are queued in the order they appear: the
        // file dialog, then the error box, whose text is put into shown. The block ends this
        // ModalAnswers before the next one is made.
        ModalAnswers answers({chooseFile(missing), acknowledgeError(&shown)});
        m_form->Button1->click();
        QVERIFY2(answers.finished(), qPrintable(answers.problems()));
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].startsWith(u"ファイル \""_qs + missing + u"\" は開けません。"_qs), qPrintable(shown[0]));
        QVERIFY(!m_form->BtnPreview->isEnabled());
        QVERIFY(!m_form->QEdit->isEnabled());
    }

    // After a load and a preview: the lists are emptied and nothing reads past their end.
    loadLines({"A", "B", "C"});
    if (QTest::currentTestFailed())
        return;
    m_form->BtnPreview->click();
    QCOMPARE(m_program->session.PreviewShown, 1);
    QStringList shown;
    ModalAnswers answers({chooseFile(missing), acknowledgeError(&shown)});
    m_form->Button1->click();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QCOMPARE(shown.size(), 1);
    QVERIFY(m_program->session.QuestionList.isEmpty());
    QVERIFY(m_program->session.FileOrderList.isEmpty());
    QCOMPARE(m_program->session.QuestionCount, 0);
    // A failed open leaves the button as it was: disabled on the fresh window above, still enabled
    // here after the earlier load. A preview of zero questions is therefore a state the window can
    // reach.
    QVERIFY(m_form->BtnPreview->isEnabled());
    // A repaint now draws the empty sheet.
    const QImage image = previewImage(*m_form);
    // An empty sheet is nearly all white: more than 127,404 of the 141,561 pixels. A preview that
    // was not drawn would show the window's colour instead. The multiplication comes before the
    // division so that integer arithmetic does not cut the fraction to 0.
    QVERIFY(countPixels(image, qRgb(255, 255, 255)) > 441 * 321 * 9 / 10);
}

void TestFmain::secondOpenReplacesFirst()
{
    loadLines({"A", "B", "C", "D"});
    if (QTest::currentTestFailed())
        return;
    // The second file is shorter than the first, so a question left over from the four would show
    // up in the list or in the count.
    loadLines({"E"});
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_program->session.QuestionList, (QList<QByteArray>{"E"}));
    QCOMPARE(m_program->session.QuestionCount, 1);
}

void TestFmain::stripNamesLoadedFile_data()
{
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("emptyLines");
    QTest::addColumn<QString>("strip");

    QTest::newRow("12 questions") << 12 << 0 << u"strip.txt"_qs;
    QTest::newRow("20 questions, a full sheet") << 20 << 0 << u"strip.txt"_qs;
    // Above 20 questions the strip adds the number kept and the number found, parted from the name
    // by an ideographic space. At exactly 20 nothing was dropped and the name stands alone.
    QTest::newRow("21 questions") << 21 << 0 << u"strip.txt　20問 / 21問"_qs;
    // The second number counts questions, not lines: the file has 22 questions and 5 empty lines,
    // and the strip says 22, not 27.
    QTest::newRow("22 questions and empty lines") << 22 << 5 << u"strip.txt　20問 / 22問"_qs;
    QTest::newRow("no questions") << 0 << 2 << u"strip.txt"_qs;
}

void TestFmain::stripNamesLoadedFile()
{
    QFETCH(int, questions);
    QFETCH(int, emptyLines);
    QFETCH(QString, strip);

    QCOMPARE(m_form->Bevel2->text(), QString());
    QByteArray bytes;
    for (int i = 1; i <= questions; ++i)
        bytes += "Q" + QByteArray::number(i) + "\r\n";
    // Makes emptyLines copies of a line feed. Each follows a finished line, so each one is an
    // empty line of its own.
    bytes += QByteArray(emptyLines, '\n');
    // The folder is not named, only the file.
    openQuestionFile(*m_form, m_dir.filePath(u"strip/strip.txt"_qs), bytes);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_program->session.QuestionCount, std::min(questions, 20));
    QCOMPARE(m_form->Bevel2->text(), strip);
    // Nothing else of the window changes.
    QCOMPARE(m_form->Bevel2->geometry(), QRect(12, 8, 453, 25));
    QCOMPARE(m_form->Bevel2->frameStyle(), int(QFrame::Panel | QFrame::Sunken));
}

void TestFmain::stripClearedByFailedOpen()
{
    openQuestionFile(*m_form, m_dir.filePath(u"first.txt"_qs), "A\r\n");
    if (QTest::currentTestFailed())
        return;
    // Shows that the strip was filled in the first place; without it the check for an empty strip
    // at the end would prove nothing.
    QCOMPARE(m_form->Bevel2->text(), u"first.txt"_qs);

    // The lists are emptied by a failed open: the strip no longer names the first file.
    QStringList shown;
    ModalAnswers answers({chooseFile(m_dir.filePath(u"missing.txt"_qs)), acknowledgeError(&shown)});
    m_form->Button1->click();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QCOMPARE(shown.size(), 1);
    QCOMPARE(m_form->Bevel2->text(), QString());
}

void TestFmain::edit1HasNoLengthLimit()
{
    // Qt's default limit is 32,767 characters.
    const QString number = QString(40000, u'9');
    // Under the default limit this text of 40,000 digits would be cut to 32,767 and the size check
    // would fail.
    m_form->Edit1->setText(number);
    QCOMPARE(m_form->Edit1->text().size(), number.size());
    // Puts the cursor at the end without selecting the text. With a selection the key would
    // replace the digits instead of making them 40,001.
    m_form->Edit1->end(false);
    QTest::keyClick(m_form->Edit1, Qt::Key_8);
    QCOMPARE(m_form->Edit1->text().size(), number.size() + 1);
}

void TestFmain::radioGroupIsOneTabStop_data()
{
    // page is the tab that holds the group, chosen the item selected before the keys are sent, and
    // before the control that comes just ahead of the group in the tab order.
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("before");

    QTest::newRow("RadioGroup1, なし as at start") << u"RadioGroup1"_qs << 0 << 1 << u"Button1"_qs;
    QTest::newRow("RadioGroup1, あり") << u"RadioGroup1"_qs << 0 << 0 << u"Button1"_qs;
    QTest::newRow("rgCrossLine, あり as at start") << u"rgCrossLine"_qs << 1 << 0 << u"btnSetPrn"_qs;
    QTest::newRow("rgCrossLine, なし") << u"rgCrossLine"_qs << 1 << 1 << u"btnSetPrn"_qs;
}

void TestFmain::radioGroupIsOneTabStop()
{
    QFETCH(QString, group);
    QFETCH(int, page);
    QFETCH(int, chosen);
    QFETCH(QString, before);

    auto *radios = m_form->findChild<TRadioGroup *>(group);
    auto *previous = m_form->findChild<QWidget *>(before);
    QVERIFY(radios && previous);
    // The group's page has to be current, because a widget on a hidden page cannot take the
    // keyboard focus.
    m_form->PageControl1->setCurrentIndex(page);
    radios->setItemIndex(chosen);
    m_form->activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, and the key
    // presses below are sent to what it returns.
    QVERIFY(QTest::qWaitForWindowActive(m_form));

    // Tab lands on the chosen item, and the next Tab leaves the group.
    previous->setFocus(Qt::TabFocusReason);
    // Keys go to whichever widget has the focus at that moment, so each step starts from where the
    // last one really ended.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), radios->item(chosen));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(!radios->isAncestorOf(QApplication::focusWidget()));
    // Shift+Tab comes back to the chosen item, not to the last one of the group.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), radios->item(chosen));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), previous);

    // The arrow keys move the choice within the group, and the tab stop goes with it.
    const int other = 1 - chosen;
    radios->item(chosen)->setFocus(Qt::TabFocusReason);
    // Both groups have two items, so other is 1 - chosen. From item 1 the way to item 0 is Up, and
    // from item 0 to item 1 it is Down, which never needs the choice to wrap round.
    QTest::keyClick(radios->item(chosen), other > chosen ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(radios->itemIndex(), other);
    QCOMPARE(QApplication::focusWidget(), radios->item(other));
    previous->setFocus(Qt::TabFocusReason);
    QTest::keyClick(previous, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), radios->item(other));
}

void TestFmain::previewInFileOrder()
{
    const QList<QByteArray> lines{"A", "B", "C", "D"};
    loadLines(lines);
    if (QTest::currentTestFailed())
        return;
    // Blanks before the number are accepted and give 7. A blank after it is refused, as
    // refusedNumberInPreview() shows.
    m_form->Edit1->setText(u"  7"_qs);
    // With なし chosen each preview must keep the file order. Three rounds make luck unlikely: four
    // questions have 24 orders, so a shuffle would pass with a chance of 1 in 24 * 24 * 24 =
    // 13,824.
    for (int round = 0; round < 3; ++round) {
        m_form->BtnPreview->click();
        QCOMPARE(m_program->session.QuestionList, lines);
    }
    QCOMPARE(m_program->session.QuestionCount, 4);
    QCOMPARE(m_program->session.PrintNumber, 7);
    QCOMPARE(m_program->session.PreviewShown, 1);
    QVERIFY(m_form->btnPrint->isEnabled());
    const QImage image = previewImage(*m_form);
    // More than 113,248 of the 141,561 pixels must be white. The bound is lower than for the empty
    // sheet because the questions take up room, and the black pixels below show that something was
    // drawn on the sheet.
    QVERIFY(countPixels(image, qRgb(255, 255, 255)) > 441 * 321 * 8 / 10);
    QVERIFY(countPixels(image, qRgb(0, 0, 0)) > 0);
}

void TestFmain::previewShuffled()
{
    QList<QByteArray> lines;
    for (int i = 1; i <= 25; ++i)
        lines << QByteArray("Q") + QByteArray::number(i);
    loadLines(lines);
    if (QTest::currentTestFailed())
        return;
    m_form->RadioGroup1->item(0)->click();

    const QList<QByteArray> first20 = lines.mid(0, 20);
    QList<QByteArray> sortedFirst20 = first20;
    // Sorting both lists takes the order out of the comparison: each of the first 20 questions
    // must be there exactly once, with none of Q21 to Q25. It does not matter that Q10 sorts
    // before Q2, as both lists are sorted alike.
    std::sort(sortedFirst20.begin(), sortedFirst20.end());
    QSet<QList<QByteArray>> orders;
    for (int round = 0; round < 20; ++round) {
        m_form->BtnPreview->click();
        QCOMPARE(m_program->session.QuestionList.size(), 20);
        QList<QByteArray> drawn = m_program->session.QuestionList;
        orders.insert(drawn);
        std::sort(drawn.begin(), drawn.end());
        QCOMPARE(drawn, sortedFirst20);
    }
    // Shuffling changes QuestionList and leaves FileOrderList alone, so the file order is still
    // known after 20 shuffled previews.
    QCOMPARE(m_program->session.FileOrderList, first20);
    QCOMPARE(m_program->session.QuestionCount, 20);
    // Each preview shuffles anew.
    QVERIFY(orders.size() > 1);
}

void TestFmain::shuffleReachesEveryOrder()
{
    loadLines({"A", "B", "C"});
    if (QTest::currentTestFailed())
        return;
    m_form->RadioGroup1->item(0)->click();
    QHash<QList<QByteArray>, int> seen;
    // Three questions have 3! = 6 orders, so 300 rounds give about 50 of each. The spread is about
    // 6.5, which puts the bound of 20 more than four spreads below the average: an even shuffle
    // practically never fails, a lopsided one does.
    for (int round = 0; round < 300; ++round) {
        m_form->BtnPreview->click();
        // A missing key is inserted with the value 0 before the increment, so an order that never
        // comes up has no entry. That is why the size is compared with 6 before the counts are
        // looked at.
        ++seen[m_program->session.QuestionList];
    }
    QCOMPARE(seen.size(), 6);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        QVERIFY2(it.value() > 20, "an order came up far less often than the others");
}

void TestFmain::refusedNumberInPreview()
{
    QList<QByteArray> lines;
    for (int i = 1; i <= 20; ++i)
        lines << QByteArray("Q") + QByteArray::number(i);
    loadLines(lines);
    if (QTest::currentTestFailed())
        return;
    m_form->RadioGroup1->item(0)->click();
    // The blank after the digit makes the number invalid, so the preview stops at the conversion,
    // after its earlier steps have been done.
    m_form->Edit1->setText(u"7 "_qs);
    m_program->session.QuestionCount = 3;  // step 1 must set it from the lists again

    QStringList shown;
    ModalAnswers answers({acknowledgeError(&shown)});
    m_form->BtnPreview->click();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QCOMPARE(shown, QStringList{u"'7 ' は整数ではありません."_qs});

    // The preview works in steps, and the number is read late. The count has gone from 3 back to
    // 20, the list has been shuffled and printing enabled, while PrintNumber and PreviewShown keep
    // their 0 and nothing is drawn. Moving the conversion to another place in the click handler
    // would change these results.
    QCOMPARE(m_program->session.QuestionCount, 20);
    QVERIFY(m_form->btnPrint->isEnabled());
    QVERIFY(m_program->session.QuestionList != lines);  // shuffled: file order has a chance of 1 in 20!
    QCOMPARE(m_program->session.PrintNumber, 0);
    QCOMPARE(m_program->session.PreviewShown, 0);
    const QImage image = previewImage(*m_form);
    QCOMPARE(countPixels(image, m_form->palette().color(QPalette::Window).rgb()), 441 * 321);
}

// 大きい文字 is kept in the store as soon as it is chosen, read at the next start, and the
// preview draws the sheet in two tiers with larger boxes; a store without it draws as before.
void TestFmain::largePrintStoredAndDrawn()
{
    QCOMPARE(m_form->rgLargePrint->itemIndex(), 1);
    QCOMPARE(m_form->rgLargePrint->item(0)->text(), u"あり"_qs);
    QCOMPARE(m_form->rgLargePrint->item(1)->text(), u"なし"_qs);
    // The store holds no value until the user makes a choice. This depends on earlier tests having
    // deleted the settings file.
    QCOMPARE(ReadSetting(kLargePrintSetting), kAbsentSetting);

    QList<QByteArray> lines;
    for (int i = 0; i < 16; ++i)
        lines << sjis::encode(u"「やま」にのぼる。");
    loadLines(lines);
    if (QTest::currentTestFailed())
        return;
    m_form->BtnPreview->click();
    const QImage today = previewImage(*m_form);
    const SheetJob todayJob = windowSheet(*m_form);
    // Without large print the layout follows from the number of questions alone, here 16.
    QCOMPARE(todayJob.layout, sheetLayout(16));

    m_form->PageControl1->setCurrentIndex(1);
    m_form->rgLargePrint->item(0)->click();
    QCOMPARE(ReadSetting(kLargePrintSetting), QByteArray("1"));
    const QImage large = previewImage(*m_form);
    QVERIFY(large != today);
    const SheetJob largeJob = windowSheet(*m_form);
    // Eight questions to a tier put the 16 questions in two tiers.
    QCOMPARE(largeJob.layout->perTier, 8);
    // The large cell must be at least 1.4 times the normal one, written without a fraction: a
    // normal cell of 10 asks for 14 or more, since 14 * 10 >= 10 * 14.
    QVERIFY(largeJob.layout->cell * 10 >= todayJob.layout->cell * 14);
    // The key of the preview's menu has the sheet's layout.
    QCOMPARE(windowSheet(*m_form, SheetKind::Key).layout, largeJob.layout);

    {
        // A second Program on the same store stands for the next start of the program. The block
        // destroys it before the test goes on with the first window.
        Program again(settingsFilePath());
        QCOMPARE(again.Form1.rgLargePrint->itemIndex(), 0);
    }
    m_form->rgLargePrint->item(1)->click();
    // Choosing なし stores "0" and does not remove the entry. A stored "0" and a missing entry both
    // lead to item 1 at the start.
    QCOMPARE(ReadSetting(kLargePrintSetting), QByteArray("0"));
    // Switching back must give the earlier picture pixel for pixel, without a new preview being
    // made.
    QCOMPARE(previewImage(*m_form), today);
    {
        Program again(settingsFilePath());
        QCOMPARE(again.Form1.rgLargePrint->itemIndex(), 1);
    }
    QVERIFY(QFile::remove(settingsFilePath()));
}

// 枠の文字 is off at the start of a store without it, kept as soon as it is chosen, read at the
// next start, and the preview and its key get the words in their frames.
void TestFmain::frameLabelsStoredAndDrawn()
{
    QCOMPARE(m_form->rgLabels->itemIndex(), 1);
    QCOMPARE(ReadSetting(kFrameLabelsSetting), kAbsentSetting);
    loadLines({sjis::encode(u"「やま」にのぼる。")});
    if (QTest::currentTestFailed())
        return;
    m_form->BtnPreview->click();
    const QImage plain = previewImage(*m_form);
    // The flag in the sheet's job is checked next to the picture, because a changed image alone
    // would not tell which setting had changed it.
    QVERIFY(!windowSheet(*m_form).labels);

    m_form->PageControl1->setCurrentIndex(1);
    m_form->rgLabels->item(0)->click();
    QCOMPARE(ReadSetting(kFrameLabelsSetting), QByteArray("1"));
    // The button is not pressed again: the choice takes effect at the next drawing of the sheet
    // already shown.
    QVERIFY(previewImage(*m_form) != plain);
    QVERIFY(windowSheet(*m_form).labels);
    QVERIFY(windowSheet(*m_form, SheetKind::Key).labels);
    {
        Program again(settingsFilePath());
        QCOMPARE(again.Form1.rgLabels->itemIndex(), 0);
    }
    m_form->rgLabels->item(1)->click();
    QCOMPARE(ReadSetting(kFrameLabelsSetting), QByteArray("0"));
    QCOMPARE(previewImage(*m_form), plain);
    QVERIFY(QFile::remove(settingsFilePath()));
}

void TestFmain::repaintDrawsCurrentState()
{
    const QByteArray box = sjis::encode(u"「かん」字");
    loadLines({"A", box});
    if (QTest::currentTestFailed())
        return;
    m_form->BtnPreview->click();
    const QImage first = previewImage(*m_form);

    // The cross guide line choice is read at every drawing.
    m_form->rgCrossLine->item(1)->click();
    const QImage withoutCross = previewImage(*m_form);
    QVERIFY(withoutCross != first);
    m_form->rgCrossLine->item(0)->click();
    QCOMPARE(previewImage(*m_form), first);

    // Loading another file: the next repaint shows it, in file order, without a preview.
    loadLines({box, "B", "C"});
    if (QTest::currentTestFailed())
        return;
    // Choosing あり by itself must not shuffle the loaded questions. The picture taken now is
    // compared with a preview made in file order afterwards; a shuffle of three questions would
    // match it only once in six times.
    m_form->RadioGroup1->item(0)->click();
    const QImage repainted = previewImage(*m_form);
    QVERIFY(repainted != first);
    m_form->RadioGroup1->item(1)->click();
    m_form->BtnPreview->click();
    QCOMPARE(previewImage(*m_form), repainted);

    // The number is the one of the working state, not of the field.
    m_form->Edit1->setText(u"12"_qs);
    // The field's text reaches the session when the preview button is pressed, so typing 12 alone
    // leaves the drawn number as it was.
    QCOMPARE(previewImage(*m_form), repainted);
}

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    // Qt drops an event filter when the filter object is destroyed, so a counter can be a local
    // variable of a test and go before the widget does.
    explicit PaintCounter(QWidget *widget) { widget->installEventFilter(this); }
    // Public so that a test can set it back to 0 once the paint events of the preparation are
    // over.
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The comparison adds 1 for a paint event and 0 for other events.
        count += event->type() == QEvent::Paint;
        // Returning false passes the event on; with true the watched widget would never be
        // painted.
        return false;
    }
};

} // namespace

// Once a preview is shown, what changes the sheet has the preview area and the sheet's window
// drawn again, without a new preview: what is shown is what prints.
void TestFmain::changesAskForARepaint_data()
{
    // The names must match the comparisons in changesAskForARepaint(). The last row is handled by
    // the final else there, so a misspelt name would run the message case without a complaint.
    QTest::addColumn<QString>("change");
    QTest::newRow("another file opened") << u"file"_qs;
    QTest::newRow("十字点線") << u"cross lines"_qs;
    QTest::newRow("大きい文字") << u"large print"_qs;
    QTest::newRow("問題文修正") << u"message"_qs;
}

void TestFmain::changesAskForARepaint()
{
    QFETCH(QString, change);
    loadLines({"A", sjis::encode(u"「かん」字")});
    if (QTest::currentTestFailed())
        return;
    m_form->BtnPreview->click();
    // A double click on the preview area opens the sheet in a window of its own, so that there are
    // two places to watch for a repaint.
    QTest::mouseDClick(m_form->PaintBox1, Qt::LeftButton);
    QVERIFY(m_form->SheetView);
    // Paint events arrive once the window is exposed on the screen, so waiting here keeps the
    // first drawing out of the counts.
    QVERIFY(QTest::qWaitForWindowExposed(m_form->SheetView.get()));
    QCoreApplication::processEvents();
    PaintCounter preview(m_form->PaintBox1), window(m_form->SheetView->PaintBox);

    m_form->PageControl1->setCurrentIndex(1);
    QCoreApplication::processEvents();
    // Switching the tab page can cause painting too. Its events are processed first and the
    // counters are then set to 0, so what is counted from here on comes from the change under
    // test.
    preview.count = window.count = 0;
    if (change == u"file") {
        loadLines({"B", "C", "D"});
        if (QTest::currentTestFailed())
            return;
    } else if (change == u"cross lines") {
        m_form->rgCrossLine->item(1)->click();
    } else if (change == u"large print") {
        m_form->rgLargePrint->item(0)->click();
    } else {
        // The dialog is closed without touching its fields: coming back from it is enough to ask
        // for a repaint.
        ModalAnswers answers({[](QWidget *w) {
            w->close();
            return QString();
        }});
        m_form->QEdit->click();
        QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    }
    // A repaint request is answered later, from the event loop. This macro keeps the loop running
    // until both counters have moved, or fails after 5000 ms.
    QTRY_VERIFY_WITH_TIMEOUT(preview.count > 0 && window.count > 0, 5000);
    if (change == u"file") {
        // The new file, in file order.
        const QImage shown = previewImage(*m_form);
        // The picture taken before this click came from the repaint alone. An equal picture after
        // a real preview shows that the repaint had already drawn the new questions.
        m_form->BtnPreview->click();
        QCOMPARE(previewImage(*m_form), shown);
        QCOMPARE(windowSheet(*m_form).questionList, (QList<QByteArray>{"B", "C", "D"}));
    }
    // The choice is kept in the store: gone again for the tests after this one.
    if (change == u"large print")
        QVERIFY(QFile::remove(settingsFilePath()));
}

void TestFmain::otherWindowsShownModally_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("windowClass");
    // className() gives the name with its namespace, so the expected text has to carry pelimo:: as
    // well.
    QTest::newRow("editor") << u"Button2"_qs << u"pelimo::TTavMain"_qs;
    QTest::newRow("font dialog") << u"QEdit"_qs << u"pelimo::TFontDlg"_qs;
}

void TestFmain::otherWindowsShownModally()
{
    QFETCH(QString, button);
    QFETCH(QString, windowClass);

    loadLines({"A", "B"});
    if (QTest::currentTestFailed())
        return;
    m_form->BtnPreview->click();
    const QImage before = previewImage(*m_form);
    QString seenClass;
    // The answer runs inside the click below and writes to seenClass by reference, so the string
    // is declared before the answers that use it.
    ModalAnswers answers({[&seenClass](QWidget *w) {
        seenClass = QString::fromLatin1(w->metaObject()->className());
        w->close();
        return QString();
    }});
    m_form->findChild<QPushButton *>(button)->click();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QCOMPARE(seenClass, windowClass);
    // Opening and closing either window without a change must leave both the loaded questions and
    // the drawn preview as they were.
    QCOMPARE(m_program->session.QuestionList, (QList<QByteArray>{"A", "B"}));
    QCOMPARE(previewImage(*m_form), before);
}

void TestFmain::closeEndsWindow_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("button") << u"click"_qs;
    QTest::newRow("Alt+C") << u"Alt+C"_qs;
    QTest::newRow("Enter on the button") << u"Enter"_qs;
}

void TestFmain::closeEndsWindow()
{
    QFETCH(QString, how);
    loadLines({"A"});
    if (QTest::currentTestFailed())
        return;
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    // The focus is put on another control first, so that Alt+C is shown to work from elsewhere in
    // the window and not just on the button itself.
    m_form->Edit1->setFocus();
    if (how == u"Alt+C") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
    } else if (how == u"Enter") {
        m_form->BitBtn2->setFocus();
        QTest::keyClick(m_form->BitBtn2, Qt::Key_Return);
    } else {
        m_form->BitBtn2->click();
    }
    // An access key presses the button as a click would, after its short animation.
    QTRY_VERIFY(!m_form->isVisible());
    // The editor holds no unsaved text in this test, so closing must not leave a question box
    // open.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestFmain::keysPressTheFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter of the keypad") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestFmain::keysPressTheFocusedButton()
{
    QFETCH(int, key);
    loadLines({"A"});
    if (QTest::currentTestFailed())
        return;
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_form));
    m_form->BtnPreview->setFocus();
    // The Enter key of the keypad has its own key code and comes with KeypadModifier, unlike
    // Return, so the event is built the way a keyboard would send it.
    QTest::keyClick(m_form->BtnPreview, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(m_program->session.PreviewShown, 1);
    QVERIFY(m_form->btnPrint->isEnabled());
}

void TestFmain::spokenNames_data()
{
    // window picks the top-level window in spokenNames(), where "main" is the case that is left
    // when no comparison fits. control is an object name, and name is the exact text expected.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("ﾌｧｲﾙを作る") << u"main"_qs << u"Button2"_qs << u"ファイルを作る"_qs;
    // The caption is written in half-width katakana to fit the button, while the spoken name uses
    // the full-width form: ﾌｧｲﾙ is shown and ファイル is said.
    QTest::newRow("ﾌｧｲﾙを開く") << u"main"_qs << u"Button1"_qs << u"ファイルを開く"_qs;
    QTest::newRow("ﾗﾝﾀﾞﾑ指定") << u"main"_qs << u"RadioGroup1"_qs << u"ランダム指定"_qs;
    QTest::newRow("the print number") << u"main"_qs << u"Edit1"_qs << u"プリント番号"_qs;
    QTest::newRow("ﾌﾟﾚﾋﾞｭｰ") << u"main"_qs << u"BtnPreview"_qs << u"プレビュー"_qs;
    QTest::newRow("ﾍﾙﾌﾟ") << u"main"_qs << u"BitBtn1"_qs << u"ヘルプ"_qs;
    // The access key in the caption, (&C), is not part of the spoken name.
    QTest::newRow("終了(&C)") << u"main"_qs << u"BitBtn2"_qs << u"終了"_qs;
    QTest::newRow("the preview") << u"main"_qs << u"PaintBox1"_qs << u"プレビュー"_qs;
    QTest::newRow("the message") << u"message"_qs << u"Edit1"_qs << u"問題文"_qs;
    QTest::newRow("the reading test's message") << u"message"_qs << u"Edit2"_qs << u"読みのテスト"_qs;
    QTest::newRow("the text") << u"editor"_qs << u"Memo1"_qs << u"問題ファイルの文"_qs;
    QTest::newRow("a picture button") << u"editor"_qs << u"SpeedButton4"_qs << u"ヘルプ"_qs;
    QTest::newRow("the sheet's window") << u"sheet"_qs << u"PaintBox"_qs << u"プレビュー（大きく表示）"_qs;
}

// What a screen reader says for a control, through Qt's accessibility as AT-SPI has it.
void TestFmain::spokenNames()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QWidget *top = m_form;
    if (window == u"message") {
        // The message dialog and the editor exist as soon as the form does, so they can be queried
        // without being shown. The sheet's window is different: the branch for it makes a preview
        // and triggers the action first.
        top = m_form->FontDlg.get();
    } else if (window == u"editor") {
        top = m_form->TavMain.get();
    } else if (window == u"sheet") {
        loadLines({"A"});
        if (QTest::currentTestFailed())
            return;
        m_form->BtnPreview->click();
        m_form->actShowLarge->trigger();
        top = m_form->SheetView.get();
    }
    QVERIFY(top);
    // The two fields of the message dialog are taken from its members, the other controls by
    // object name. Edit1 exists in the main window as well, so the window's name has to be tested
    // together with it.
    QWidget *widget = control == u"Edit1" && window == u"message" ? m_form->FontDlg->Edit1
                    : control == u"Edit2" ? m_form->FontDlg->Edit2
                                          : top->findChild<QWidget *>(control);
    QVERIFY(widget);
    // Qt keeps the interface it returns in a cache of its own, so the pointer must not be deleted
    // here.
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(widget);
    QVERIFY(spoken);
    QCOMPARE(spoken->text(QAccessible::Name), name);
}

// Every control that takes the keyboard has a name to say, and none is spelt out in
// half-width katakana, sound mark by sound mark.
void TestFmain::everyControlHasASpokenName()
{
    // This range covers half-width katakana with its punctuation and its two separate sound marks.
    // ﾌﾟ is two characters, U+FF8C and U+FF9F, where プ is one, and a screen reader may say the
    // mark by itself.
    const QRegularExpression halfWidth(u"[\\x{FF61}-\\x{FF9F}]"_qs);
    for (QWidget *top : std::initializer_list<QWidget *>{m_form, m_form->FontDlg.get(), m_form->TavMain.get(),
                                                         m_form->TavMain->AboutBox.get()}) {
        QList<QWidget *> controls = top->findChildren<QWidget *>();
        // findChildren() does not return the widget it is called on, so the window is added by
        // hand.
        controls << top;
        for (QWidget *widget : controls) {
            // Buttons are taken in even when Tab does not stop at them, so that picture buttons
            // operated by mouse need a name too.
            const bool keyboard = (widget->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractButton *>(widget);
            // A dialog owned by another window is found among its children; the first test leaves
            // it to its own turn in the outer loop. isVisibleTo() asks whether the widget would
            // show if its window did, so windows that have not been opened can be checked as well.
            if (widget->window() != top || !keyboard || !widget->isVisibleTo(top))
                continue;
            QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(spoken);
            const QString name = spoken->text(QAccessible::Name);
            // One test covers many widgets, so the failure text names the widget, its window and
            // the name that was found.
            const QString what = describe(widget) + u" in "_qs + describe(top) + u": \""_qs + name + u'"';
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(what));
            QVERIFY2(!name.contains(halfWidth), qPrintable(what));
        }
    }
}

void TestFmain::closeOffersUnsavedEditorText_data()
{
    // answer is the caption of the button to press and is compared character for character, so the
    // access key (&N) belongs to it.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("cancel keeps the program") << u"キャンセル"_qs << false;
    QTest::newRow("no drops the text") << u"いいえ(&N)"_qs << true;
}

void TestFmain::closeOffersUnsavedEditorText()
{
    QFETCH(QString, answer);
    QFETCH(bool, closes);
    // A text typed in the editor, which was then closed with No: it is hidden, still unsaved.
    m_form->TavMain->Memo1->setPlainText(u"「やま」"_qs);
    // setPlainText() marks the document as unmodified, so the flag has to be set after it. In the
    // other order there would be no unsaved text and no question.
    m_form->TavMain->Memo1->document()->setModified(true);
    QString question;
    ModalAnswers answers({[&](QWidget *w) -> QString {
        auto *box = qobject_cast<QMessageBox *>(w);
        // A window other than the save question is closed and reported through the returned text.
        // Without closing it the click that opened it would not return, and the test would hang
        // instead of failing.
        if (!box || box->objectName() != u"TavSaveQuestion"_qs) {
            w->close();
            return u"expected the editor's save question"_qs;
        }
        question = box->text();
        for (QAbstractButton *b : box->buttons()) {
            if (b->text() == answer)
                b->click();
        }
        return QString();
    }});
    m_form->BitBtn2->click();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QCOMPARE(question, u"ファイルが変更されています\r\nセーブしますか？"_qs);
    // Cancel must keep the main window open, while No lets it close and drops the text.
    QCOMPARE(m_form->isVisible(), !closes);

    // Nothing unsaved: no question at all.
    m_form->TavMain->Memo1->document()->setModified(false);
    // In the row answered with No the window is hidden by now, so it is shown again before the
    // second close. The queued answer has been used up, and with the modified flag cleared no
    // question should need one.
    m_form->show();
    m_form->BitBtn2->click();
    QVERIFY(!m_form->isVisible());
}

// Supplies main() with a QApplication, which the widgets need. The .moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFmain)
#include "tst_fmain.moc"

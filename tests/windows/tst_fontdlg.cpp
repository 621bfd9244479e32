// The question message and font dialog, driven as a user drives it: its buttons, its font
// chooser and the error box, with the working state and the settings file checked afterwards.
#include "core/failure.h"
#include "core/fontmap.h"
#include "core/settings.h"
#include "core/sjis.h"
#include "core/session.h"
#include "ui/ffntdlg.h"
#include "ui/fmain.h"
#include "ui/windowhelpers.h"

#include "tests/support/modalwindows.h"
#include "tests/support/testsettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QHash>
#include <QTest>

#include <functional>
#include <memory>

using namespace pelimo;
using namespace pelimo::testing;
using pelimo::test::ReadSetting;

namespace {

// The session and the store hold Shift_JIS bytes while the dialog shows Unicode text, so expected
// values pass through here before they are compared.
QByteArray sj(const QString &text)
{
    return sjis::encode(text);
}

// The two faces differ, as do the two messages below, so a value that lands in the wrong field is
// noticed. They are encoded before main() runs, hence sj() stands above them and needs no
// application object.
const QByteArray kQuestionFace = sj(u"ＭＳ 明朝"_qs);
const QByteArray kMessageFace = sj(u"ＭＳ ゴシック"_qs);
const QByteArray kMessage = sj(u"◆かん字を　書きましょう。"_qs);
const QByteArray kReadingMessage = sj(u"◆よみがなを　書きましょう。"_qs);
// IPA Mincho as the font dialog lists it: under its Japanese name in a Japanese locale.
QString otherFace()
{
    // Asked at each call and not kept in a constant like those above, because the font database
    // needs the running application.
    const QStringList families = QFontDatabase::families();
    return families.contains(u"IPAMincho"_qs) ? u"IPAMincho"_qs : u"IPA明朝"_qs;
}

QString storeFolder()
{
    // Read from the environment at each call, as initTestCase() may set the variable only after
    // the constants are made. Called before that with the variable unset, this would give /pelimo
    // at the root.
    return qEnvironmentVariable("XDG_CONFIG_HOME") + u"/pelimo"_qs;
}

QString storeFile()
{
    // Several tests take the absence of this file as proof that nothing at all was saved, so it
    // must be the file the session writes to.
    return storeFolder() + u"/registry.reg"_qs;
}

void clearStore()
{
    // The path can hold either of two things: the folder that a save makes, or the regular file
    // that failedWriteIsShown() puts in its place. Both must go, or the next test starts from a
    // blocked or filled store.
    const QFileInfo folder(storeFolder());
    if (folder.isDir())
        QDir(folder.filePath()).removeRecursively();
    else if (folder.exists())
        QFile::remove(folder.filePath());
}

// The stored value, or a text that names the failure so that a comparison shows it.
QByteArray stored(const QByteArray &name)
{
    try {
        // A setting that was never written is no failure: it comes back as kAbsentSetting, which
        // the tests compare with.
        return ReadSetting(name);
    } catch (const Failure &failure) {
        return "read failed: " + failure.message().toUtf8();
    }
}

// Steps for the modal windows of these tests (tests/support/modalwindows.h): the dialog
// itself, and its font chooser.
Step inDialog(TFontDlg &dialog, std::function<void()> action)
{
    // The dialog is held by reference and the action by copy. The actions themselves refer to
    // locals of the test, so these have to be declared before the script and outlive it.
    return [&dialog, action](QWidget *w) -> QString {
        // Compared by address, so another window of the same class would not pass for the dialog
        // under test.
        if (w != &dialog) {
            // Closing the stray window lets the showing come to an end, and the returned text then
            // names what was met.
            w->close();
            return u"expected the dialog, met "_qs + describe(w);
        }
        action();
        return QString();
    };
}

Step inChooser(std::function<void(QFontDialog *)> action)
{
    return [action](QWidget *w) -> QString {
        // The test has no pointer to the chooser, so it is known by its type and handed on to the
        // action.
        auto *chooser = qobject_cast<QFontDialog *>(w);
        if (!chooser) {
            w->close();
            return u"expected the font chooser, met "_qs + describe(w);
        }
        action(chooser);
        return QString();
    };
}

void click(QPushButton *button)
{
    button->click();
}

// A face confirmed in the chooser as a user would pick it.
void pick(QFontDialog *chooser, const QString &family)
{
    // accept() takes whatever font is current, so the family has to be set first.
    chooser->setCurrentFont(QFont(family));
    chooser->accept();
}

// Five ways to end a showing: the first two must give Accepted, the other three Rejected.
enum class Press { OK, Enter, Cancel, Escape, CloseBox };

void press(TFontDlg &dialog, Press how)
{
    switch (how) {
    case Press::OK:
        click(dialog.OKBtn);
        break;
    case Press::Enter:
        // The keys go to the line edit, not to a button, so this also shows that the edit lets
        // Enter through to OK, and likewise Esc to the cancelling below.
        QTest::keyClick(dialog.Edit1, Qt::Key_Return);
        break;
    case Press::Cancel:
        click(dialog.CancelBtn);
        break;
    case Press::Escape:
        QTest::keyClick(dialog.Edit1, Qt::Key_Escape);
        break;
    case Press::CloseBox:
        // Stands for the title bar's close box; QDialog treats a close as a rejection.
        dialog.close();
        break;
    }
}

} // namespace

// Lets a Press be a column of test data, for addColumn and QFETCH. The macro has to stand outside
// any namespace and after the enum.
Q_DECLARE_METATYPE(Press)

class TstFontDlg : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    // init() clears the store only ahead of a test, so what the last one leaves, possibly the
    // blocking file, is removed here.
    void cleanupTestCase() { clearStore(); }

    void firstShowing();
    void places_data();
    void places();
    void characterHeights_data();
    void characterHeights();
    void chooserStartsAtTheSystemFont();
    void okStoresTheEditText_data();
    void okStoresTheEditText();
    void cancelKeepsTheMessage_data();
    void cancelKeepsTheMessage();
    void unencodableMessageIsRefused();
    void confirmedFaceIsSavedAtOnce_data();
    void confirmedFaceIsSavedAtOnce();
    void cancelledChooserChangesNothing();
    void textbookFaceForBoth();
    void chooserStartsFromTheLastConfirmedFace();
    void failedWriteIsShown_data();
    void failedWriteIsShown();

private:
    // Replaced by init() before each test and data row. The dialogs work on it by reference; as
    // locals of the tests they are gone before the next one replaces it.
    std::unique_ptr<Session> m_session;
    // Stays null when XDG_CONFIG_HOME was already set; otherwise it removes its folder when the
    // test object is destroyed.
    std::unique_ptr<QTemporaryDir> m_config;
};

void TstFontDlg::initTestCase()
{
    // Run by hand, the test must not touch the user's own settings.
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")) {
        // Kept in a member because the folder has to last for all the tests, not just for this
        // function.
        m_config = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    }
    QApplication::setApplicationDisplayName(u"Pelimo"_qs);
}

void TstFontDlg::init()
{
    // Done before the session is made, so that it finds nothing an earlier test has saved.
    clearStore();
    // The dialog's session, as the main window hands it on.
    m_session = std::make_unique<Session>(pelimo::test::settingsFilePath());
    // Set in memory only. No file comes of this, which the tests that look for a missing store
    // file rely on.
    m_session->QuestionFontName = kQuestionFace;
    m_session->MessageFontName = kMessageFace;
    m_session->QuestionMessage = kMessage;
    m_session->ReadingMessage = kReadingMessage;
}

void TstFontDlg::firstShowing()
{
    TFontDlg dialog(*m_session);
    QCOMPARE(dialog.windowTitle(), u"問題文の編集"_qs);
    // Equal minimum and maximum fix the size. The height leaves room for the reading test's row,
    // which ends at 184 + 26 = 210 of the 218 pixels.
    QCOMPARE(dialog.minimumSize(), QSize(401, 218));
    QCOMPARE(dialog.maximumSize(), QSize(401, 218));
    QCOMPARE(dialog.Label1->text(), u"注意：ﾌｫﾝﾄの変更では、ﾌｫﾝﾄの種類だけしか変更\u3000\u3000\u3000できません。"_qs);
    QCOMPARE(dialog.Edit1->text(), u"◆かん字を　書きましょう。"_qs);
    QCOMPARE(dialog.Edit2->text(), u"◆よみがなを　書きましょう。"_qs);

    QWidget *focused = nullptr;
    // The focus can only be read while the dialog is up, so the step notes it and the comparison
    // waits until the dialog has closed.
    ModalAnswers script({inDialog(dialog, [&] {
        focused = QApplication::focusWidget();
        press(dialog, Press::Cancel);
    })});
    QCOMPARE(dialog.ShowModal(), int(QDialog::Rejected));
    // Checked before the focus: if the step never ran, its report says more than a null pointer
    // would.
    QVERIFY2(script.finished(), qPrintable(script.problems()));
    QCOMPARE(focused, dialog.OKBtn);
}

void TstFontDlg::places_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("place");
    // Places are x, y, width and height inside the dialog. The frame ends at 8 + 129 = 137, above
    // the buttons at 148, and these end at 148 + 27 = 175, above the last row at 184.
    QTest::newRow("Bevel1") << u"Bevel1"_qs << QRect(8, 8, 385, 129);
    QTest::newRow("Edit1") << u"Edit1"_qs << QRect(16, 24, 369, 26);
    QTest::newRow("Button1") << u"Button1"_qs << QRect(24, 56, 153, 25);
    QTest::newRow("Button2") << u"Button2"_qs << QRect(200, 56, 129, 25);
    QTest::newRow("OKBtn") << u"OKBtn"_qs << QRect(160, 148, 113, 27);
    QTest::newRow("CancelBtn") << u"CancelBtn"_qs << QRect(280, 148, 113, 27);
    // The reading test's row, below everything else.
    QTest::newRow("Label2") << u"Label2"_qs << QRect(16, 184, 92, 26);
    QTest::newRow("Edit2") << u"Edit2"_qs << QRect(112, 184, 273, 26);
}

// The sheet's controls where they always were; the reading test's row moves none of them.
void TstFontDlg::places()
{
    QFETCH(QString, control);
    QFETCH(QRect, place);
    TFontDlg dialog(*m_session);
    // Each name used in the data needs an entry here: value() gives a null pointer for an unknown
    // one, and the next line would follow it.
    const QHash<QString, QWidget *> controls{
        {u"Bevel1"_qs, dialog.Bevel1}, {u"Edit1"_qs, dialog.Edit1}, {u"Button1"_qs, dialog.Button1},
        {u"Button2"_qs, dialog.Button2}, {u"OKBtn"_qs, dialog.OKBtn}, {u"CancelBtn"_qs, dialog.CancelBtn},
        {u"Label2"_qs, dialog.Label2}, {u"Edit2"_qs, dialog.Edit2}};
    QCOMPARE(controls.value(control)->geometry(), place);
    // The warning starts at its place and ends above OK, however many lines it takes.
    QCOMPARE(dialog.Label1->pos(), QPoint(24, 88));
    // bottom() is the last row of pixels inside, y + height - 1. From 88 down to OK at 148, the
    // label may thus be up to 60 pixels high.
    QVERIFY(dialog.Label1->geometry().bottom() < dialog.OKBtn->y());
}

void TstFontDlg::characterHeights_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("height");
    QTest::newRow("window") << u"window"_qs << 13;
    QTest::newRow("Edit1 takes the window's") << u"Edit1"_qs << 13;
    QTest::newRow("Label1") << u"Label1"_qs << 19;
    QTest::newRow("CancelBtn") << u"CancelBtn"_qs << 11;
}

// Heights of characters without their internal leading, as the font's em: the cell (ascent
// plus descent) is taller.
void TstFontDlg::characterHeights()
{
    QFETCH(QString, control);
    QFETCH(int, height);
    TFontDlg dialog(*m_session);
    // The controls are of different classes, so the casts give the choices one common type. A name
    // that is not among the first three ends up at CancelBtn.
    const QWidget *widget = control == u"window" ? static_cast<QWidget *>(&dialog)
                          : control == u"Edit1"  ? static_cast<QWidget *>(dialog.Edit1)
                          : control == u"Label1" ? static_cast<QWidget *>(dialog.Label1)
                                                 : static_cast<QWidget *>(dialog.CancelBtn);
    // QFontInfo tells of the font really in use, while the widget's QFont holds only what was
    // asked for.
    const QFontInfo info(widget->font());
    QCOMPARE(info.pixelSize(), height);
    QVERIFY(QFontMetrics(widget->font()).height() >= height);
    // The size alone would pass with any face, so the list of families is held against the one
    // faceFont() gives for System.
    QCOMPARE(widget->font().families(), faceFont(u"System"_qs, height).families());
}

// The chooser counts in points; its first font is the nearest to 13 pixels it can show.
void TstFontDlg::chooserStartsAtTheSystemFont()
{
    TFontDlg dialog(*m_session);
    QFont start;
    ModalAnswers script({
        inDialog(dialog, [&] { click(dialog.Button1); }),
        inChooser([&](QFontDialog *chooser) {
            // Read before the chooser is rejected, as it is the font offered at the start that
            // counts.
            start = chooser->currentFont();
            chooser->reject();
        }),
        inDialog(dialog, [&] { press(dialog, Press::Cancel); }),
    });
    dialog.ShowModal();
    QVERIFY2(script.finished(), qPrintable(script.problems()));
    // QFontInfo turns the chooser's points back into pixels. At 96 dots to the inch, for example,
    // 10 points are 10 × 96 / 72 = 13.3, which counts as 13.
    QCOMPARE(QFontInfo(start).pixelSize(), 13);
    QCOMPARE(start.family(), faceFont(u"System"_qs, 13).families().value(0));
}

void TstFontDlg::okStoresTheEditText_data()
{
    QTest::addColumn<QByteArray>("message");
    // Tells an edit that was left alone from one that was emptied, since `typed` is an empty
    // string in both cases.
    QTest::addColumn<bool>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Press>("how");
    QTest::addColumn<QByteArray>("expected");
    // Rows named "reading test's" type into the edit of the reading test's message.

    QTest::newRow("untouched") << kMessage << false << QString() << Press::OK << kMessage;
    QTest::newRow("reading test's, untouched") << kReadingMessage << false << QString() << Press::OK
                                               << kReadingMessage;
    QTest::newRow("reading test's, typed") << kReadingMessage << true << u"◆読みがなを書こう"_qs << Press::OK
                                           << sj(u"◆読みがなを書こう"_qs);
    QTest::newRow("reading test's, emptied") << kReadingMessage << true << QString() << Press::OK << QByteArray("");
    // The spaces at both ends must be stored as typed, without trimming.
    QTest::newRow("typed") << kMessage << true << u"  漢字の読みを書こう "_qs << Press::OK
                           << sj(u"  漢字の読みを書こう "_qs);
    QTest::newRow("typed, Enter") << kMessage << true << u"読みを書こう"_qs << Press::Enter << sj(u"読みを書こう"_qs);
    QTest::newRow("emptied") << kMessage << true << QString() << Press::OK << QByteArray("");
    // QLineEdit holds 32767 characters unless told otherwise. These are 40003, and the three at
    // the end would be the first to be lost if the text were cut.
    const QByteArray longMessage = QByteArray(40000, 'a') + sj(u"終わり"_qs);
    QTest::newRow("longer than a line edit's default limit") << longMessage << false << QString() << Press::OK
                                                             << longMessage;
    // FA 54 and 81 CA are the same character; the bytes the user had must stay.
    QTest::newRow("bytes a round trip would change") << QByteArray("\xFA\x54") << false << QString() << Press::OK
                                                     << QByteArray("\xFA\x54");
}

void TstFontDlg::okStoresTheEditText()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, type);
    QFETCH(QString, typed);
    QFETCH(Press, how);
    QFETCH(QByteArray, expected);
    // The row's name decides which message and which edit are used, so renaming a row can change
    // what it tests.
    const bool reading = QTest::currentDataTag() && QByteArray(QTest::currentDataTag()).startsWith("reading test's");

    (reading ? m_session->ReadingMessage : m_session->QuestionMessage) = message;
    TFontDlg dialog(*m_session);
    ModalAnswers script({
        inDialog(dialog, [&] {
        if (type)
            (reading ? dialog.Edit2 : dialog.Edit1)->setText(typed);
        press(dialog, how);
    }),
    });
    QCOMPARE(dialog.ShowModal(), int(QDialog::Accepted));
    QVERIFY2(script.finished(), qPrintable(script.problems()));
    QVERIFY(!dialog.isVisible());
    // Both messages are kept; the one not typed in as it was.
    QCOMPARE(m_session->QuestionMessage, reading ? kMessage : expected);
    // The untouched message is in the store as well: OK writes both, not only the one that was
    // changed.
    QCOMPARE(stored("QuestionMes"), reading ? kMessage : expected);
    QCOMPARE(m_session->ReadingMessage, reading ? expected : kReadingMessage);
    QCOMPARE(stored("ReadingMes"), reading ? expected : kReadingMessage);
    // OK has no part in saving the faces, so neither setting may appear in the store.
    QCOMPARE(stored("MivoUseFont"), kAbsentSetting);
    QCOMPARE(stored("MivoUseFont2"), kAbsentSetting);
    QCOMPARE(m_session->QuestionFontName, kQuestionFace);
    QCOMPARE(m_session->MessageFontName, kMessageFace);
}

void TstFontDlg::cancelKeepsTheMessage_data()
{
    QTest::addColumn<Press>("how");
    QTest::newRow("Cancel button") << Press::Cancel;
    QTest::newRow("Esc") << Press::Escape;
    QTest::newRow("close box") << Press::CloseBox;
}

void TstFontDlg::cancelKeepsTheMessage()
{
    QFETCH(Press, how);
    const QString typed = u"新しい問題文"_qs;

    // One dialog object serves both showings below; what is typed and then cancelled could not
    // outlast a new one.
    TFontDlg dialog(*m_session);
    ModalAnswers first({
        inDialog(dialog, [&] {
        dialog.Edit1->setText(typed);
        press(dialog, how);
    }),
    });
    QCOMPARE(dialog.ShowModal(), int(QDialog::Rejected));
    QVERIFY2(first.finished(), qPrintable(first.problems()));
    QCOMPARE(m_session->QuestionMessage, kMessage);
    // Stronger than comparing the message: cancelling must not even create the file.
    QVERIFY(!QFile::exists(storeFile()));

    // The abandoned text is still there at the next showing, and OK then saves it.
    QString shown;
    ModalAnswers second({
        inDialog(dialog, [&] {
        shown = dialog.Edit1->text();
        press(dialog, Press::OK);
    }),
    });
    QCOMPARE(dialog.ShowModal(), int(QDialog::Accepted));
    QVERIFY2(second.finished(), qPrintable(second.problems()));
    QCOMPARE(shown, typed);
    // Here the bytes do come from the edit, since its text differs from the session's message.
    QCOMPARE(m_session->QuestionMessage, sj(typed));
    QCOMPARE(stored("QuestionMes"), sj(typed));
}

void TstFontDlg::unencodableMessageIsRefused()
{
    const QString typed = u"𠮷野家の問題"_qs; // U+20BB7 is not in Shift_JIS
    TFontDlg dialog(*m_session);
    QStringList errors;
    ModalAnswers script({
        inDialog(dialog, [&] {
            // Outside the 16-bit range, so the QString holds the first character as a surrogate
            // pair. The error must name it as one code point.
            dialog.Edit1->setText(typed);
            press(dialog, Press::OK);
        }),
        acknowledgeError(&errors),
    });
    // The OK kind closes the dialog even though its handler failed.
    QCOMPARE(dialog.ShowModal(), int(QDialog::Accepted));
    QVERIFY2(script.finished(), qPrintable(script.problems()));
    // value(0) gives an empty string if no error box came, so the check below fails in the
    // ordinary way where first() would not be allowed.
    const QString error = errors.value(0);
    QVERIFY2(error.contains(u"𠮷"_qs) && error.contains(u"U+20BB7"_qs), qPrintable(error));
    // Neither memory nor file has changed: the text is refused before anything is taken over. This
    // differs from a failed write, where the session keeps the new value.
    QCOMPARE(m_session->QuestionMessage, kMessage);
    QVERIFY(!QFile::exists(storeFile()));
    QCOMPARE(dialog.Edit1->text(), typed);
}

void TstFontDlg::confirmedFaceIsSavedAtOnce_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QByteArray>("setting");
    // The numbers cross over: Button1 sets the message face, stored in MivoUseFont2, and Button2
    // the question face, stored in MivoUseFont.
    QTest::newRow("message face") << 1 << QByteArray("MivoUseFont2");
    QTest::newRow("question face") << 2 << QByteArray("MivoUseFont");
}

void TstFontDlg::confirmedFaceIsSavedAtOnce()
{
    QFETCH(int, button);
    QFETCH(QByteArray, setting);
    // References into the session, so the checks after the showing see what the dialog wrote
    // there. The old value of the other face needs the copy below.
    QByteArray &changed = button == 1 ? m_session->MessageFontName : m_session->QuestionFontName;
    const QByteArray &other = button == 1 ? m_session->QuestionFontName : m_session->MessageFontName;
    const QByteArray otherBefore = other;
    const QByteArray face = sj(otherFace());

    TFontDlg dialog(*m_session);
    QByteArray storedWhileOpen;
    ModalAnswers script({
        inDialog(dialog, [&] { click(button == 1 ? dialog.Button1 : dialog.Button2); }),
        inChooser([](QFontDialog *chooser) { pick(chooser, otherFace()); }),
        inDialog(dialog, [&] {
            // Read while the dialog is still open: this is what tells saving at the choice from
            // saving on the way out.
            storedWhileOpen = stored(setting);
            press(dialog, Press::Cancel);
        }),
    });
    // The dialog is left by Cancel, and the face chosen before must survive it.
    QCOMPARE(dialog.ShowModal(), int(QDialog::Rejected));
    QVERIFY2(script.finished(), qPrintable(script.problems()));
    QCOMPARE(storedWhileOpen, face);
    QCOMPARE(changed, face);
    QCOMPARE(stored(setting), face);
    QCOMPARE(other, otherBefore);
    // Only the chosen face was written; the other setting and the message stay absent.
    QCOMPARE(stored(button == 1 ? "MivoUseFont" : "MivoUseFont2"), kAbsentSetting);
    QCOMPARE(m_session->QuestionMessage, kMessage);
    QCOMPARE(stored("QuestionMes"), kAbsentSetting);
}

// 教科書体 sets both faces to the installed textbook face and keeps them at once, and the
// chooser starts from it; without the face the button cannot be pressed.
void TstFontDlg::textbookFaceForBoth()
{
    TFontDlg dialog(*m_session);
    const QString family = installedTextbookFamily();
    QCOMPARE(dialog.btnTextbook->text(), u"教科書体"_qs);
    // Comes before the skip, so that the disabled button is still checked on a machine without the
    // font.
    QCOMPARE(dialog.btnTextbook->isEnabled(), !family.isEmpty());
    if (family.isEmpty())
        QSKIP("Klee One is not installed (Debian package fonts-klee; scripts/setup.sh installs it)");
    QString chooserStart;
    ModalAnswers script({
        inDialog(dialog, [&] { click(dialog.btnTextbook); click(dialog.Button2); }),
        inChooser([&](QFontDialog *chooser) {
            // Read from the question face's chooser, although no font was ever confirmed in it:
            // the textbook button alone moved the starting point.
            chooserStart = chooser->currentFont().family();
            chooser->reject();
        }),
        inDialog(dialog, [&] { press(dialog, Press::Cancel); }),
    });
    QCOMPARE(dialog.ShowModal(), int(QDialog::Rejected));
    QVERIFY2(script.finished(), qPrintable(script.problems()));
    const QByteArray face = sj(family);
    QCOMPARE(m_session->QuestionFontName, face);
    QCOMPARE(m_session->MessageFontName, face);
    QCOMPARE(stored("MivoUseFont"), face);
    QCOMPARE(stored("MivoUseFont2"), face);
    QCOMPARE(chooserStart, family);
    QCOMPARE(m_session->QuestionMessage, kMessage);
}

void TstFontDlg::cancelledChooserChangesNothing()
{
    TFontDlg dialog(*m_session);
    QString startFirst, startSecond;
    ModalAnswers script({
        inDialog(dialog, [&] { click(dialog.Button1); }),
        inChooser([&](QFontDialog *chooser) {
            startFirst = chooser->currentFont().family();
            // Moves to another face before rejecting; a chooser left untouched would prove nothing
            // about cancelled browsing.
            chooser->setCurrentFont(QFont(otherFace()));
            chooser->reject();
        }),
        inDialog(dialog, [&] { click(dialog.Button2); }),
        inChooser([&](QFontDialog *chooser) {
            startSecond = chooser->currentFont().family();
            chooser->reject();
        }),
        inDialog(dialog, [&] { press(dialog, Press::Cancel); }),
    });
    QCOMPARE(dialog.ShowModal(), int(QDialog::Rejected));
    QVERIFY2(script.finished(), qPrintable(script.problems()));
    QCOMPARE(m_session->MessageFontName, kMessageFace);
    QCOMPARE(m_session->QuestionFontName, kQuestionFace);
    QVERIFY(!QFile::exists(storeFile()));
    // Browsing that was cancelled does not move the starting point.
    QVERIFY(!startFirst.isEmpty());
    // If the chooser started at the other face, browsing to it would change nothing and the
    // comparison below would hold for no reason.
    QVERIFY(startFirst != otherFace());
    QCOMPARE(startSecond, startFirst);
}

void TstFontDlg::chooserStartsFromTheLastConfirmedFace()
{
    TFontDlg dialog(*m_session);
    QString startFirst;
    // Confirmed at once, the first choice is the face the chooser starts from.
    ModalAnswers first({
        inDialog(dialog, [&] { click(dialog.Button1); }),
        inChooser([&](QFontDialog *chooser) {
            startFirst = chooser->currentFont().family();
            chooser->accept();
        }),
        inDialog(dialog, [&] { click(dialog.Button2); }),
        inChooser([](QFontDialog *chooser) { pick(chooser, otherFace()); }),
        inDialog(dialog, [&] { click(dialog.Button1); }),
        inChooser([](QFontDialog *chooser) { chooser->accept(); }),
        inDialog(dialog, [&] { press(dialog, Press::Cancel); }),
    });
    QCOMPARE(dialog.ShowModal(), int(QDialog::Rejected));
    QVERIFY2(first.finished(), qPrintable(first.problems()));
    QVERIFY(!startFirst.isEmpty());
    // Keeps the trace above meaningful: with equal faces the third visit would store the same face
    // wherever the chooser started.
    QVERIFY(startFirst != otherFace());
    const QByteArray face = sj(otherFace());
    QCOMPARE(m_session->QuestionFontName, face);
    // The value from the third visit, which has replaced the starting face stored by the first.
    QCOMPARE(m_session->MessageFontName, face);
    QCOMPARE(stored("MivoUseFont"), face);
    QCOMPARE(stored("MivoUseFont2"), face);

    // The chooser keeps its font from one showing of the dialog to the next, and browsing
    // that is cancelled goes back to it.
    m_session->MessageFontName = kMessageFace;
    QString startNext;
    ModalAnswers next({
        inDialog(dialog, [&] { click(dialog.Button1); }),
        inChooser([&](QFontDialog *chooser) {
            // Browses back to the very first face and cancels, so a chooser that kept the browsed
            // font would now start from the wrong one.
            chooser->setCurrentFont(QFont(startFirst));
            chooser->reject();
        }),
        inDialog(dialog, [&] { click(dialog.Button1); }),
        inChooser([&](QFontDialog *chooser) {
            startNext = chooser->currentFont().family();
            chooser->accept();
        }),
        inDialog(dialog, [&] { press(dialog, Press::Cancel); }),
    });
    dialog.ShowModal();
    QVERIFY2(next.finished(), qPrintable(next.problems()));
    QCOMPARE(startNext, otherFace());
    QCOMPARE(m_session->MessageFontName, face);
}

void TstFontDlg::failedWriteIsShown_data()
{
    QTest::addColumn<int>("button"); // 0 for OK
    QTest::newRow("message face") << 1;
    QTest::newRow("question face") << 2;
    QTest::newRow("OK") << 0;
}

void TstFontDlg::failedWriteIsShown()
{
    QFETCH(int, button);
    // A regular file where the store's folder should be: no write can succeed, even as root.
    {
        // init() has cleared the path, so a plain file can take it. The inner block closes the
        // file, with its text written out, before the dialog tries to save.
        QFile blocker(storeFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("in the way");
    }

    TFontDlg dialog(*m_session);
    QStringList errors;
    QList<Step> steps;
    if (button == 0) {
        // After the error box no further step is needed, since OK closes the dialog even when
        // saving fails.
        steps = {inDialog(dialog, [&] {
                     dialog.Edit1->setText(u"新しい問題文"_qs);
                     press(dialog, Press::OK);
                 }),
                 acknowledgeError(&errors)};
    } else {
        // A failed save of a face leaves the dialog open behind the error box, so this script has
        // to end with a Cancel of its own.
        steps = {inDialog(dialog, [&] { click(button == 1 ? dialog.Button1 : dialog.Button2); }),
                 inChooser([](QFontDialog *chooser) { pick(chooser, otherFace()); }), acknowledgeError(&errors),
                 inDialog(dialog, [&] { press(dialog, Press::Cancel); })};
    }
    ModalAnswers script(steps);
    const int result = dialog.ShowModal();
    // The error box, with its title and icon, is checked as it is answered.
    QVERIFY2(script.finished(), qPrintable(script.problems()));
    // One box for one failed action: OK saves two messages, but must not complain twice.
    QCOMPARE(errors.size(), 1);
    QVERIFY(!errors.first().isEmpty());
    QVERIFY(!dialog.isVisible());
    // The working state keeps the new value; the store is as it was.
    if (button == 0) {
        // The result does not tell that the save failed; only the error box does.
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(m_session->QuestionMessage, sj(u"新しい問題文"_qs));
    } else {
        QCOMPARE(button == 1 ? m_session->MessageFontName : m_session->QuestionFontName, sj(otherFace()));
    }
    // Had the dialog removed the obstacle to make its folder, the write would have succeeded. The
    // unchanged text below shows that the file was not written over either.
    QVERIFY(QFileInfo(storeFolder()).isFile());
    QFile blocker(storeFolder());
    QVERIFY(blocker.open(QIODevice::ReadOnly));
    QCOMPARE(blocker.readAll(), QByteArray("in the way"));
}

QTEST_MAIN(TstFontDlg)
#include "tst_fontdlg.moc"

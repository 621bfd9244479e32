// UTF-8 question files in the windows: the main window reads them as pelimo-sheet does and
// refuses one that Shift_JIS cannot hold; the editor opens them, says it saves Shift_JIS, and
// does.
#include "core/sjis.h"
#include "ui/faboutbx.h"
#include "ui/fedmain.h"
#include "ui/ffntdlg.h"
#include "ui/fmain.h"

#include "tests/support/tst_fmain_common.h"

#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QStringEncoder>
#include <QLabel>
#include <QTest>

using namespace pelimo;
using namespace pelimo::testing;

namespace {

const QString kText = u"「やま」に「のぼ」る。\r\n\r\n①ﾌｧｲﾙを（ひら）く\r\n＜ゆっくり＞と「みち」を「ある」く。\r\n"_qs;
const QList<QByteArray> kLines{sjis::encode(u"「やま」に「のぼ」る。"), sjis::encode(u"①ﾌｧｲﾙを（ひら）く"),
                               sjis::encode(u"＜ゆっくり＞と「みち」を「ある」く。")};
const QByteArray kBom("\xEF\xBB\xBF");

// The text in UTF-16 with its byte order mark: Notepad's "Unicode" (LE), and BE.
QByteArray utf16(const QString &text, QStringEncoder::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringEncoder::Flag::WriteBom);
    return encoder.encode(text);
}

// kText with a line of Shift_JIS pasted in as line 4.
const QByteArray kMixed = u"「やま」に「のぼ」る。\r\n\r\n①ﾌｧｲﾙを（ひら）く\r\n"_qs.toUtf8()
    + sjis::encode(u"＜ゆっくり＞と「みち」を「ある」く。\r\n");
const QString kMixedSays = u"は UTF-8 で書かれていますが、4 行目は UTF-8 ではありません"_qs;

// Reads the editor's note on a UTF-8 file into `shown` and presses OK.
Step acknowledgeUtf8Notice(QStringList *shown)
{
    return [shown](QWidget *w) -> QString {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box || box->objectName() != u"TavUtf8Notice"_qs) {
            w->close();
            return u"expected the UTF-8 notice, met "_qs + describe(w);
        }
        shown->append(box->text());
        box->button(QMessageBox::Ok)->click();
        return QString();
    };
}

} // namespace

class TstUtf8Files : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void mainWindowReadsUtf8_data();
    void mainWindowReadsUtf8();
    void mainWindowRefusesWhatShiftJisLacks();
    void mainWindowSaysACloseChoice();
    void mixedFileIsRefusedNamingTheLine();
    void editorOpensUtf8AndSavesShiftJis_data();
    void editorOpensUtf8AndSavesShiftJis();
    void editorNamesWhatShiftJisLacks();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    std::unique_ptr<Program> m_program;
    TForm1 *m_form = nullptr;
};

void TstUtf8Files::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TstUtf8Files::init()
{
    // A fresh start, as the program makes one.
    startProgram(m_program);
    if (QTest::currentTestFailed())
        return;
    m_form = &m_program->Form1;
}

void TstUtf8Files::cleanup()
{
    m_form = nullptr;
    m_program.reset();
}

void TstUtf8Files::mainWindowReadsUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-8") << kText.toUtf8();
    QTest::newRow("UTF-8 with a byte order mark") << kBom + kText.toUtf8();
    QTest::newRow("UTF-16 LE") << utf16(kText, QStringEncoder::Utf16LE);
    QTest::newRow("UTF-16 BE") << utf16(kText, QStringEncoder::Utf16BE);
}

// The questions and the preview are those of the same text in Shift_JIS.
void TstUtf8Files::mainWindowReadsUtf8()
{
    QFETCH(QByteArray, bytes);
    openQuestionFile(*m_form, path(u"sjis.txt"_qs), sjis::encode(kText));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_program->session.FileOrderList, kLines);
    m_form->BtnPreview->click();
    const QImage fromShiftJis = previewImage(*m_form);

    openQuestionFile(*m_form, path(u"utf8.txt"_qs), bytes);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_program->session.FileOrderList, kLines);
    QCOMPARE(m_program->session.QuestionCount, 3);
    m_form->BtnPreview->click();
    QCOMPARE(previewImage(*m_form), fromShiftJis);
}

// A short file that reads both ways is read as the likelier, and the strip says which: a
// word after a kana is UTF-8. A file that reads one way only is not remarked on.
void TstUtf8Files::mainWindowSaysACloseChoice()
{
    openQuestionFile(*m_form, path(u"close.txt"_qs), u"じABC\r\n"_qs.toUtf8());
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(m_program->session.FileOrderList, QList<QByteArray>{sjis::encode(u"じABC"_qs)});
    QVERIFY2(m_form->Bevel2->text().contains(u"UTF-8 として読みました"_qs), qPrintable(m_form->Bevel2->text()));
    openQuestionFile(*m_form, path(u"utf8.txt"_qs), kText.toUtf8());
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(!m_form->Bevel2->text().contains(u"として読みました"_qs), qPrintable(m_form->Bevel2->text()));
}

// The error box names line and character; no question of the file is drawn.
void TstUtf8Files::mainWindowRefusesWhatShiftJisLacks()
{
    openQuestionFile(*m_form, path(u"sjis.txt"_qs), sjis::encode(kText));
    if (QTest::currentTestFailed())
        return;
    m_form->BtnPreview->click();
    QCOMPARE(m_program->session.PreviewShown, 1);

    const QString bad = path(u"emoji.txt"_qs);
    QVERIFY(pelimo::test::writeBytes(bad, (kText + u"山に😀\r\n"_qs).toUtf8()));
    QStringList shown;
    ModalAnswers answers({chooseFile(bad), acknowledgeError(&shown)});
    m_form->Button1->click();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(u"ファイル \""_qs + bad + u"\" は UTF-8 で書かれています。"_qs), qPrintable(shown[0]));
    QVERIFY2(shown[0].contains(u"5 行目の文字「😀」(U+1F600) は Shift_JIS にないため"_qs), qPrintable(shown[0]));
    QVERIFY(m_program->session.FileOrderList.isEmpty());
    QVERIFY(m_program->session.QuestionList.isEmpty());
    QCOMPARE(m_program->session.QuestionCount, 0);
    // The repaint and a new preview draw an empty sheet.
    QVERIFY(countPixels(previewImage(*m_form), qRgb(255, 255, 255)) > 441 * 321 * 9 / 10);
    m_form->BtnPreview->click();
    QVERIFY(countPixels(previewImage(*m_form), qRgb(255, 255, 255)) > 441 * 321 * 9 / 10);
}

// A UTF-8 file with a Shift_JIS line: the window and the editor say which line instead of
// showing every line as nonsense, and keep what they had.
void TstUtf8Files::mixedFileIsRefusedNamingTheLine()
{
    openQuestionFile(*m_form, path(u"sjis.txt"_qs), sjis::encode(kText));
    if (QTest::currentTestFailed())
        return;
    const QString mixed = path(u"mixed.txt"_qs);
    QVERIFY(pelimo::test::writeBytes(mixed, kMixed));
    QStringList shown;
    {
        ModalAnswers answers({chooseFile(mixed), acknowledgeError(&shown)});
        m_form->Button1->click();
        QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    }
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].startsWith(u"ファイル \""_qs + mixed + u"\" "_qs) && shown[0].contains(kMixedSays),
             qPrintable(shown[0]));
    QVERIFY(m_program->session.FileOrderList.isEmpty());
    QCOMPARE(m_program->session.QuestionCount, 0);

    TTavMain editor;
    editor.show();
    editor.Memo1->setPlainText(u"まえ"_qs);
    {
        ModalAnswers answers({chooseFile(mixed), acknowledgeError(&shown)});
        editor.mnuOpen->trigger();
        QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    }
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown[1].contains(kMixedSays), qPrintable(shown[1]));
    QCOMPARE(editor.Memo1->toPlainText(), u"まえ"_qs);
}

void TstUtf8Files::editorOpensUtf8AndSavesShiftJis_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");  // as the note names it
    QTest::newRow("UTF-8") << kText.toUtf8() << u"UTF-8"_qs;
    QTest::newRow("UTF-8 with a byte order mark") << kBom + kText.toUtf8() << u"UTF-8"_qs;
    QTest::newRow("UTF-16 LE") << utf16(kText, QStringEncoder::Utf16LE) << u"UTF-16"_qs;
    QTest::newRow("UTF-16 BE") << utf16(kText, QStringEncoder::Utf16BE) << u"UTF-16"_qs;
}

void TstUtf8Files::editorOpensUtf8AndSavesShiftJis()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    const QString file = path(u"edit.txt"_qs);
    QVERIFY(pelimo::test::writeBytes(file, bytes));
    TTavMain editor;
    editor.show();
    QStringList shown;
    {
        ModalAnswers answers({chooseFile(file), acknowledgeUtf8Notice(&shown)});
        editor.mnuOpen->trigger();
        QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    }
    QCOMPARE(shown, QStringList{u"ファイル \""_qs + file + u"\" は "_qs + encoding
                                + u" で書かれています。保存すると Shift_JIS で書き込みます。"_qs});
    QCOMPARE(editor.Memo1->toPlainText(), QString(kText).replace(u"\r\n"_qs, u"\n"_qs));
    QVERIFY(!editor.Memo1->document()->isModified());

    QTest::keyClicks(editor.Memo1, u"x"_qs);
    {
        ModalAnswers answers({});
        editor.mnuSave->trigger();
        QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    }
    QCOMPARE(pelimo::test::readBytes(file), sjis::encode(u"x"_qs + kText));
    // Read again, the file is Shift_JIS: no note.
    {
        ModalAnswers answers({chooseFile(file)});
        editor.mnuOpen->trigger();
        QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    }
}

// The note names the first character that cannot be saved; the save refuses it.
void TstUtf8Files::editorNamesWhatShiftJisLacks()
{
    const QString file = path(u"emoji.txt"_qs);
    const QByteArray bytes = (u"あ\r\n\r\n森鷗外😀\r\n"_qs).toUtf8();
    QVERIFY(pelimo::test::writeBytes(file, bytes));
    TTavMain editor;
    editor.show();
    QStringList shown;
    {
        ModalAnswers answers({chooseFile(file), acknowledgeUtf8Notice(&shown)});
        editor.mnuOpen->trigger();
        QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    }
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].endsWith(u"3 行目の文字「鷗」(U+9DD7) は Shift_JIS にないため、保存する前に消すか書き換えて下さい。"_qs),
             qPrintable(shown[0]));

    QTest::keyClicks(editor.Memo1, u"x"_qs);
    QStringList errors;
    {
        ModalAnswers answers({acknowledgeError(&errors)});
        editor.mnuSave->trigger();
        QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    }
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(u"「鷗」(U+9DD7)"_qs), qPrintable(errors[0]));
    QCOMPARE(pelimo::test::readBytes(file), bytes);
}

QTEST_MAIN(TstUtf8Files)
#include "tst_utf8_files.moc"

// The question-file editor and its about box, driven as a user drives them: menu items and
// picture buttons are pressed, and every box and file dialog that comes up is answered by a
// timer that finds the modal window and clicks or types in it. Files are checked byte by byte.
#include "core/morphology.h"
#include "core/sjis.h"
#include "ui/faboutbx.h"
#include "ui/fedmain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <QToolButton>

#include "tests/support/modalwindows.h"
#include "tests/support/testfiles.h"

#include <memory>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace pelimo;
using namespace pelimo::testing;
using pelimo::test::kMissingFile;
using pelimo::test::readBytes;
using pelimo::test::writeBytes;

namespace {

const QString kA = u"漢字\nかな"_qs;  // a.txt as the edit shows it
const QString kB = u"ＢＢＢ"_qs;       // b.txt
const QString kD = u"問題"_qs;         // sub/d.txt

QByteArray sj(const QString &text)
{
    return sjis::encode(text);
}

// What a file of the editor holds for a text of the edit: CR LF between lines.
QByteArray fileBytes(const QString &text)
{
    return sj(QString(text).replace(u'\n', u"\r\n"_qs));
}

QString kindOf(QWidget *w)
{
    if (auto *dialog = qobject_cast<QFileDialog *>(w))
        return dialog->acceptMode() == QFileDialog::AcceptSave ? u"save"_qs : u"open"_qs;
    if (qobject_cast<TAboutBox *>(w))
        return u"about"_qs;
    const QString name = w->objectName();
    if (name == u"TavSaveQuestion")
        return u"question"_qs;
    if (name == u"PelimoErrorBox")
        return u"error"_qs;
    if (name == u"TavEncodingWarning")
        return u"warning"_qs;
    return u"other:"_qs + QString::fromLatin1(w->metaObject()->className());
}

// The answer to one step of a script, "kind:answer": question:yes|no|cancel|esc|close,
// open:NAME|cancel, save:NAME|cancel (NAME relative to the folder, "NAME@1" picks the second
// file type first), error, warning, about. `seen` gets the kind of the window it met, marked
// when it was not the one expected; `texts` a box's text, or a file dialog's name field as it
// came up.
Step answer(const QString &folder, const QString &step, QStringList *seen, QStringList *texts)
{
    return [=](QWidget *w) -> QString {
        const QString kind = kindOf(w);
        const QString answer = step.section(u':', 1);
        *seen << kind;
        if (step.section(u':', 0, 0) != kind) {
            seen->last() += u" (unexpected)"_qs;
            w->close();
            return QString();
        }
        if (auto *box = qobject_cast<QMessageBox *>(w)) {
            *texts << box->text();
            if (answer == u"esc")
                QTest::keyClick(box, Qt::Key_Escape);
            else if (answer == u"close")
                box->close();
            else if (answer == u"no")
                box->button(QMessageBox::No)->click();
            else if (answer == u"cancel")
                box->button(QMessageBox::Cancel)->click();
            else
                box->button(kind == u"question" ? QMessageBox::Yes : QMessageBox::Ok)->click();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(w)) {
            *texts << dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs)->text();
            if (answer == u"cancel")
                return cancelDialog()(w);
            if (answer.contains(u'@')) {
                auto *types = dialog->findChild<QComboBox *>(u"fileTypeCombo"_qs);
                types->setCurrentIndex(answer.section(u'@', 1).toInt());
                emit types->activated(types->currentIndex());
            }
            return chooseFile(QDir(folder).filePath(answer.section(u'@', 0, 0)))(w);
        } else if (auto *about = qobject_cast<TAboutBox *>(w)) {
            QTest::keyClick(about, Qt::Key_Return);
        }
        return QString();
    };
}

// Answers the modal windows that come up by a script; `seen` as answer() leaves it.
class Answers {
public:
    Answers(const QString &folder, const QStringList &script) : m_answers(steps(folder, script)) {}
    // Also what went wrong beyond the script: a window that never came up, or one more.
    QStringList seen() const
    {
        return m_answers.finished() ? m_seen : m_seen + QStringList{m_answers.problems()};
    }
    QStringList texts() const { return m_texts; }

private:
    QList<Step> steps(const QString &folder, const QStringList &script)
    {
        QList<Step> result;
        for (const QString &step : script)
            result << answer(folder, step, &m_seen, &m_texts);
        return result;
    }

    QStringList m_seen;
    QStringList m_texts;
    ModalAnswers m_answers;
};

} // namespace

class TstEditor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windowAndMenu();
    void toolButtons_data();
    void toolButtons();
    void dialogsSettings();
    void completionListClosesWithTheDialog_data();
    void completionListClosesWithTheDialog();
    void saveQuestionBox();
    void operations_data();
    void operations();
    void dialogsRememberLastChoice();
    void roundTrip_data();
    void roundTrip();
    void openWarnsAboutBytesItCannotKeep_data();
    void openWarnsAboutBytesItCannotKeep();
    void saveRefusesCharactersOutsideShiftJis_data();
    void saveRefusesCharactersOutsideShiftJis();
    void saveRefusesWhatIsNoRegularFile_data();
    void saveRefusesWhatIsNoRegularFile();
    void undoneChangeStaysModified_data();
    void undoneChangeStaysModified();
    void undoAndRedo_data();
    void undoAndRedo();
    void clipboardCommands();
    void pasteOfAnEmptyClipboard();
    void showModalUntilClosed();
    void aboutBox();
    void fillReadings();
    void makeQuestion_data();
    void makeQuestion();
    void makeReadingQuestion();
    void withoutTheDictionary();

private:
    QString path(const QString &name) const { return QDir(m_dir->path()).filePath(name); }
    // Runs an action and answers what comes up; fails unless exactly the script was used.
    QStringList run(QAction *action, const QStringList &script, QStringList *texts = nullptr);
    void reachState(const QString &start);
    QString text() const { return m_editor->Memo1->toPlainText(); }
    bool modified() const { return m_editor->Memo1->document()->isModified(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<TTavMain> m_editor;
};

void TstEditor::initTestCase()
{
    QApplication::setApplicationDisplayName(u"Pelimo"_qs);
}

void TstEditor::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QDir::setCurrent(m_dir->path());
    QVERIFY(writeBytes(path(u"a.txt"_qs), fileBytes(kA)));
    QVERIFY(writeBytes(path(u"b.txt"_qs), sj(kB)));
    QVERIFY(writeBytes(path(u"sub/d.txt"_qs), sj(kD)));
    m_editor = std::make_unique<TTavMain>();
    m_editor->show();
}

void TstEditor::cleanup()
{
    m_editor.reset();
    m_dir.reset();
}

QStringList TstEditor::run(QAction *action, const QStringList &script, QStringList *texts)
{
    Answers answers(m_dir->path(), script);
    action->trigger();
    if (texts)
        *texts = answers.texts();
    return answers.seen();
}

static QStringList kinds(const QStringList &script)
{
    QStringList result;
    for (const QString &step : script)
        result << step.section(u':', 0, 0);
    return result;
}

// "new" and "a" (a.txt opened); "gone" is a text saved as gone/c.txt whose folder has since
// been removed, so that writing it fails. A trailing "*" means changed by typing. After it,
// `if (QTest::currentTestFailed()) return;`.
void TstEditor::reachState(const QString &start)
{
    const QString base = QString(start).remove(u'*');
    if (base == u"a") {
        QCOMPARE(run(m_editor->mnuOpen, {u"open:a.txt"_qs}), QStringList{u"open"_qs});
    } else if (base == u"gone") {
        QVERIFY(QDir().mkpath(path(u"gone"_qs)));
        QTest::keyClicks(m_editor->Memo1, u"x"_qs);
        QCOMPARE(run(m_editor->mnuSaveAs, {u"save:gone/c.txt"_qs}), QStringList{u"save"_qs});
        QCOMPARE(readBytes(path(u"gone/c.txt"_qs)), QByteArray("x"));
        QVERIFY(QDir(path(u"gone"_qs)).removeRecursively());
    }
    QVERIFY(!modified());
    if (start.endsWith(u'*')) {
        QTest::keyClicks(m_editor->Memo1, u"x"_qs);
        QVERIFY(modified());
    }
}

void TstEditor::windowAndMenu()
{
    QCOMPARE(m_editor->windowTitle(), u"Tav - NewFile"_qs);
    QCOMPARE(m_editor->editorFileName(), u"NewFile"_qs);
    QCOMPARE(text(), QString());
    QVERIFY(!modified());
    // 468 x 346 with its frame at 120 pixels per inch, at 96 less the main window's frame.
    QCOMPARE(m_editor->size(), QSize(366, 243));

    QStringList menu;
    for (QAction *top : m_editor->MainMenu1->actions()) {
        menu << top->menu()->objectName() + u' ' + top->text();
        for (QAction *item : top->menu()->actions()) {
            menu << u"  "_qs + item->objectName() + u' '
                    + (item->isSeparator() ? u"-"_qs : item->text())
                    + (item->shortcut().isEmpty() ? QString() : u' ' + item->shortcut().toString());
        }
    }
    const QStringList expected = {
        u"KF1 ﾌｧｲﾙ(&F)"_qs,
        u"  mnuNew 新規作成(&N)"_qs,
        u"  mnuOpen 開く(&O)"_qs,
        u"  mnuSave 上書き保存(&S)"_qs,
        u"  mnuSaveAs 名前を付けて保存(&A)"_qs,
        u"  N1 -"_qs,
        u"  mnuExit 終了(&X)"_qs,
        u"KE1 編集(&E)"_qs,
        u"  mnuCut 切り取り(&T) Ctrl+X"_qs,
        u"  mnuCopy コピー(&C) Ctrl+C"_qs,
        u"  mnuPaste 貼り付け(&P) Ctrl+V"_qs,
        u"  mnuSelAll すべてを選択"_qs,
        u"  N3 -"_qs,
        u"  mnuUndo 元に戻す(&U) Ctrl+Z"_qs,
        u"  mnuRedo やり直し(&Y) Ctrl+Y"_qs,
        u"  N2 -"_qs,
        u"  mnuFillReadings 読みを付ける(&R) Ctrl+R"_qs,
        u"  mnuMakeQuestion 問題にする(&M) Ctrl+M"_qs,
        u"  mnuMakeReadingQuestion 読みの問題にする(&Y) Ctrl+Shift+M"_qs,
        u"H1 ﾍﾙﾌﾟ(&H)"_qs,
        u"  mnuAbout ﾊﾞｰｼﾞｮﾝ情報(&A)"_qs,
    };
    QCOMPARE(menu, expected);

    // The tool bar on top, the text below it filling the rest, also after a resize.
    QPlainTextEdit *memo = m_editor->Memo1;
    QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->font().pixelSize(), 13);
    QCOMPARE(m_editor->font().pixelSize(), 13);
    // No status line takes room from the text while nothing has been said.
    QVERIFY(m_editor->statusBar()->isHidden());
    m_editor->resize(700, 500);
    QTRY_COMPARE(memo->width(), m_editor->centralWidget()->width());
    QCOMPARE(m_editor->Panel1->height(), 32);
    QCOMPARE(m_editor->Panel1->y(), 0);
    QCOMPARE(memo->y(), 32);
    QCOMPARE(memo->height(), m_editor->centralWidget()->height() - 32);
    QCOMPARE(m_editor->centralWidget()->geometry().bottom(), m_editor->rect().bottom());

    // A long line scrolls sideways instead of wrapping.
    memo->setPlainText(QString(400, u'長'));
    QCOMPARE(memo->document()->lineCount(), 1);
    QVERIFY(memo->horizontalScrollBar()->maximum() > 0);
}

void TstEditor::toolButtons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("command");  // the menu item it shares its action with
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("script");  // what pressing it brings up, answered to change nothing

    QTest::newRow("new") << "SpeedButton1" << "mnuNew" << 4 << 24 << u"新規作成"_qs << "new*" << QStringList{u"question:cancel"_qs};
    QTest::newRow("open") << "SpeedButton2" << "mnuOpen" << 31 << 25 << u"開く"_qs << "new" << QStringList{u"open:cancel"_qs};
    QTest::newRow("save") << "SpeedButton3" << "mnuSave" << 58 << 25 << u"上書き保存"_qs << "new*" << QStringList{u"save:cancel"_qs};
    QTest::newRow("cut") << "SpeedButton6" << "mnuCut" << 86 << 24 << u"切り取り"_qs << "new" << QStringList{};
    QTest::newRow("copy") << "SpeedButton7" << "mnuCopy" << 114 << 24 << u"コピー"_qs << "new" << QStringList{};
    QTest::newRow("paste") << "SpeedButton8" << "mnuPaste" << 141 << 25 << u"貼り付け"_qs << "new" << QStringList{};
    QTest::newRow("about") << "SpeedButton4" << "mnuAbout" << 168 << 25 << u"ﾍﾙﾌﾟ"_qs << "new" << QStringList{u"about"_qs};
    QTest::newRow("exit") << "SpeedButton5" << "mnuExit" << 195 << 25 << u"終了"_qs << "new*" << QStringList{u"question:cancel"_qs};
}

void TstEditor::toolButtons()
{
    QFETCH(QString, name);
    QFETCH(QString, command);
    QFETCH(int, left);
    QFETCH(int, width);
    QFETCH(QString, hint);
    QFETCH(QString, start);
    QFETCH(QStringList, script);

    auto *button = m_editor->Panel1->findChild<QToolButton *>(name);
    QVERIFY(button);
    // Drawn at 120 pixels per inch, shown at 96: 30 pixels high at 5 there.
    QCOMPARE(button->geometry(), QRect(left, 4, width, 24));
    QCOMPARE(button->toolTip(), hint);
    const QIcon icon = button->icon();
    const QImage normal = icon.pixmap(QSize(16, 16), QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage();
    QCOMPARE(normal.size(), QSize(16, 16));
    QVERIFY(normal != disabled);
    QVERIFY(normal.pixelColor(8, 8).alpha() > 0 || normal.pixelColor(4, 4).alpha() > 0);

    // One action for the button and its menu item: the button follows the item's state,
    // keeping its picture, and the menu shows no picture.
    QAction *action = button->defaultAction();
    QVERIFY(action);
    QCOMPARE(action->objectName(), command);
    QVERIFY(action->icon().isNull());
    action->setEnabled(false);
    QVERIFY(!button->isEnabled());
    action->setEnabled(true);
    QVERIFY(button->isEnabled());
    QCOMPARE(button->icon().pixmap(QSize(16, 16)).toImage(), normal);
    QCOMPARE(button->toolTip(), hint);

    reachState(start);
    if (QTest::currentTestFailed())
        return;
    Answers answers(m_dir->path(), script);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(answers.seen(), kinds(script));
    QVERIFY(m_editor->isVisible());
}

void TstEditor::dialogsSettings()
{
    const QStringList filters = {u"テキストファイル(*.txt) (*.txt)"_qs, u"すべてのファイル(*.*) (*)"_qs};
    for (QFileDialog *dialog : {m_editor->OpenDialog1, m_editor->SaveDialog1}) {
        QCOMPARE(dialog->nameFilters(), filters);
        QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        // The user sees the file types as written, the patterns stay behind them.
        auto *types = dialog->findChild<QComboBox *>(u"fileTypeCombo"_qs);
        QCOMPARE(types->itemText(0), u"テキストファイル(*.txt)"_qs);
        QCOMPARE(types->itemText(1), u"すべてのファイル(*.*)"_qs);
        QCOMPARE(types->currentIndex(), 0);
    }
    QCOMPARE(m_editor->OpenDialog1->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(m_editor->SaveDialog1->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(m_editor->SaveDialog1->defaultSuffix(), u"txt"_qs);
    QVERIFY(m_editor->SaveDialog1->testOption(QFileDialog::DontConfirmOverwrite));

    // "*.*" stands for every file, also one without an extension.
    QFileDialog *open = m_editor->OpenDialog1;
    auto *model = open->findChild<QFileSystemModel *>();
    QVERIFY(model);
    QCOMPARE(model->nameFilters(), QStringList{u"*.txt"_qs});
    open->selectNameFilter(filters.at(1));
    QCOMPARE(model->nameFilters(), QStringList{u"*"_qs});
}

void TstEditor::completionListClosesWithTheDialog_data()
{
    QTest::addColumn<QString>("op");
    QTest::newRow("open") << u"open"_qs;
    QTest::newRow("save as") << u"saveas"_qs;
}

// Return in the name field accepts the dialog while the field's completion list is open. The
// list is a window of its own: it must go with the dialog, not stay on screen holding the keys.
void TstEditor::completionListClosesWithTheDialog()
{
    QFETCH(QString, op);
    const bool open = op == u"open";
    QFileDialog *dialog = open ? m_editor->OpenDialog1 : m_editor->SaveDialog1;
    QPointer<QAbstractItemView> list;
    ModalAnswers answers({[&](QWidget *w) -> QString {
        if (w != dialog) {
            w->close();
            return u"expected the dialog, met "_qs + describe(w);
        }
        [[maybe_unused]] const bool listed = QTest::qWaitFor([&] { return folderListed(dialog); }, 2000);
        auto *field = dialog->findChild<QLineEdit *>(u"fileNameEdit"_qs);
        // Typed as a user types, into the focused field of the active dialog.
        dialog->activateWindow();
        [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(dialog);
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, path(u"b.txt"_qs));
        if (QCompleter *completer = field->completer())
            list = completer->popup();
        if (!QTest::qWaitFor([&] { return list && list->isVisible(); }, 2000)) {
            dialog->reject();
            return u"the completion list never came up"_qs;
        }
        QTest::keyClick(list, Qt::Key_Return);
        return dialog->isVisible() ? u"Return did not accept the dialog"_qs : QString();
    }});
    (open ? m_editor->mnuOpen : m_editor->mnuSaveAs)->trigger();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QCOMPARE(m_editor->editorFileName(), path(u"b.txt"_qs));
    QVERIFY(list);
    QVERIFY(!list->isVisible());
}

void TstEditor::saveQuestionBox()
{
    QTest::keyClicks(m_editor->Memo1, u"x"_qs);
    // Away from the centre, so that a box centred over the editor would show it.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    m_editor->move(screen.topLeft());
    QString report;
    QPoint centre;
    ModalAnswers answers({[&](QWidget *w) -> QString {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box) {
            w->close();
            return u"expected the save question, met "_qs + describe(w);
        }
        centre = box->frameGeometry().center();
        QStringList parts = {box->windowTitle(), QString::number(box->icon()), box->text()};
        for (auto which : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            parts << box->button(which)->text();
        parts << QString::number(box->buttons().size());
        parts << box->defaultButton()->text() << box->escapeButton()->text();
        report = parts.join(u'|');
        box->button(QMessageBox::Cancel)->click();
        return QString();
    }});
    m_editor->mnuNew->trigger();
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QCOMPARE(report, u"警告|2|ファイルが変更されています\r\nセーブしますか？|はい(&Y)|いいえ(&N)|キャンセル|3|はい(&Y)|キャンセル"_qs);
    QVERIFY2((centre - screen.center()).manhattanLength() <= 2,
             qPrintable(u"box centred at %1,%2, the screen at %3,%4"_qs.arg(centre.x()).arg(centre.y())
                            .arg(screen.center().x()).arg(screen.center().y())));
}

void TstEditor::operations_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("name");      // EditorFileName afterwards, relative to the folder
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("changed");      // the modified flag afterwards
    QTest::addColumn<bool>("visible");      // the window afterwards
    QTest::addColumn<QString>("aFile");     // a.txt afterwards
    QTest::addColumn<QString>("nFile");     // n.txt afterwards, "-" for none

    const QString a = kA, xa = u"x"_qs + kA, nf = u"NewFile"_qs;
    using L = QStringList;
    auto row = [](const char *title) -> QTestData & { return QTest::newRow(title); };

    row("new: unmodified, no question") << "new" << "a" << L{} << nf << "" << false << true << a << "-";
    row("new: No drops the text") << "new" << "a*" << L{"question:no"} << nf << "" << false << true << a << "-";
    row("new: Cancel keeps all") << "new" << "a*" << L{"question:cancel"} << "a.txt" << xa << true << true << a << "-";
    row("new: Esc is Cancel") << "new" << "a*" << L{"question:esc"} << "a.txt" << xa << true << true << a << "-";
    row("new: closing the box is Cancel") << "new" << "a*" << L{"question:close"} << "a.txt" << xa << true << true << a << "-";
    row("new: Yes saves under the name") << "new" << "a*" << L{"question:yes"} << nf << "" << false << true << xa << "-";
    row("new: Yes on NewFile asks a name") << "new" << "new*" << L{"question:yes", "save:n.txt"} << nf << "" << false << true << a << "x";
    row("new: Yes, save dialog cancelled keeps the text") << "new" << "new*" << L{"question:yes", "save:cancel"} << nf << "x" << true << true << a << "-";
    row("new: failed save after Yes changes nothing") << "new" << "gone*" << L{"question:yes", "error"} << "gone/c.txt" << "xx" << true << true << a << "-";

    row("open: unmodified, straight to the dialog") << "open" << "a" << L{"open:b.txt"} << "b.txt" << kB << false << true << a << "-";
    row("open: cancelled dialog changes nothing") << "open" << "a" << L{"open:cancel"} << "a.txt" << a << false << true << a << "-";
    row("open: No, cancelled dialog, still modified") << "open" << "a*" << L{"question:no", "open:cancel"} << "a.txt" << xa << true << true << a << "-";
    row("open: No, then a file") << "open" << "a*" << L{"question:no", "open:b.txt"} << "b.txt" << kB << false << true << a << "-";
    row("open: Cancel shows no dialog") << "open" << "a*" << L{"question:cancel"} << "a.txt" << xa << true << true << a << "-";
    row("open: Yes saves, then opens") << "open" << "a*" << L{"question:yes", "open:b.txt"} << "b.txt" << kB << false << true << xa << "-";
    row("open: Yes on NewFile, saved, then opens") << "open" << "new*" << L{"question:yes", "save:n.txt", "open:b.txt"} << "b.txt" << kB << false << true << a << "x";
    row("open: Yes on NewFile, save dialog cancelled, no open") << "open" << "new*" << L{"question:yes", "save:cancel"} << nf << "x" << true << true << a << "-";
    row("open: failed save after Yes, no open") << "open" << "gone*" << L{"question:yes", "error"} << "gone/c.txt" << "xx" << true << true << a << "-";
    row("open: missing file keeps everything") << "open" << "a*" << L{"question:no", "open:missing.txt", "error"} << "a.txt" << xa << true << true << a << "-";
    row("open: missing file keeps the flag clear") << "open" << "a" << L{"open:missing.txt", "error"} << "a.txt" << a << false << true << a << "-";
    row("open: file in a folder") << "open" << "new" << L{"open:sub/d.txt"} << "sub/d.txt" << kD << false << true << a << "-";

    row("close: unmodified closes") << "close" << "a" << L{} << "a.txt" << a << false << false << a << "-";
    row("close: Cancel keeps it open") << "close" << "a*" << L{"question:cancel"} << "a.txt" << xa << true << true << a << "-";
    row("close: No closes, text kept") << "close" << "a*" << L{"question:no"} << "a.txt" << xa << true << false << a << "-";
    row("close: Yes saves and closes") << "close" << "a*" << L{"question:yes"} << "a.txt" << xa << false << false << xa << "-";
    row("close: Yes on NewFile, saved, closes") << "close" << "new*" << L{"question:yes", "save:n.txt"} << "n.txt" << "x" << false << false << a << "x";
    row("close: Yes, save dialog cancelled, stays open") << "close" << "new*" << L{"question:yes", "save:cancel"} << nf << "x" << true << true << a << "-";
    row("close: failed save after Yes, stays open") << "close" << "gone*" << L{"question:yes", "error"} << "gone/c.txt" << "xx" << true << true << a << "-";

    row("save: unmodified NewFile, no dialog") << "save" << "new" << L{} << nf << "" << false << true << a << "-";
    row("save: unmodified, no write") << "save" << "gone" << L{} << "gone/c.txt" << "x" << false << true << a << "-";
    row("save: NewFile asks a name") << "save" << "new*" << L{"save:n.txt"} << "n.txt" << "x" << false << true << a << "x";
    row("save: cancelled dialog writes nothing") << "save" << "new*" << L{"save:cancel"} << nf << "x" << true << true << a << "-";
    row("save: writes under its name") << "save" << "a*" << L{} << "a.txt" << xa << false << true << xa << "-";
    row("save: failed write keeps it modified") << "save" << "gone*" << L{"error"} << "gone/c.txt" << "xx" << true << true << a << "-";

    row("save as: replaces a file without asking") << "saveas" << "new*" << L{"save:a.txt"} << "a.txt" << "x" << false << true << "x" << "-";
    row("save as: unmodified text is written") << "saveas" << "a" << L{"save:n.txt"} << "n.txt" << a << false << true << a << a;
    row("save as: default suffix") << "saveas" << "new*" << L{"save:n"} << "n.txt" << "x" << false << true << a << "x";
    row("save as: failed write keeps the name") << "saveas" << "a*" << L{"save:gone2/x.txt", "error"} << "a.txt" << xa << true << true << a << "-";
    row("save as: cancelled") << "saveas" << "a*" << L{"save:cancel"} << "a.txt" << xa << true << true << a << "-";
}

void TstEditor::operations()
{
    QFETCH(QString, op);
    QFETCH(QString, start);
    QFETCH(QStringList, script);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(bool, changed);
    QFETCH(bool, visible);
    QFETCH(QString, aFile);
    QFETCH(QString, nFile);

    reachState(start);
    if (QTest::currentTestFailed())
        return;
    const QString captionBefore = m_editor->windowTitle();
    QAction *action = op == u"new"    ? m_editor->mnuNew
                    : op == u"open"   ? m_editor->mnuOpen
                    : op == u"save"   ? m_editor->mnuSave
                    : op == u"saveas" ? m_editor->mnuSaveAs
                                      : m_editor->mnuExit;
    QCOMPARE(run(action, script), kinds(script));

    QCOMPARE(m_editor->editorFileName(), name == u"NewFile" ? name : path(name));
    QCOMPARE(this->text(), text);
    QCOMPARE(modified(), changed);
    QCOMPARE(m_editor->isVisible(), visible);
    // The caption shows the name without its folder; a failed Save As leaves it alone.
    QCOMPARE(m_editor->windowTitle(), u"Tav - "_qs + QFileInfo(name).fileName());
    if (script.contains(u"error"_qs))
        QCOMPARE(m_editor->windowTitle(), captionBefore);
    QCOMPARE(readBytes(path(u"a.txt"_qs)), fileBytes(aFile));
    QCOMPARE(readBytes(path(u"n.txt"_qs)), nFile == u"-" ? kMissingFile : fileBytes(nFile));
    QCOMPARE(readBytes(path(u"b.txt"_qs)), sj(kB));
}

void TstEditor::dialogsRememberLastChoice()
{
    QStringList texts;
    QCOMPARE(run(m_editor->mnuOpen, {u"open:sub/d.txt@1"_qs}, &texts), QStringList{u"open"_qs});
    QCOMPARE(run(m_editor->mnuOpen, {u"open:cancel"_qs}, &texts), QStringList{u"open"_qs});
    QCOMPARE(texts, QStringList{u"d.txt"_qs});
    QCOMPARE(m_editor->OpenDialog1->directory().absolutePath(), path(u"sub"_qs));
    QCOMPARE(m_editor->OpenDialog1->selectedNameFilter(), u"すべてのファイル(*.*)"_qs);
    // The save dialog keeps its own memory.
    QCOMPARE(run(m_editor->mnuSaveAs, {u"save:n.txt"_qs}, &texts), QStringList{u"save"_qs});
    QCOMPARE(run(m_editor->mnuSaveAs, {u"save:cancel"_qs}, &texts), QStringList{u"save"_qs});
    QCOMPARE(texts, QStringList{u"n.txt"_qs});
    QCOMPARE(m_editor->SaveDialog1->selectedNameFilter(), u"テキストファイル(*.txt)"_qs);
}

void TstEditor::roundTrip_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QByteArray>("saved");

    QTest::newRow("lone LF") << sj(u"一\n二\n三"_qs) << 3 << sj(u"一\r\n二\r\n三"_qs);
    QTest::newRow("lone CR") << sj(u"一\r二"_qs) << 2 << sj(u"一\r\n二"_qs);
    QTest::newRow("mixed, empty lines") << QByteArray("a\n\r\n\rb\r\n") << 5 << QByteArray("a\r\n\r\n\r\nb\r\n");
    QTest::newRow("CR LF kept") << sj(u"表\r\nソ\r\n"_qs) << 3 << sj(u"表\r\nソ\r\n"_qs);
    QTest::newRow("no break at the end") << QByteArray("abc") << 1 << QByteArray("abc");
    QTest::newRow("empty file") << QByteArray() << 1 << QByteArray();
    // Trail bytes that look like ASCII, circled numbers, half-width kana, an IBM extension.
    QTest::newRow("tricky bytes") << QByteArray("\x95\x5c\x83\x5c\x87\x40\xb1\xfa\x5c") << 1
                                  << QByteArray("\x95\x5c\x83\x5c\x87\x40\xb1\xfa\x5c");
}

void TstEditor::roundTrip()
{
    QFETCH(QByteArray, file);
    QFETCH(int, lines);
    QFETCH(QByteArray, saved);

    QVERIFY(writeBytes(path(u"in.txt"_qs), file));
    QCOMPARE(run(m_editor->mnuOpen, {u"open:in.txt"_qs}), QStringList{u"open"_qs});
    QCOMPARE(m_editor->Memo1->blockCount(), lines);
    QVERIFY(!modified());
    // An edit and its undoing leave the same text, saved in the editor's own line breaks.
    QTest::keyClicks(m_editor->Memo1, u"z"_qs);
    QTest::keyClick(m_editor->Memo1, Qt::Key_Backspace);
    QVERIFY(modified());
    QCOMPARE(run(m_editor->mnuSave, {}), QStringList{});
    QVERIFY(!modified());
    QCOMPARE(readBytes(path(u"in.txt"_qs)), saved);
    // Save As writes an unmodified text as it is.
    QCOMPARE(run(m_editor->mnuSaveAs, {u"save:out.txt"_qs}), QStringList{u"save"_qs});
    QCOMPARE(readBytes(path(u"out.txt"_qs)), saved);
}

void TstEditor::openWarnsAboutBytesItCannotKeep_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");  // 0: no warning

    QTest::newRow("valid") << sj(u"正しい\r\n文字"_qs) << 0;
    QTest::newRow("not Shift_JIS") << QByteArray("ok\r\nab\xff\xfe") << 2;
    QTest::newRow("unassigned pair") << QByteArray("\x85\x40") << 1;
    QTest::newRow("lead byte at the end") << QByteArray("a\r\nb\r\nc\x81") << 3;
    QTest::newRow("second code of a character") << QByteArray("\xed\x40") << 1;
}

void TstEditor::openWarnsAboutBytesItCannotKeep()
{
    QFETCH(QByteArray, file);
    QFETCH(int, line);

    QVERIFY(writeBytes(path(u"odd.txt"_qs), file));
    QStringList script = {u"open:odd.txt"_qs};
    if (line > 0)
        script << u"warning"_qs;
    QStringList texts;
    QCOMPARE(run(m_editor->mnuOpen, script, &texts), kinds(script));
    // The text is shown all the same, under its name and unmodified.
    QCOMPARE(m_editor->editorFileName(), path(u"odd.txt"_qs));
    QVERIFY(!modified());
    if (line > 0) {
        QVERIFY2(texts.last().contains(QStringLiteral("%1 行目").arg(line)), qPrintable(texts.last()));
        QVERIFY(texts.last().contains(path(u"odd.txt"_qs)));
    } else {
        QCOMPARE(text(), u"正しい\n文字"_qs);
    }
}

void TstEditor::saveRefusesCharactersOutsideShiftJis_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("named");  // how the message names the character

    QTest::newRow("kanji") << u"森鷗外"_qs << u"「鷗」(U+9DD7)"_qs;
    QTest::newRow("outside the BMP") << u"絵😀"_qs << u"「😀」(U+1F600)"_qs;
    QTest::newRow("accent") << u"café"_qs << u"「é」(U+00E9)"_qs;
}

void TstEditor::saveRefusesCharactersOutsideShiftJis()
{
    QFETCH(QString, pasted);
    QFETCH(QString, named);

    reachState(u"a"_qs);
    if (QTest::currentTestFailed())
        return;
    QTextCursor cursor = m_editor->Memo1->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_editor->Memo1->setTextCursor(cursor);
    QApplication::clipboard()->setText(pasted);
    m_editor->mnuPaste->trigger();
    QVERIFY(modified());

    QStringList texts;
    QCOMPARE(run(m_editor->mnuSave, {u"error"_qs}, &texts), QStringList{u"error"_qs});
    QVERIFY2(texts.first().contains(u"2 行目"_qs) && texts.first().contains(named), qPrintable(texts.first()));
    QVERIFY(modified());
    QCOMPARE(readBytes(path(u"a.txt"_qs)), fileBytes(kA));
    // Asked before New, the refused save keeps the text.
    QCOMPARE(run(m_editor->mnuNew, {u"question:yes"_qs, u"error"_qs}), (QStringList{u"question"_qs, u"error"_qs}));
    QCOMPARE(text(), kA + pasted);
}

void TstEditor::saveRefusesWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("target");  // what the save is aimed at, relative to the folder
    QTest::addColumn<QString>("kind");    // how the message names it

    QTest::newRow("save: the file has become a FIFO") << "save" << "a.txt" << "名前付きパイプ（FIFO）";
    QTest::newRow("save as: a FIFO") << "saveas" << "fifo.txt" << "名前付きパイプ（FIFO）";
    QTest::newRow("save as: a link to a FIFO") << "saveas" << "to-fifo.txt" << "名前付きパイプ（FIFO）";
    QTest::newRow("save as: a link to a device") << "saveas" << "to-null.txt" << "デバイス";
}

// A FIFO, a device or a link to one is left as it is, never replaced by a regular file; the
// text stays modified under its name.
void TstEditor::saveRefusesWhatIsNoRegularFile()
{
    QFETCH(QString, op);
    QFETCH(QString, target);
    QFETCH(QString, kind);

    reachState(u"a*"_qs);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(QFile::remove(path(u"a.txt"_qs)));
    for (const QString &fifo : {u"a.txt"_qs, u"fifo.txt"_qs})
        QCOMPARE(::mkfifo(QFile::encodeName(path(fifo)).constData(), 0600), 0);
    QVERIFY(QFile::link(path(u"fifo.txt"_qs), path(u"to-fifo.txt"_qs)));
    // A device node of its own where it may make one (as root), so that a save that replaced
    // the device would not replace /dev/null; elsewhere /dev/null, which a user cannot replace.
    const QString device = ::mknod(QFile::encodeName(path(u"null"_qs)).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0
        ? path(u"null"_qs) : u"/dev/null"_qs;
    QVERIFY(QFile::link(device, path(u"to-null.txt"_qs)));

    const QStringList script = op == u"save" ? QStringList{u"error"_qs} : QStringList{u"save:"_qs + target, u"error"_qs};
    QStringList texts;
    QCOMPARE(run(op == u"save" ? m_editor->mnuSave : m_editor->mnuSaveAs, script, &texts), kinds(script));
    // The message pelimo-sheet gives, in the window's Japanese, as the error box ends it.
    QCOMPARE(texts.last(), QStringLiteral("\"%1\" に書き込めません。これは%2で、通常のファイルではありません。"
                                          "Pelimo は通常のファイルにだけ書き込みます.")
                               .arg(path(target), kind));
    QCOMPARE(m_editor->editorFileName(), path(u"a.txt"_qs));
    QVERIFY(modified());
    for (const QString &fifo : {u"a.txt"_qs, u"fifo.txt"_qs}) {
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(path(fifo)).constData(), &st), 0);
        QVERIFY2(S_ISFIFO(st.st_mode), qPrintable(fifo));
    }
    QCOMPARE(QFileInfo(path(u"to-fifo.txt"_qs)).symLinkTarget(), path(u"fifo.txt"_qs));
    QCOMPARE(QFileInfo(path(u"to-null.txt"_qs)).symLinkTarget(), device);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(device).constData(), &st), 0);
    QVERIFY(S_ISCHR(st.st_mode));
}

void TstEditor::undoneChangeStaysModified_data()
{
    QTest::addColumn<QString>("change"); // how the user changes a.txt's text
    QTest::addColumn<QString>("text");   // the text afterwards
    QTest::newRow("typed, undone") << u"type,undo"_qs << kA;
    QTest::newRow("typed, undone, redone") << u"type,undo,redo"_qs << u"x"_qs + kA;
    QTest::newRow("typed, deleted again") << u"type,backspace"_qs << kA;
    QTest::newRow("cut, undone") << u"cut,undo"_qs << kA;
    QTest::newRow("typed over a selection, undone") << u"selall,type,undo"_qs << kA;
}

// A change stays a change when the user takes it back: the text may differ from the file in
// nothing, but only a load, a write or New says so.
void TstEditor::undoneChangeStaysModified()
{
    QFETCH(QString, change);
    QFETCH(QString, text);
    reachState(u"a"_qs);
    if (QTest::currentTestFailed())
        return;
    QTextCursor start = m_editor->Memo1->textCursor();
    start.movePosition(QTextCursor::Start);
    m_editor->Memo1->setTextCursor(start);
    for (const QString &step : change.split(u',')) {
        if (step == u"type") {
            QTest::keyClicks(m_editor->Memo1, u"x"_qs);
        } else if (step == u"undo") {
            QTest::keyClick(m_editor->Memo1, Qt::Key_Z, Qt::ControlModifier);
        } else if (step == u"redo") {
            QTest::keyClick(m_editor->Memo1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        } else if (step == u"backspace") {
            QTest::keyClick(m_editor->Memo1, Qt::Key_Backspace);
        } else if (step == u"cut") {
            QTest::keyClick(m_editor->Memo1, Qt::Key_Right, Qt::ShiftModifier);
            m_editor->mnuCut->trigger();
        } else if (step == u"selall") {
            m_editor->mnuSelAll->trigger();
        }
    }
    QCOMPARE(this->text(), text);
    QVERIFY(modified());
    QVERIFY(m_editor->modified());
    // Each of the three asks before the change is dropped.
    QCOMPARE(run(m_editor->mnuNew, {u"question:cancel"_qs}), QStringList{u"question"_qs});
    QCOMPARE(run(m_editor->mnuOpen, {u"question:cancel"_qs}), QStringList{u"question"_qs});
    QCOMPARE(run(m_editor->mnuExit, {u"question:cancel"_qs}), QStringList{u"question"_qs});
    QVERIFY(m_editor->isVisible());
    // Written, the text is unmodified again; an undo after that is a change once more.
    QCOMPARE(run(m_editor->mnuSave, {}), QStringList{});
    QVERIFY(!modified());
    QCOMPARE(readBytes(path(u"a.txt"_qs)), fileBytes(text));
    // New clears it, and so does a load.
    QCOMPARE(run(m_editor->mnuNew, {}), QStringList{});
    QVERIFY(!modified());
    QCOMPARE(this->text(), QString());
    QCOMPARE(run(m_editor->mnuOpen, {u"open:b.txt"_qs}), QStringList{u"open"_qs});
    QVERIFY(!modified());
    QCOMPARE(this->text(), kB);
}

void TstEditor::undoAndRedo_data()
{
    QTest::addColumn<int>("key");  // none: the menu item
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("the menu item") << 0 << 0;
}

// 元に戻す and やり直し follow what the text can undo and redo; Ctrl+Z undoes, Ctrl+Y redoes.
void TstEditor::undoAndRedo()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    m_editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    QVERIFY(!m_editor->mnuUndo->isEnabled());
    QVERIFY(!m_editor->mnuRedo->isEnabled());
    QTest::keyClicks(m_editor->Memo1, u"ab"_qs);
    QVERIFY(m_editor->mnuUndo->isEnabled());
    QTest::keyClick(m_editor->Memo1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(text(), QString());
    QVERIFY(!m_editor->mnuUndo->isEnabled());
    QVERIFY(m_editor->mnuRedo->isEnabled());
    if (key == 0)
        m_editor->mnuRedo->trigger();
    else
        QTest::keyClick(m_editor->Memo1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(text(), u"ab"_qs);
    QVERIFY(!m_editor->mnuRedo->isEnabled());
    m_editor->mnuUndo->trigger();
    QCOMPARE(text(), QString());
    // Undone to the empty text, it is still a change of the user's.
    QVERIFY(modified());
}

void TstEditor::clipboardCommands()
{
    QTest::keyClicks(m_editor->Memo1, u"abc"_qs);
    m_editor->Memo1->document()->setModified(false);
    m_editor->mnuSelAll->trigger();
    QCOMPARE(m_editor->Memo1->textCursor().selectedText(), u"abc"_qs);
    QTest::mouseClick(m_editor->SpeedButton7, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), u"abc"_qs);
    QVERIFY(!modified());
    m_editor->mnuCut->trigger();
    QCOMPARE(text(), QString());
    QVERIFY(modified());
    QTest::mouseClick(m_editor->SpeedButton8, Qt::LeftButton);
    QTest::mouseClick(m_editor->SpeedButton8, Qt::LeftButton);
    QCOMPARE(text(), u"abcabc"_qs);
    m_editor->mnuSelAll->trigger();
    QApplication::clipboard()->clear();
    QTest::mouseClick(m_editor->SpeedButton6, Qt::LeftButton);
    QCOMPARE(QApplication::clipboard()->text(), u"abcabc"_qs);
    m_editor->mnuPaste->trigger();
    m_editor->mnuCopy->trigger();
    QCOMPARE(text(), u"abcabc"_qs);
}

// A clipboard entry without any data (what X hands out when nobody owns the clipboard)
// must not reach the edit, which would crash on it.
void TstEditor::pasteOfAnEmptyClipboard()
{
    QTest::keyClicks(m_editor->Memo1, u"abc"_qs);
    QApplication::clipboard()->setMimeData(new QMimeData);
    // On X11 the middle button pastes the selection, which an earlier test may have filled.
    if (QApplication::clipboard()->supportsSelection())
        QApplication::clipboard()->setMimeData(new QMimeData, QClipboard::Selection);
    m_editor->mnuPaste->trigger();
    QTest::mouseClick(m_editor->SpeedButton8, Qt::LeftButton);
    QTest::keyClick(m_editor->Memo1, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(m_editor->Memo1, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::mouseClick(m_editor->Memo1->viewport(), Qt::MiddleButton);
    QCOMPARE(text(), u"abc"_qs);
    // Text on the clipboard still comes in by the keyboard.
    QApplication::clipboard()->setText(u"字"_qs);
    QTest::keyClick(m_editor->Memo1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(text(), u"abc字"_qs);
}

void TstEditor::showModalUntilClosed()
{
    m_editor->hide();
    QTest::keyClicks(m_editor->Memo1, u"x"_qs);
    // The editor is itself the first modal window: Exit there, cancelled, then Exit again.
    QStringList seen, texts;
    bool openAfterCancel = false;
    ModalAnswers answers({
        [&](QWidget *w) -> QString {
            if (w != m_editor.get()) {
                w->close();
                return u"expected the editor, met "_qs + describe(w);
            }
            m_editor->mnuExit->trigger();
            openAfterCancel = m_editor->isVisible();
            m_editor->mnuExit->trigger();
            return QString();
        },
        answer(m_dir->path(), u"question:cancel"_qs, &seen, &texts),
        answer(m_dir->path(), u"question:no"_qs, &seen, &texts),
    });
    QCOMPARE(m_editor->ShowModal(), 2);
    QVERIFY2(answers.finished(), qPrintable(answers.problems()));
    QVERIFY(openAfterCancel);
    QVERIFY(!m_editor->isVisible());
    QCOMPARE(seen, (QStringList{u"question"_qs, u"question"_qs}));
    // Shown again: the text is still there and still modified.
    bool shownAgain = false;
    ModalAnswers again({[&](QWidget *w) {
        shownAgain = w == m_editor.get() && w->isVisible();
        w->hide();
        return QString();
    }});
    m_editor->ShowModal();
    QVERIFY2(again.finished(), qPrintable(again.problems()));
    QVERIFY(shownAgain);
    QCOMPARE(text(), u"x"_qs);
    QVERIFY(modified());
}

void TstEditor::aboutBox()
{
    TAboutBox *box = m_editor->AboutBox.get();
    QCOMPARE(box->windowTitle(), u"バージョン情報"_qs);
    // Drawn at 120 pixels per inch, shown at 96: the client area 505 x 361 there.
    QCOMPARE(box->size(), QSize(404, 289));
    QCOMPARE(box->minimumSize(), box->maximumSize());
    QCOMPARE(box->font().pixelSize(), 13);
    QCOMPARE(box->Panel1->geometry(), QRect(10, 10, 381, 219));
    struct Expected { QLabel *label; QRect area; QString text; };
    const Expected labels[] = {
        {box->ProductName, {119, 22, 217, 17}, u"最小機能だけのエディタ(Tav)"_qs},
        {box->Version, {119, 54, 83, 17}, u"Version 0.01"_qs},
        {box->Comments, {18, 117, 341, 88},
         u"　ほんのおまけのエディタです。検索や置換などの機能などを期待したり、MDIではないのかなどと不満を言うことは、"
         "かたくお断りします。使い方は、Windowsに付属のメモ帳を参考にして下さい。"_qs},
    };
    for (const Expected &e : labels) {
        QCOMPARE(e.label->parentWidget(), box->Panel1);
        QCOMPARE(e.label->geometry(), e.area);
        QCOMPARE(e.label->text(), e.text);
    }
    QVERIFY(box->Comments->wordWrap());
    QCOMPARE(box->ProgramIcon->geometry(), QRect(10, 10, 88, 78));
    QVERIFY(box->ProgramIcon->hasScaledContents());
    QVERIFY(!box->ProgramIcon->pixmap().isNull());
    QCOMPARE(box->OKButton->geometry(), QRect(150, 241, 104, 37));
    QCOMPARE(box->OKButton->text(), u"OK"_qs);
    QVERIFY(box->OKButton->isDefault());

    // From the editor: Enter closes it with OK; the close box closes it too.
    QCOMPARE(run(m_editor->mnuAbout, {u"about"_qs}), QStringList{u"about"_qs});
    QVERIFY(!box->isVisible());
    QCOMPARE(box->result(), int(QDialog::Accepted));
    QWidget *focused = nullptr;
    ModalAnswers closeBox({[&](QWidget *w) {
        focused = w->focusWidget();
        w->close();
        return w == box ? QString() : u"expected the about box, met "_qs + describe(w);
    }});
    QCOMPARE(box->ShowModal(), 2);
    QVERIFY2(closeBox.finished(), qPrintable(closeBox.problems()));
    QCOMPARE(focused, box->OKButton);
    // Esc leaves it open; Enter then closes it with OK.
    bool leftOpen = false;
    ModalAnswers escThenEnter({[&](QWidget *w) {
        QTest::keyClick(box->OKButton, Qt::Key_Escape);
        leftOpen = box->isVisible();
        QTest::keyClick(box->OKButton, Qt::Key_Return);
        return w == box ? QString() : u"expected the about box, met "_qs + describe(w);
    }});
    QCOMPARE(box->ShowModal(), 1);
    QVERIFY2(escThenEnter.finished(), qPrintable(escThenEnter.problems()));
    QVERIFY(leftOpen);
    ModalAnswers clickOk({[&](QWidget *w) {
        QTest::mouseClick(box->OKButton, Qt::LeftButton);
        return w == box ? QString() : u"expected the about box, met "_qs + describe(w);
    }});
    QCOMPARE(box->ShowModal(), 1);
    QVERIFY2(clickOk.finished(), qPrintable(clickOk.problems()));
}

// 読みを付ける fills every empty reading in one step, which one undo takes back whole, and
// names those to check and those it could not read.
void TstEditor::fillReadings()
{
    if (!Morphology().isAvailable())
        QSKIP("MeCab's dictionary is not installed (Debian package mecab-ipadic-utf8; scripts/setup.sh installs it)");
    const QString before = u"「：学校」へ行く。\n\n「やま：山」に「：登」る。\n「：東」京\n「：今日」は晴れ。"_qs;
    m_editor->Memo1->setPlainText(before);
    m_editor->Memo1->document()->setModified(false);
    // The shortcut works where the editor is the active window.
    m_editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    QTest::keyClick(m_editor->Memo1, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(text(), u"「がっこう：学校」へ行く。\n\n「やま：山」に「のぼ：登」る。\n「：東」京\n「きょう：今日」は晴れ。"_qs);
    QVERIFY(modified());
    QCOMPARE(m_editor->statusBar()->currentMessage(),
             u"読みを 3 つ付けました。確かめてほしい読み 1 つ: 今日 きょう（5行目）。辞書で読めない答え: 東（4行目）"_qs);
    QVERIFY(!m_editor->statusBar()->isHidden());
    // Undone, the readings are no longer there to speak of.
    QTest::keyClick(m_editor->Memo1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(text(), before);
    QCOMPARE(m_editor->statusBar()->currentMessage(), QString());
    QVERIFY(m_editor->statusBar()->isHidden());
    // Nothing left to fill.
    m_editor->Memo1->setPlainText(u"「がっこう：学校」"_qs);
    m_editor->mnuFillReadings->trigger();
    QCOMPARE(m_editor->statusBar()->currentMessage(), u"読みのない答えはありません"_qs);
    QCOMPARE(text(), u"「がっこう：学校」"_qs);
}

void TstEditor::makeQuestion_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("status");
    QTest::newRow("a word") << u"学校へ行く。"_qs << u"学校"_qs << u"（がっこう：学校）へ行く。"_qs
                            << u"（がっこう：学校） にしました"_qs;
    QTest::newRow("okurigana left outside") << u"山に登る。"_qs << u"登る"_qs << u"山に「のぼ：登」る。"_qs
                                            << u"「のぼ：登」 にしました"_qs;
    QTest::newRow("kana only") << u"やまにのぼる。"_qs << u"やま"_qs << u"やまにのぼる。"_qs
                               << u"「やま」は問題にできません（漢字の言葉を、括弧の外で選んでください）"_qs;
    QTest::newRow("over two lines") << u"山\n登る"_qs << u"山\n登"_qs << u"山\n登る"_qs
                                    << u"問題にする言葉を一行の中で選んでください"_qs;
}

void TstEditor::makeQuestion()
{
    if (!Morphology().isAvailable())
        QSKIP("MeCab's dictionary is not installed (Debian package mecab-ipadic-utf8; scripts/setup.sh installs it)");
    QFETCH(QString, line);
    QFETCH(QString, selected);
    QFETCH(QString, result);
    QFETCH(QString, status);
    m_editor->Memo1->setPlainText(u"一行目\n"_qs + line);
    QTextCursor cursor(m_editor->Memo1->document());
    const int start = int(text().indexOf(selected, 4));
    cursor.setPosition(start);
    cursor.setPosition(start + int(selected.size()), QTextCursor::KeepAnchor);
    m_editor->Memo1->setTextCursor(cursor);
    m_editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    QTest::keyClick(m_editor->Memo1, Qt::Key_M, Qt::ControlModifier);
    QCOMPARE(text(), u"一行目\n"_qs + result);
    QCOMPARE(m_editor->statusBar()->currentMessage(), status);
    if (result != line) {
        QTest::keyClick(m_editor->Memo1, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(text(), u"一行目\n"_qs + line);
    }
}

// 読みの問題にする (Ctrl+Shift+M) makes the same box as 問題にする, asking for the reading of the
// word, and takes one undo step.
void TstEditor::makeReadingQuestion()
{
    if (!Morphology().isAvailable())
        QSKIP("MeCab's dictionary is not installed (Debian package mecab-ipadic-utf8; scripts/setup.sh installs it)");
    const QString line = u"山に登る。"_qs;
    m_editor->Memo1->setPlainText(line);
    QTextCursor cursor(m_editor->Memo1->document());
    cursor.setPosition(2);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    m_editor->Memo1->setTextCursor(cursor);
    m_editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    QTest::keyClick(m_editor->Memo1, Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(text(), u"山に「のぼ＝登」る。"_qs);
    QCOMPARE(m_editor->statusBar()->currentMessage(), u"「のぼ＝登」 にしました"_qs);
    QTest::keyClick(m_editor->Memo1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(text(), line);
}

// Without the dictionary both commands name the package and leave the text alone. MeCab finds
// its dictionary where MECABRC says.
void TstEditor::withoutTheDictionary()
{
    const QString rc = path(u"mecabrc"_qs);
    QVERIFY(writeBytes(rc, "dicdir = " + QFile::encodeName(path(u"none"_qs)) + "\n"));
    const QByteArray old = qgetenv("MECABRC");
    const bool had = qEnvironmentVariableIsSet("MECABRC");
    qputenv("MECABRC", QFile::encodeName(rc));
    const QString before = u"「：学校」へ行く。"_qs;
    m_editor->Memo1->setPlainText(before);
    m_editor->Memo1->selectAll();
    for (QAction *command : {m_editor->mnuFillReadings, m_editor->mnuMakeQuestion}) {
        m_editor->statusBar()->clearMessage();
        command->trigger();
        QCOMPARE(text(), before);
        // The folder named, and the rc that names it: the package is there.
        const QString said = m_editor->statusBar()->currentMessage();
        QVERIFY2(said.contains(path(u"none"_qs)) && said.contains(rc) && !said.contains(u"apt install"_qs), qPrintable(said));
    }
    if (had)
        qputenv("MECABRC", old);
    else
        qunsetenv("MECABRC");
    // Found once it is there.
    if (Morphology().isAvailable()) {
        m_editor->mnuFillReadings->trigger();
        QCOMPARE(text(), u"「がっこう：学校」へ行く。"_qs);
    }
}

QTEST_MAIN(TstEditor)
#include "tst_editor.moc"

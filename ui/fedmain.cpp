#include "ui/fedmain.h"

#include "core/failure.h"
#include "core/files.h"
#include "core/questionfile.h"
#include "core/kanjigrades.h"
#include "core/morphology.h"
#include "core/sjis.h"
#include "sheet/counters.h"
#include "ui/errorhandler.h"
#include "ui/faboutbx.h"
#include "ui/icons.h"
#include "ui/windowhelpers.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QRegularExpression>
#include <QFileInfo>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace pelimo {

using Fedmain::kNewFile;

namespace {

// Windows' "*.*" matches every name; the text before the pattern is what the user sees.
const QStringList kFileFilters = {
    QStringLiteral("テキストファイル(*.txt) (*.txt)"),
    QStringLiteral("すべてのファイル(*.*) (*)"),
};

// The lines of a file: CR LF, a lone CR and a lone LF each end a line; a break at the very
// end leaves an empty last line, so that writing the lines back restores it.
QList<QByteArray> splitLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    files::forEachLine(bytes, files::LineEnds::Any, [&](const files::Line &line) { lines.append(line.text.toByteArray()); });
    return lines;
}

QStringList blockTexts(const QPlainTextEdit *edit)
{
    QStringList lines;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

// Qt 6.4 crashes when the edit pastes a clipboard entry without any data in it, which is
// what an X clipboard that nobody owns hands out; such a paste is dropped.
bool hasPasteData(QClipboard::Mode mode)
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(mode);
    return data && !data->formats().isEmpty();
}

// A picture button for a menu command: it triggers the command, shows its hint and follows its
// enabled state, so that each command has one connection.
QToolButton *makePictureButton(QWidget *panel, const char *name, int left, int width, QAction *command,
                               const QString &hint, const QString &picture)
{
    command->setToolTip(hint);
    const QRect place = atScreenDpi(QRect(left, 5, width, 30), kEditorDesignDpi);
    auto *button = makeButton<QToolButton>(panel, QString(), place, QString::fromLatin1(name));
    button->setDefaultAction(command);
    // Its hint is what a screen reader says, in full-width kana where it is written in half-width.
    button->setAccessibleName(hint.normalized(QString::NormalizationForm_KC));
    // The picture is the button's alone: a menu widens every item for a command with an icon,
    // hidden in the menu or not. The button takes its picture again after it has followed a
    // change of the command.
    const QIcon icon = uiIcon(u"editor/"_qs + picture);
    auto showPicture = [button, icon] { button->setIcon(icon); };
    showPicture();
    QObject::connect(command, &QAction::changed, button, showPicture);
    button->setIconSize(QSize(16, 16));
    // Picture buttons never take the focus away from the text.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TTavMain::TTavMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(u"TavMain"_qs);
    // Drawn at 120 pixels per inch: 468 x 346 with its frame there, less the frame of the main
    // window's design (8 x 34) here.
    resize(atScreenDpi(468, kEditorDesignDpi) - 8, atScreenDpi(346, kEditorDesignDpi) - 34);
    setFont(faceFont(u"System"_qs, atScreenDpi(16, kEditorDesignDpi)));

    createMenus();
    createClient();

    OpenDialog1 = makeFileDialog(this, u"OpenDialog1"_qs, QFileDialog::AcceptOpen, kFileFilters);
    SaveDialog1 = makeFileDialog(this, u"SaveDialog1"_qs, QFileDialog::AcceptSave, kFileFilters);
    SaveDialog1->setDefaultSuffix(u"txt"_qs);
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);

    connectCommands();

    AboutBox = std::make_unique<TAboutBox>();

    guarded([this] { FormCreate(this); });
}

// The menu bar and its commands.
void TTavMain::createMenus()
{
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(u"MainMenu1"_qs);
    auto addItem = [](QMenu *menu, const char *name, const QString &caption) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    KF1 = MainMenu1->addMenu(u"ﾌｧｲﾙ(&F)"_qs);
    KF1->setObjectName(u"KF1"_qs);
    mnuNew = addItem(KF1, "mnuNew", u"新規作成(&N)"_qs);
    mnuOpen = addItem(KF1, "mnuOpen", u"開く(&O)"_qs);
    mnuSave = addItem(KF1, "mnuSave", u"上書き保存(&S)"_qs);
    mnuSaveAs = addItem(KF1, "mnuSaveAs", u"名前を付けて保存(&A)"_qs);
    N1 = KF1->addSeparator();
    N1->setObjectName(u"N1"_qs);
    mnuExit = addItem(KF1, "mnuExit", u"終了(&X)"_qs);
    KE1 = MainMenu1->addMenu(u"編集(&E)"_qs);
    KE1->setObjectName(u"KE1"_qs);
    mnuCut = addItem(KE1, "mnuCut", u"切り取り(&T)"_qs);
    mnuCut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    mnuCopy = addItem(KE1, "mnuCopy", u"コピー(&C)"_qs);
    mnuCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    mnuPaste = addItem(KE1, "mnuPaste", u"貼り付け(&P)"_qs);
    mnuPaste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    mnuSelAll = addItem(KE1, "mnuSelAll", u"すべてを選択"_qs);
    // The edit's own undo and redo, offered in the menu; Ctrl+Y as well as Qt's Ctrl+Shift+Z.
    N3 = KE1->addSeparator();
    N3->setObjectName(u"N3"_qs);
    mnuUndo = addItem(KE1, "mnuUndo", u"元に戻す(&U)"_qs);
    mnuUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    mnuRedo = addItem(KE1, "mnuRedo", u"やり直し(&Y)"_qs);
    mnuRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    addDictionaryCommands();
    H1 = MainMenu1->addMenu(u"ﾍﾙﾌﾟ(&H)"_qs);
    H1->setObjectName(u"H1"_qs);
    mnuAbout = addItem(H1, "mnuAbout", u"ﾊﾞｰｼﾞｮﾝ情報(&A)"_qs);
}

// The panel of picture buttons above the edit that holds the text.
void TTavMain::createClient()
{
    auto *client = new QWidget(this);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QFrame(client);
    Panel1->setObjectName(u"Panel1"_qs);
    Panel1->setFixedHeight(atScreenDpi(40, kEditorDesignDpi));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    SpeedButton1 = makePictureButton(Panel1, "SpeedButton1", 5, 30, mnuNew, u"新規作成"_qs, u"new"_qs);
    SpeedButton2 = makePictureButton(Panel1, "SpeedButton2", 39, 31, mnuOpen, u"開く"_qs, u"open"_qs);
    SpeedButton3 = makePictureButton(Panel1, "SpeedButton3", 73, 31, mnuSave, u"上書き保存"_qs, u"save"_qs);
    SpeedButton6 = makePictureButton(Panel1, "SpeedButton6", 108, 30, mnuCut, u"切り取り"_qs, u"cut"_qs);
    SpeedButton7 = makePictureButton(Panel1, "SpeedButton7", 142, 30, mnuCopy, u"コピー"_qs, u"copy"_qs);
    SpeedButton8 = makePictureButton(Panel1, "SpeedButton8", 176, 31, mnuPaste, u"貼り付け"_qs, u"paste"_qs);
    SpeedButton4 = makePictureButton(Panel1, "SpeedButton4", 210, 31, mnuAbout, u"ﾍﾙﾌﾟ"_qs, u"help"_qs);
    SpeedButton5 = makePictureButton(Panel1, "SpeedButton5", 244, 31, mnuExit, u"終了"_qs, u"exit"_qs);
    layout->addWidget(Panel1);

    Memo1 = new QPlainTextEdit(client);
    Memo1->setObjectName(u"Memo1"_qs);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1);
    Memo1->installEventFilter(this);
    Memo1->viewport()->installEventFilter(this);
    // The document counts an undo back to the saved text as no change; here every change by
    // the user is one, undo included, and only a load, a write or New clears the flag.
    connect(Memo1->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_replacingText)
            setModified(true);
    });
    setCentralWidget(client);
    Memo1->setFocus();
    Memo1->setAccessibleName(u"問題ファイルの文"_qs);

    // The status line takes no room from the text while it has nothing to say; what a command
    // said goes with the next change of the text, an undo included.
    QStatusBar *status = statusBar();
    status->hide();
    connect(status, &QStatusBar::messageChanged, status, [status](const QString &message) {
        status->setVisible(!message.isEmpty());
    });
    connect(Memo1->document(), &QTextDocument::contentsChanged, status, &QStatusBar::clearMessage);
    mnuUndo->setEnabled(false);
    mnuRedo->setEnabled(false);
    connect(Memo1, &QPlainTextEdit::undoAvailable, mnuUndo, &QAction::setEnabled);
    connect(Memo1, &QPlainTextEdit::redoAvailable, mnuRedo, &QAction::setEnabled);
}

void TTavMain::connectCommands()
{
    // The picture buttons trigger these same actions.
    connect(mnuNew, &QAction::triggered, this, guard(this, &TTavMain::mnuNewClick));
    connect(mnuOpen, &QAction::triggered, this, guard(this, &TTavMain::mnuOpenClick));
    connect(mnuSave, &QAction::triggered, this, guard(this, &TTavMain::mnuSaveClick));
    connect(mnuSaveAs, &QAction::triggered, this, guard(this, &TTavMain::mnuSaveAsClick));
    connect(mnuExit, &QAction::triggered, this, guard(this, &TTavMain::mnuExitClick));
    connect(mnuCut, &QAction::triggered, this, guard(this, &TTavMain::mnuCutClick));
    connect(mnuCopy, &QAction::triggered, this, guard(this, &TTavMain::mnuCopyClick));
    connect(mnuPaste, &QAction::triggered, this, guard(this, &TTavMain::mnuPasteClick));
    connect(mnuSelAll, &QAction::triggered, this, guard(this, &TTavMain::mnuSelAllClick));
    connect(mnuUndo, &QAction::triggered, Memo1, &QPlainTextEdit::undo);
    connect(mnuRedo, &QAction::triggered, Memo1, &QPlainTextEdit::redo);
    connect(mnuAbout, &QAction::triggered, this, guard(this, &TTavMain::mnuAboutClick));
}

TTavMain::~TTavMain() = default;

void TTavMain::FormCreate(QObject *)
{
    EditorFileName = kNewFile;
    showFileName();
    setModified(false);
}

int TTavMain::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    centreOnScreen(this);
    show();
    raise();
    activateWindow();
    Memo1->setFocus();
    QEventLoop loop;
    m_modalLoop = &loop;
    loop.exec(QEventLoop::DialogExec);
    m_modalLoop = nullptr;
    return 2;
}

void TTavMain::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    if (m_modalLoop && !event->spontaneous())
        m_modalLoop->quit();
}

bool TTavMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool selection = key->key() == Qt::Key_Insert && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
        if ((key->matches(QKeySequence::Paste) || selection)
            && !hasPasteData(selection ? QClipboard::Selection : QClipboard::Clipboard))
            return true;
    } else if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonRelease
               && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton
               && !hasPasteData(QClipboard::Selection)) {
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TTavMain::closeEvent(QCloseEvent *event)
{
    // A failure in the close query (a save after Yes) keeps the window open.
    bool canClose = false;
    guarded([&] {
        bool allowed = true;
        FormCloseQuery(this, allowed);
        canClose = allowed;
    });
    event->setAccepted(canClose);
}

bool TTavMain::modified() const
{
    return Memo1->document()->isModified();
}

void TTavMain::setModified(bool on)
{
    Memo1->document()->setModified(on);
}

void TTavMain::replaceText(const QString &text)
{
    const QScopedValueRollback<bool> quiet(m_replacingText, true);
    Memo1->setPlainText(text);
}

void TTavMain::showFileName()
{
    setWindowTitle(u"Tav - "_qs + nameOf(EditorFileName));
}

TTavMain::Answer TTavMain::askSave()
{
    QMessageBox box(QMessageBox::Warning, u"警告"_qs,
                    u"ファイルが変更されています\r\nセーブしますか？"_qs,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.setObjectName(u"TavSaveQuestion"_qs);
    box.button(QMessageBox::Yes)->setText(u"はい(&Y)"_qs);
    box.button(QMessageBox::No)->setText(u"いいえ(&N)"_qs);
    box.button(QMessageBox::Cancel)->setText(u"キャンセル"_qs);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    // On the screen's centre, not over the editor, which may be hidden when the program ends.
    centreOnScreen(&box);
    box.exec();
    const QAbstractButton *clicked = box.clickedButton();
    if (clicked == box.button(QMessageBox::Yes))
        return Answer::Yes;
    if (clicked == box.button(QMessageBox::No))
        return Answer::No;
    return Answer::Cancel;
}

bool TTavMain::saveBeforeDropping(QObject *Sender)
{
    if (!modified())
        return true;
    switch (askSave()) {
    case Answer::Cancel:
        return false;
    case Answer::No:
        return true;
    case Answer::Yes:
        break;
    }
    // A failed write throws and so ends the caller. A cancelled save dialog leaves the text
    // unsaved as well; going on would throw away a text the user has just asked to keep.
    mnuSaveClick(Sender);
    return !modified();
}

void TTavMain::mnuNewClick(QObject *Sender)
{
    if (!saveBeforeDropping(Sender))
        return;
    EditorFileName = kNewFile;
    showFileName();
    replaceText(QString());
    setModified(false);
}

QString TTavMain::runFileDialog(QFileDialog *dialog, QString &lastChoice)
{
    // The dialog offers the name chosen last time, as it keeps the filter and the folder.
    if (!lastChoice.isEmpty())
        dialog->selectFile(lastChoice);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    const QStringList files = dialog->selectedFiles();
    if (files.isEmpty())
        return {};
    lastChoice = QFileInfo(files.first()).absoluteFilePath();
    return lastChoice;
}

void TTavMain::mnuOpenClick(QObject *Sender)
{
    if (!saveBeforeDropping(Sender))
        return;
    const QString path = runFileDialog(OpenDialog1, m_lastOpened);
    if (path.isEmpty())
        return;
    // Reading comes first, so a failure leaves name, flag, text and caption as they were.
    // A UTF-8 or UTF-16 file is told apart, and a UTF-8 file with a Shift_JIS line refused, as
    // the main window and pelimo-sheet do.
    const QByteArray bytes = files::readUserFile(path);
    const sjis::Encoding encoding = sjis::detectEncoding(bytes);
    const bool unicode = encoding != sjis::Encoding::ShiftJis;
    QList<QByteArray> fileLines;
    QStringList lines;
    if (unicode) {
        lines = unicodeFileText(bytes, encoding, path).split(QRegularExpression(u"\r\n|\r|\n"_qs));
    } else {
        refuseMixedLines(bytes, path);
        fileLines = splitLines(bytes);
        lines.reserve(fileLines.size());
        for (const QByteArray &line : fileLines)
            lines.append(sjis::toUnicode(line));
    }
    EditorFileName = path;
    replaceText(lines.join(u'\n'));
    showFileName();
    setModified(false);

    if (unicode) {
        // The editor writes Shift_JIS only: the user hears so before a save changes the file.
        QString text = QStringLiteral("ファイル \"%1\" は %2 で書かれています。保存すると Shift_JIS で書き込みます。")
                           .arg(path, sjis::encodingName(encoding));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const qsizetype bad = sjis::fromUnicode(lines[i]).firstUnencodable;
            if (bad < 0)
                continue;
            text += QStringLiteral("%1 行目の文字%2 は Shift_JIS にないため、保存する前に消すか書き換えて下さい。")
                        .arg(i + 1)
                        .arg(sjis::describeCharacter(lines[i], bad));
            break;
        }
        QMessageBox box(QMessageBox::Information, u"確認"_qs, text, QMessageBox::Ok, this);
        box.setObjectName(u"TavUtf8Notice"_qs);
        box.exec();
        return;
    }

    // The edit holds Unicode; bytes that do not come back the same when written (not valid
    // Shift_JIS, or a second code of the same character) would be changed by a save.
    const QStringList shown = blockTexts(Memo1);
    for (qsizetype i = 0; i < fileLines.size(); ++i) {
        const sjis::Encoded back = sjis::fromUnicode(i < shown.size() ? shown[i] : QString());
        if (back.firstUnencodable < 0 && back.bytes == fileLines[i])
            continue;
        QMessageBox box(QMessageBox::Warning, u"警告"_qs,
                        QStringLiteral("ファイル \"%1\" の %2 行目に、読み込んだとおりには書き戻せないバイト"
                                       "（Shift_JIS として正しくないバイト、または同じ文字の別の符号）があります。"
                                       "このまま保存すると、そのバイトはファイルの元の内容とは変わります。")
                            .arg(path)
                            .arg(i + 1),
                        QMessageBox::Ok, this);
        box.setObjectName(u"TavEncodingWarning"_qs);
        box.exec();
        break;
    }
}

void TTavMain::mnuSaveClick(QObject *Sender)
{
    if (!modified())
        return;
    if (EditorFileName == kNewFile) {
        mnuSaveAsClick(Sender);
        return;
    }
    writeText(EditorFileName);
}

void TTavMain::mnuSaveAsClick(QObject *)
{
    const QString path = runFileDialog(SaveDialog1, m_lastSaved);
    if (path.isEmpty())
        return;
    // The user asked for this file, so it is written even when the text is unchanged; a
    // failed write leaves the text with the name it had.
    const QString previous = EditorFileName;
    EditorFileName = path;
    try {
        writeText(path);
    } catch (...) {
        EditorFileName = previous;
        throw;
    }
    showFileName();
}

void TTavMain::writeText(const QString &path)
{
    const QStringList lines = blockTexts(Memo1);
    QList<QByteArray> encoded;
    encoded.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        sjis::Encoded line = sjis::fromUnicode(lines[i]);
        if (line.firstUnencodable >= 0) {
            // Writing a '?' in its place would change the file without a word.
            throw Failure(QStringLiteral("%1 行目の文字%2 は Shift_JIS のファイルに書けないため、"
                                         "保存しませんでした。この文字を消すか書き換えてから保存して下さい")
                              .arg(i + 1)
                              .arg(sjis::describeCharacter(lines[i], line.firstUnencodable)));
        }
        encoded.append(std::move(line.bytes));
    }
    const QByteArray bytes = encoded.join("\r\n");

    auto fail = [&](const QString &cause) {
        throw Failure(QStringLiteral("ファイル \"%1\" を作成できません。%2").arg(path, cause));
    };
    // A FIFO or a device (or a link to one) would be replaced by a regular file.
    files::checkWriteTarget(path);
    try {
        files::writeAtomically(path, bytes);
    } catch (const files::WriteError &e) {
        fail(e.cause);
    }
    setModified(false);
}

void TTavMain::mnuExitClick(QObject *)
{
    close();
}

void TTavMain::FormCloseQuery(QObject *Sender, bool &CanClose)
{
    if (!saveBeforeDropping(Sender))
        CanClose = false;
}

void TTavMain::mnuCutClick(QObject *)
{
    Memo1->cut();
}

void TTavMain::mnuCopyClick(QObject *)
{
    Memo1->copy();
}

void TTavMain::mnuPasteClick(QObject *)
{
    if (hasPasteData(QClipboard::Clipboard))
        Memo1->paste();
}

void TTavMain::mnuSelAllClick(QObject *)
{
    Memo1->selectAll();
}

void TTavMain::mnuAboutClick(QObject *)
{
    QApplication::beep();
    AboutBox->ShowModal();
}

} // namespace pelimo

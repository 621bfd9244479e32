#include "ui/fmain.h"

#include "core/failure.h"
#include "core/files.h"
#include "core/paintercanvas.h"
#include "core/printnumber.h"
#include "core/questionfile.h"
#include "core/settings.h"
#include "core/sheetdefaults.h"
#include "core/shuffle.h"
#include "output/printer.h"
#include "output/printersink.h"
#include "sheet/sheetbatch.h"
#include "sheet/markup.h"
#include "sheet/largeprint.h"
#include "sheet/markupcheck.h"
#include "sheet/sheetlayout.h"
#include "sheet/practice.h"
#include "ui/chmhelp.h"
#include "ui/classsetdialog.h"
#include "ui/errorhandler.h"
#include "ui/fedmain.h"
#include "ui/ffntdlg.h"
#include "ui/icons.h"
#include "ui/previewsink.h"
#include "ui/printsetupdialog.h"
#include "ui/sheetwindow.h"
#include "ui/spokennames.h"
#include "ui/windowhelpers.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

namespace pelimo {

TForm1::TForm1(Session &session, Printer &printer, const ChmHelp::Launcher &help, QWidget *parent)
    : QWidget(parent, Qt::Window), m_session(session), m_printer(printer), m_help(help)
{
    setWindowTitle(u"Pelimo Ver.1.65"_qs);
    setWindowIcon(uiIcon(u"pelimo"_qs));
    // The controls keep their places; a larger or maximised window only grows around them.
    setMinimumSize(610, 384);
    resize(610, 384);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Button));
    setPalette(pal);
    setAutoFillBackground(true);
    setFont(faceFont(u"System"_qs, 13));

    createControls();

    // F1 opens the same help as the help button.
    auto *helpKey = new QShortcut(QKeySequence::HelpContents, this);
    connect(helpKey, &QShortcut::activated, this, guard(this, &TForm1::BitBtn1Click));
    // The preview's menu from the keyboard, as every menu of a widget opens.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto *menuKey = new QShortcut(keys, this);
        connect(menuKey, &QShortcut::activated, this, [this] { popUpPreviewMenu(); });
    }

    guarded([this] { FormCreate(this); });
    // Top-level windows of their own, as they always were: owned here, not parented.
    FontDlg = std::make_unique<TFontDlg>(m_session);
    TavMain = std::make_unique<TTavMain>();

    centreOnScreen(this);
}

TForm1::~TForm1()
{
    guarded([this] { FormDestroy(this); });
    // The editor and its about box go before the dialog, as the program always ended.
    TavMain.reset();
    FontDlg.reset();
}

void TForm1::createControls()
{
    // Created first, so that they lie under the preview area.
    createPreview();

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(u"PageControl1"_qs);
    PageControl1->setGeometry(480, 8, 125, 369);
    PageControl1->setFocusPolicy(Qt::NoFocus);
    PageControl1->tabBar()->setFocusPolicy(Qt::NoFocus);

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(u"TabSheet1"_qs);
    TabSheet1->setFont(faceFont(u"System"_qs, 13));
    PageControl1->addTab(TabSheet1, u"メイン"_qs);
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(u"TabSheet2"_qs);
    PageControl1->addTab(TabSheet2, u" 設定"_qs);
    PageControl1->setCurrentIndex(0);

    createMainPage();
    createSettingsPage();
    // Enter clicks the focused button as Space does; Qt does so by itself in dialogs only.
    for (QPushButton *button : {Button2, Button1, BtnPreview, btnPrint, BitBtn1, BitBtn2, QEdit, btnSetPrn})
        button->setAutoDefault(true);
    nameForScreenReaders();

    // Created once, so that each showing starts from the file and filter chosen last.
    // A typed name of a missing file is accepted; the read then reports it. "(*.*)" stays in
    // the caption as users know it; the pattern that lists every file is "*".
    OpenDialog1 = makeFileDialog(this, u"OpenDialog1"_qs, QFileDialog::AcceptOpen,
                                 {u"ﾃｷｽﾄ形式(*.txt) (*.txt)"_qs, u"すべてのﾌｧｲﾙ(*.*) (*)"_qs});
    OpenDialog1->selectNameFilter(u"ﾃｷｽﾄ形式(*.txt) (*.txt)"_qs);
    OpenDialog1->setDirectory(QDir::current());
}

// Names a screen reader says. A caption in half-width katakana would be spelt out sound mark
// by sound mark, so those controls are named in full-width kana; the captions stay as they are.
void TForm1::nameForScreenReaders()
{
    const std::pair<QWidget *, QString> names[] = {
        {Button2, spokenCaption(Button2->text())},
        {Button1, spokenCaption(Button1->text())},
        {RadioGroup1, spokenCaption(RadioGroup1->title())},
        {Label2, spokenCaption(Label2->text())},
        {Edit1, spokenCaption(Label2->text())},
        {BtnPreview, spokenCaption(BtnPreview->text())},
        {BitBtn1, spokenCaption(BitBtn1->text())},
        {BitBtn2, spokenCaption(BitBtn2->text())},
        {PaintBox1, u"プレビュー"_qs},
    };
    for (const auto &[widget, name] : names)
        widget->setAccessibleName(name);
    Label2->setBuddy(Edit1);
}

// The strip, the frame and the preview area with its context menu.
void TForm1::createPreview()
{
    // The strip names the loaded file (see showLoadedFile).
    Bevel2 = new QLabel(this);
    Bevel2->setObjectName(u"Bevel2"_qs);
    Bevel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Bevel2->setIndent(6);
    Bevel2->setTextFormat(Qt::PlainText);
    Bevel2->setLineWidth(1);
    Bevel2->setGeometry(12, 8, 453, 25);
    Bevel2->setAttribute(Qt::WA_TransparentForMouseEvents);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(u"Bevel1"_qs);
    Bevel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Bevel1->setLineWidth(1);
    Bevel1->setGeometry(12, 40, 457, 337);
    Bevel1->setAttribute(Qt::WA_TransparentForMouseEvents);

    PaintBox1 = new TPaintBox(this);
    PaintBox1->setObjectName(u"PaintBox1"_qs);
    PaintBox1->setGeometry(20, 48, kSheetWidth, kSheetHeight);
    connect(PaintBox1, &TPaintBox::OnPaint, this, guard(this, &TForm1::PaintBox1Paint));
    // The preview's context menu, one action a command, in the order a teacher meets them.
    const auto addCommand = [this](const QString &caption, const QString &name, void (TForm1::*handler)(QObject *)) {
        auto *action = new QAction(caption, PaintBox1);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, guard(this, handler));
        PaintBox1->addAction(action);
        return action;
    };
    const auto addSeparator = [this] {
        auto *separator = new QAction(PaintBox1);
        separator->setSeparator(true);
        PaintBox1->addAction(separator);
    };
    // The sheet in a window of its own, as a double-click on the preview opens it.
    actShowLarge = addCommand(u"大きく表示(&V)"_qs, u"actShowLarge"_qs, &TForm1::PaintBox1DblClick);
    addSeparator();
    actPrintKey = addCommand(u"解答を印刷(&K)"_qs, u"actPrintKey"_qs, &TForm1::PrintKeyClick);
    actPrintReading = addCommand(u"よみがなテストを印刷(&Y)"_qs, u"actPrintReading"_qs, &TForm1::PrintReadingClick);
    actPrintReadingKey = addCommand(u"よみがなテストの解答を印刷(&T)"_qs, u"actPrintReadingKey"_qs, &TForm1::PrintReadingKeyClick);
    actPrintPractice = addCommand(u"練習プリントを印刷(&W)"_qs, u"actPrintPractice"_qs, &TForm1::PrintPracticeClick);
    addSeparator();
    actPrintClassSet = addCommand(u"まとめて印刷(&M)…"_qs, u"actPrintClassSet"_qs, &TForm1::PrintClassSetClick);
    // Nothing to show or print before the first preview.
    for (QAction *action : {actShowLarge, actPrintKey, actPrintReading, actPrintReadingKey, actPrintPractice, actPrintClassSet})
        action->setEnabled(false);
    PaintBox1->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(PaintBox1, &TPaintBox::OnDblClick, this, guard(this, &TForm1::PaintBox1DblClick));
    ClassSetDlg = new ClassSetDialog(this);
}

// The main page: files, the order, the number, preview, print, help and the end.
void TForm1::createMainPage()
{
    const QString mincho = u"ＭＳ 明朝"_qs;

    Button2 = makeButton(TabSheet1, u"ﾌｧｲﾙを作る"_qs, QRect(8, 4, 97, 25), u"Button2"_qs);
    Button2->setFont(faceFont(mincho, 17));
    connect(Button2, &QPushButton::clicked, this, guard(this, &TForm1::Button2Click));

    Button1 = makeButton(TabSheet1, u"ﾌｧｲﾙを開く"_qs, QRect(8, 36, 97, 25), u"Button1"_qs);
    Button1->setFont(faceFont(mincho, 17));
    connect(Button1, &QPushButton::clicked, this, guard(this, &TForm1::Button1Click));

    RadioGroup1 = new TRadioGroup(u"ﾗﾝﾀﾞﾑ指定"_qs, {u"あり"_qs, u"なし"_qs}, TabSheet1);
    RadioGroup1->setObjectName(u"RadioGroup1"_qs);
    RadioGroup1->setGeometry(12, 71, 85, 62);
    RadioGroup1->setFont(faceFont(mincho, 15));
    RadioGroup1->setItemIndex(1);
    // Item 0 turns on or off with every change of the choice.
    connect(RadioGroup1->item(0), &QRadioButton::toggled, this, guard(this, &TForm1::RadioGroup1Click));

    Label2 = new QLabel(u"ﾌﾟﾘﾝﾄ番号"_qs, TabSheet1);
    Label2->setObjectName(u"Label2"_qs);
    Label2->setGeometry(12, 140, 81, 17);
    Label2->setFont(faceFont(mincho, 17));

    Edit1 = new QLineEdit(u"1"_qs, TabSheet1);
    Edit1->setObjectName(u"Edit1"_qs);
    Edit1->setGeometry(20, 160, 73, 26);
    // No length limit: Qt's default of 32,767 characters would cut a long text silently.
    Edit1->setMaxLength(std::numeric_limits<int>::max());

    BtnPreview = makeButton(TabSheet1, u"ﾌﾟﾚﾋﾞｭｰ"_qs, QRect(16, 196, 77, 25), u"BtnPreview"_qs);
    BtnPreview->setFont(faceFont(mincho, 17));
    BtnPreview->setEnabled(false);
    connect(BtnPreview, &QPushButton::clicked, this, guard(this, &TForm1::BtnPreviewClick));

    btnPrint = makeButton(TabSheet1, u"印刷"_qs, QRect(16, 228, 77, 25), u"btnPrint"_qs);
    btnPrint->setFont(faceFont(mincho, 16));
    btnPrint->setIcon(uiIcon(u"printer"_qs));
    btnPrint->setIconSize(QSize(16, 16));
    btnPrint->setEnabled(false);
    connect(btnPrint, &QPushButton::clicked, this, guard(this, &TForm1::btnPrintClick));

    BitBtn1 = makeButton(TabSheet1, u"ﾍﾙﾌﾟ"_qs, QRect(16, 264, 77, 29), u"BitBtn1"_qs);
    BitBtn1->setFont(faceFont(mincho, 15));
    BitBtn1->setIcon(uiIcon(u"help"_qs));
    BitBtn1->setIconSize(QSize(16, 16));
    connect(BitBtn1, &QPushButton::clicked, this, guard(this, &TForm1::BitBtn1Click));

    BitBtn2 = makeButton(TabSheet1, u"終了(&C)"_qs, QRect(16, 300, 77, 29), u"BitBtn2"_qs);
    BitBtn2->setFont(faceFont(mincho, 13));
    BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    BitBtn2->setIconSize(QSize(16, 16));
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);

    QWidget::setTabOrder(Button2, Button1);
    QWidget::setTabOrder(Button1, RadioGroup1->item(0));
    QWidget::setTabOrder(RadioGroup1->item(0), RadioGroup1->item(1));
    QWidget::setTabOrder(RadioGroup1->item(1), Edit1);
    QWidget::setTabOrder(Edit1, btnPrint);
    QWidget::setTabOrder(btnPrint, BtnPreview);
    QWidget::setTabOrder(BtnPreview, BitBtn1);
    QWidget::setTabOrder(BitBtn1, BitBtn2);
}

// The settings page: the message and faces, the printer, the guide lines.
void TForm1::createSettingsPage()
{
    const QString mincho = u"ＭＳ 明朝"_qs;

    QEdit = makeButton(TabSheet2, u"問題文修正"_qs, QRect(8, 4, 97, 23), u"QEdit"_qs);
    QEdit->setFont(faceFont(mincho, 16));
    QEdit->setEnabled(false);
    connect(QEdit, &QPushButton::clicked, this, guard(this, &TForm1::QEditClick));

    btnSetPrn = makeButton(TabSheet2, u"印刷の設定"_qs, QRect(8, 36, 97, 25), u"btnSetPrn"_qs);
    btnSetPrn->setFont(faceFont(mincho, 16));
    connect(btnSetPrn, &QPushButton::clicked, this, guard(this, &TForm1::btnSetPrnClick));

    rgCrossLine = new TRadioGroup(u"十字点線"_qs, {u"あり"_qs, u"なし"_qs}, TabSheet2);
    rgCrossLine->setObjectName(u"rgCrossLine"_qs);
    rgCrossLine->setGeometry(12, 72, 93, 65);
    rgCrossLine->setFont(faceFont(u"System"_qs, 11));
    rgCrossLine->setItemIndex(0);
    connect(rgCrossLine->item(0), &QRadioButton::toggled, this, guard(this, &TForm1::rgCrossLineClick));

    rgLargePrint = new TRadioGroup(u"大きい文字"_qs, {u"あり"_qs, u"なし"_qs}, TabSheet2);
    rgLargePrint->setObjectName(u"rgLargePrint"_qs);
    rgLargePrint->setGeometry(12, 144, 93, 65);
    rgLargePrint->setFont(faceFont(u"System"_qs, 11));
    rgLargePrint->setItemIndex(1);
    connect(rgLargePrint->item(0), &QRadioButton::toggled, this, guard(this, &TForm1::rgLargePrintClick));

    rgLabels = new TRadioGroup(u"枠の文字"_qs, {u"あり"_qs, u"なし"_qs}, TabSheet2);
    rgLabels->setObjectName(u"rgLabels"_qs);
    rgLabels->setGeometry(12, 216, 93, 65);
    rgLabels->setFont(faceFont(u"System"_qs, 11));
    rgLabels->setItemIndex(1);
    connect(rgLabels->item(0), &QRadioButton::toggled, this, guard(this, &TForm1::rgLabelsClick));

    QWidget::setTabOrder(QEdit, btnSetPrn);
    QWidget::setTabOrder(btnSetPrn, rgCrossLine->item(0));
    QWidget::setTabOrder(rgCrossLine->item(0), rgCrossLine->item(1));
    QWidget::setTabOrder(rgCrossLine->item(1), rgLargePrint->item(0));
    QWidget::setTabOrder(rgLargePrint->item(0), rgLargePrint->item(1));
    QWidget::setTabOrder(rgLargePrint->item(1), rgLabels->item(0));
    QWidget::setTabOrder(rgLabels->item(0), rgLabels->item(1));
}

void TForm1::RadioGroup1Click(QObject *)
{
    // Taken at the next preview; the order shown stays until then.
    m_session.Shuffle = RadioGroup1->itemIndex() == 0;
}

void TForm1::rgCrossLineClick(QObject *)
{
    m_session.CrossLines = rgCrossLine->itemIndex() == 0;
    repaintSheets();
}

void TForm1::rgLargePrintClick(QObject *)
{
    const bool was = m_session.LargePrint;
    keepChoice(*rgLargePrint, m_session.LargePrint, kLargePrintSetting);
    // Large print has problems of its own (the question that keeps its boxes small) and mends
    // some of today's (a question too long for a column): the strip tells the sheet as chosen.
    if (m_session.LargePrint != was && !m_loadedPath.isEmpty()) {
        checkLoadedFile();
        showLoadedFile(m_loadedPath);
    }
}

void TForm1::rgLabelsClick(QObject *)
{
    keepChoice(*rgLabels, m_session.FrameLabels, kFrameLabelsSetting);
}

void TForm1::keepChoice(const TRadioGroup &group, bool &kept, const char *setting)
{
    const bool chosen = group.itemIndex() == 0;
    if (chosen == kept)
        return;
    // Kept at once, as the message and the faces are.
    kept = chosen;
    m_session.settings.WriteSetting(setting, chosen ? "1" : "0");
    repaintSheets();
}

void TForm1::repaintSheets()
{
    if (m_session.PreviewShown != 1)
        return;
    PaintBox1->update();
    if (SheetView)
        SheetView->PaintBox->update();
}

namespace {

// The one job of a batch of the order shown, which draws nothing from a generator.
SheetJob orderedJob(const SheetBatch &batch)
{
    RandomGenerator none(0);
    return firstSheetJob(batch, none);
}

} // namespace

SheetBatch TForm1::sheetBatch(SheetKind kind) const
{
    SheetBatch batch;
    batch.fileOrderList = m_session.QuestionList.mid(0, m_session.QuestionCount);
    batch.questionMessage = m_session.QuestionMessage;
    batch.messageFontName = m_session.MessageFontName;
    batch.questionFontName = m_session.QuestionFontName;
    batch.firstNumber = m_session.PrintNumber;
    batch.crossLines = m_session.CrossLines;
    batch.large = m_session.LargePrint;
    batch.labels = m_session.FrameLabels;
    batch.reading = kind == SheetKind::Reading || kind == SheetKind::ReadingKey;
    batch.pages = kind == SheetKind::Key || kind == SheetKind::ReadingKey ? SheetPages::Keys : SheetPages::Sheets;
    useReadingMessage(batch, m_session.ReadingMessage);
    if (kind == SheetKind::Practice) {
        batch.practice = true;
        batch.practiceKanji = practiceKanji();
        batch.questionMessage = practiceMessage();
    }
    batch.asksReading = m_asksReading;
    return batch;
}

const QList<PracticeKanji> &TForm1::practiceKanji() const
{
    if (!m_practiceKanji)
        m_practiceKanji = practiceKanjiOfText(m_loadedText);
    return *m_practiceKanji;
}

void TForm1::FormCreate(QObject *)
{
    // A setting that cannot be read is reported and replaced by its default, so that the
    // window still starts with a complete working state.
    const SheetDefaults settings = loadSheetDefaults(m_session.settings, showFailure);
    m_session.QuestionFontName = settings.questionFontName;
    m_session.MessageFontName = settings.messageFontName;
    m_session.QuestionMessage = settings.questionMessage;
    m_session.ReadingMessage = settings.readingMessage;
    m_session.LargePrint = settings.largePrint;
    rgLargePrint->setItemIndex(settings.largePrint ? 0 : 1);
    m_session.FrameLabels = settings.frameLabels;
    rgLabels->setItemIndex(settings.frameLabels ? 0 : 1);
    m_session.Shuffle = RadioGroup1->itemIndex() == 0;
    m_session.CrossLines = rgCrossLine->itemIndex() == 0;

    m_session.QuestionList.clear();
    m_session.FileOrderList.clear();
    m_session.Random = RandomGenerator();
    m_session.PreviewShown = 0;
}

void TForm1::FormDestroy(QObject *)
{
    m_session.QuestionList.clear();
    m_session.FileOrderList.clear();
}

void TForm1::Button1Click(QObject *)
{
    if (OpenDialog1->exec() != QDialog::Accepted)
        return;
    const QStringList chosen = OpenDialog1->selectedFiles();
    if (chosen.isEmpty())
        return;
    const QString path = QFileInfo(chosen.first()).absoluteFilePath();
    OpenDialog1->selectFile(path);
    QDir::setCurrent(QFileInfo(path).absolutePath());

    m_session.QuestionList.clear();
    m_session.FileOrderList.clear();
    m_practiceKanji.reset();
    m_asksReading = false;
    // Nothing may ask the emptied lists for lines they no longer hold.
    m_session.QuestionCount = 0;
    m_session.FileQuestionCount = 0;
    m_session.Problems.clear();
    m_session.FirstProblemOnSheet = -1;
    m_session.PrintAnyway = false;
    // The lines are in file order now: no seed makes them.
    m_session.Seed.reset();
    m_session.EncodingNote.clear();
    m_loadedText.clear();
    m_loadedPath.clear();
    showLoadedFile(QString());
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    const QByteArray file = files::readUserFile(fullPath);
    // Only the first twenty ever take part; a file of millions of short lines would otherwise
    // take gigabytes as a list. The strip still counts them all.
    QuestionText read = readQuestions(file, FileEncoding::Auto, fullPath, kMaxQuestions);
    m_session.EncodingNote = closeEncodingNote(file, FileEncoding::Auto);
    m_session.FileQuestionCount = read.count;
    m_session.QuestionList = std::move(read.questions);
    m_session.FileOrderList = m_session.QuestionList;
    m_asksReading = anyAsksReading(m_session.FileOrderList, kMaxQuestions);
    m_loadedText = std::move(read.text);
    checkLoadedFile();
    BtnPreview->setEnabled(true);
    m_session.QuestionCount = int(std::min<qsizetype>(m_session.QuestionList.size(), kMaxQuestions));
    QEdit->setEnabled(true);
    m_loadedPath = path;
    showLoadedFile(path);
    // A preview shown goes on showing the working state: the new file, in file order.
    repaintSheets();
}

void TForm1::checkLoadedFile()
{
    MarkupCheckOptions check{m_session.QuestionFontName, 0, false, m_session.FileQuestionCount};
    check.large = m_session.LargePrint;
    MeasuringCanvas measuring;
    QStringList problems;
    qsizetype first = -1;
    for (const MarkupProblem &problem : checkMarkup(measuring.canvas(), m_loadedText, check)) {
        // Questions that no sheet shows are told by the counts already.
        if (first < 0 && problem.kind != MarkupProblem::Kind::OnNoSheet)
            first = problems.size();
        problems << problem.text();
    }
    // A problem the teacher has not been asked about is asked before the next print.
    if (problems != m_session.Problems)
        m_session.PrintAnyway = false;
    m_session.Problems = problems;
    m_session.FirstProblemOnSheet = first;
}

void TForm1::showLoadedFile(const QString &path)
{
    if (path.isEmpty()) {
        Bevel2->clear();
        return;
    }
    QString after;
    // Said only when questions are left off the sheet.
    if (m_session.FileQuestionCount > m_session.QuestionCount)
        after += u"　%1問 / %2問"_qs.arg(m_session.QuestionCount).arg(m_session.FileQuestionCount);
    // The first problem, before anything is printed with it.
    if (m_session.FirstProblemOnSheet >= 0)
        after += u"　"_qs + m_session.Problems.at(m_session.FirstProblemOnSheet);
    if (!m_session.EncodingNote.isEmpty())
        after += u"　"_qs + m_session.EncodingNote;
    // A long name loses its middle rather than what follows it; the tip has the path and
    // every problem.
    const QFontMetrics metrics = Bevel2->fontMetrics();
    const int room = Bevel2->contentsRect().width() - 2 * Bevel2->indent();
    const int nameRoom = std::max(room - metrics.horizontalAdvance(after), room / 4);
    const QString name = metrics.elidedText(QFileInfo(path).fileName(), Qt::ElideMiddle, nameRoom);
    Bevel2->setText(metrics.elidedText(name + after, Qt::ElideRight, room));
    QStringList tip{QDir::toNativeSeparators(path)};
    constexpr int kProblemsInTip = 10;
    tip << m_session.Problems.mid(0, kProblemsInTip);
    if (m_session.Problems.size() > kProblemsInTip)
        tip << u"ほか %1 件"_qs.arg(m_session.Problems.size() - kProblemsInTip);
    Bevel2->setToolTip(tip.join(u'\n'));
}

void TForm1::Button2Click(QObject *)
{
    TavMain->ShowModal();
}

void TForm1::QEditClick(QObject *)
{
    FontDlg->ShowModal();
    // A message or a face changed there shows at once.
    repaintSheets();
}

void TForm1::BitBtn1Click(QObject *)
{
    m_help.ShowChmHelp(this, u"MivoHelp.chm"_qs);
}

void TForm1::BtnPreviewClick(QObject *)
{
    // The sheet of a batch of one, in the order chosen, made as pelimo-sheet makes its sheets.
    SheetBatch batch;
    batch.fileOrderList = m_session.FileOrderList;
    batch.shuffle = m_session.Shuffle;
    // A shuffled preview takes a seed of its own from the session's generator, which a print
    // to a file records: `pelimo-sheet --shuffle --seed N` gives the same order again.
    m_session.Seed.reset();
    if (batch.shuffle)
        m_session.Seed = m_session.Random.drawSeed();
    RandomGenerator random(m_session.Seed.value_or(0));
    const SheetJob job = firstSheetJob(batch, random);
    m_session.QuestionList = job.questionList;
    m_session.QuestionCount = job.questionCount;
    btnPrint->setEnabled(true);
    m_session.PrintNumber = StrToInt(Edit1->text());
    m_session.KeyNumber = m_session.PrintNumber;
    m_session.PreviewShown = 1;
    for (QAction *action : {actShowLarge, actPrintKey, actPrintReading, actPrintReadingKey, actPrintPractice, actPrintClassSet})
        action->setEnabled(true);
    if (SheetView)
        SheetView->PaintBox->update();
    // Drawn at once, through the preview area's paint handler.
    PaintBox1->repaint();
}

void TForm1::PaintBox1Paint(QObject *)
{
    if (m_session.PreviewShown != 1)
        return;
    PreviewSink sink(*PaintBox1);
    pelimo::render(orderedJob(sheetBatch()), sink);
}

void TForm1::btnPrintClick(QObject *)
{
    printNumberedSheet(SheetKind::Test);
}

void TForm1::printNumberedSheet(SheetKind kind)
{
    if (!printDespiteProblems())
        return;
    m_session.PrintNumber = StrToInt(Edit1->text());
    printSheet(kind, m_session.PrintNumber);
    m_session.KeyNumber = m_session.PrintNumber;
    m_session.PrintNumber = nextPrintNumber(m_session.PrintNumber);
    Edit1->setText(QString::number(m_session.PrintNumber));
}

void TForm1::PrintReadingClick(QObject *)
{
    if (m_session.PreviewShown != 1)
        return;
    // A paper for the pupils, as 印刷's: it takes the number and counts it up.
    printNumberedSheet(SheetKind::Reading);
}

void TForm1::PrintPracticeClick(QObject *)
{
    if (m_session.PreviewShown != 1)
        return;
    // Said before the printer is asked for anything: no half-drawn sheet goes out.
    if (practiceKanji().isEmpty())
        throw Failure(noPracticeKanjiMessage());
    checkStrokeOrderFace(practiceKanji());
    // Numbered from the field and counted up, as 印刷 is.
    printNumberedSheet(SheetKind::Practice);
}

void TForm1::PrintReadingKeyClick(QObject *)
{
    if (m_session.PreviewShown != 1)
        return;
    printSheet(SheetKind::ReadingKey, m_session.KeyNumber);
}

namespace {

QByteArray seedKeywords(std::optional<std::uint32_t> seed)
{
    return seed ? "seed=" + QByteArray::number(*seed) : QByteArray();
}

// A print to a file as pelimo-sheet writes the sheet of that seed, on the same date.
SheetFileOptions toFile(const Session &session, std::optional<std::uint32_t> seed)
{
    SheetFileOptions options;
    options.keywords = seedKeywords(seed);
    options.sourceDateEpoch = session.SourceDateEpoch;
    return options;
}

} // namespace

void TForm1::PrintClassSetClick(QObject *)
{
    if (m_session.PreviewShown != 1)
        return;
    const int first = StrToInt(Edit1->text());
    if (ClassSetDlg->exec() != QDialog::Accepted)
        return;
    if (!printDespiteProblems())
        return;
    // The file's sheets numbered on from the field. Shuffled, each sheet has an order of its
    // own from a seed of its own, so that `pelimo-sheet --shuffle --seed N --number M` makes
    // any one of them again, its key too.
    SheetBatch batch = sheetBatch(ClassSetDlg->reading() ? SheetKind::Reading : SheetKind::Test);
    batch.fileOrderList = m_session.FileOrderList;
    batch.shuffle = m_session.Shuffle;
    batch.pages = ClassSetDlg->keys() ? SheetPages::SheetsAndKeys : SheetPages::Sheets;
    const int sheets = ClassSetDlg->sheets();

    PrinterSink sink(m_printer, toFile(m_session, std::nullopt));
    // The sheets that came out: a sheet whose key then failed came out, and counts.
    int printed = 0;
    const auto countUp = [&] {
        m_session.PrintNumber = printNumberAfter(first, printed);
        Edit1->setText(QString::number(m_session.PrintNumber));
        if (!sink.written().isEmpty())
            showWrittenFiles(sink.written());
    };
    try {
        for (int i = 0; i < sheets; ++i) {
            batch.firstNumber = printNumberAfter(first, i);
            const std::optional<std::uint32_t> seed =
                batch.shuffle ? std::optional<std::uint32_t>(m_session.Random.drawSeed()) : std::nullopt;
            RandomGenerator random(seed.value_or(0));
            sink.setKeywords(seedKeywords(seed));
            pelimo::render([&](const std::function<void(const SheetJob &)> &take) {
                forEachSheetJob(batch, random, [&](const SheetJob &job) {
                    take(job);
                    printed += job.kind == SheetKind::Test || job.kind == SheetKind::Reading;
                });
            }, sink);
        }
    } catch (const Failure &failure) {
        // Counted up by the sheets that came out only, so that the next print takes the first
        // number no paper has; the box says which those were.
        countUp();
        QString done = u"印刷したプリントはありません"_qs;
        if (printed > 0)
            done = u"印刷したのは No.%1〜No.%2 の %3 枚です"_qs.arg(first).arg(printNumberAfter(first, printed - 1)).arg(printed);
        throw Failure(failure.message() + u"\n"_qs + done);
    }
    countUp();
}

void TForm1::PaintBox1DblClick(QObject *)
{
    if (m_session.PreviewShown != 1)
        return;
    if (!SheetView)
        SheetView = std::make_unique<SheetWindow>([this]() -> std::optional<SheetJob> {
            if (m_session.PreviewShown != 1)
                return std::nullopt;
            return orderedJob(sheetBatch());
        });
    SheetView->showSheet();
}

void TForm1::popUpPreviewMenu()
{
    // In the number field the key opens the field's own menu, as it always did.
    if (auto *field = qobject_cast<QLineEdit *>(focusWidget())) {
        const QPoint at = field->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, field->mapToGlobal(at));
        QCoreApplication::sendEvent(field, &event);
        return;
    }
    auto *menu = new QMenu(this);
    menu->setObjectName(u"PreviewMenu"_qs);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addActions(PaintBox1->actions());
    menu->popup(PaintBox1->mapToGlobal(QPoint(8, 8)));
}

void TForm1::showWrittenFiles(const QStringList &files)
{
    if (files.isEmpty())
        return;
    QString text = u"%1 に印刷しました"_qs.arg(QFileInfo(files.first()).fileName());
    if (files.size() > 1)
        text = u"%1 ほか %2 ファイルに印刷しました"_qs.arg(QFileInfo(files.first()).fileName()).arg(files.size() - 1);
    const QFontMetrics metrics = Bevel2->fontMetrics();
    const int room = Bevel2->contentsRect().width() - 2 * Bevel2->indent();
    Bevel2->setText(metrics.elidedText(text, Qt::ElideMiddle, room));
    QStringList tip;
    constexpr int kFilesInTip = 10;
    for (const QString &file : files.mid(0, kFilesInTip))
        tip << QDir::toNativeSeparators(file);
    if (files.size() > kFilesInTip)
        tip << u"ほか %1 ファイル"_qs.arg(files.size() - kFilesInTip);
    Bevel2->setToolTip(tip.join(u'\n'));
}

void TForm1::PrintKeyClick(QObject *)
{
    if (m_session.PreviewShown != 1)
        return;
    // The order shown, with the number of the sheet last printed in it (or shown, before any
    // print): the key belongs to the paper that came out. The number is not counted up.
    printSheet(SheetKind::Key, m_session.KeyNumber);
}

void TForm1::printSheet(SheetKind kind, int number)
{
    // Printed to a file, the sheet number names the file, so that each sheet keeps its own;
    // a key's file is named apart from its sheet's.
    SheetBatch batch = sheetBatch(kind);
    batch.firstNumber = number;
    // The order printed is the one the seed made, or the file's.
    PrinterSink sink(m_printer, toFile(m_session, m_session.Seed));
    RandomGenerator unused(0);  // a practice sheet's pages draw nothing
    if (batch.practice)
        pelimo::render(batch, unused, sink);
    else
        pelimo::render(orderedJob(batch), sink);
    showWrittenFiles(sink.written());
}

bool TForm1::printDespiteProblems()
{
    if (m_session.PrintAnyway || m_session.FirstProblemOnSheet < 0)
        return true;
    QMessageBox box(QMessageBox::Warning, u"Pelimo"_qs,
                    u"問題ファイルに直すところがあります。\n%1\n\nこのまま印刷しますか？"_qs.arg(m_session.Problems.at(m_session.FirstProblemOnSheet)),
                    QMessageBox::NoButton, this);
    box.setObjectName(u"PelimoPrintProblemsBox"_qs);
    QPushButton *print = box.addButton(u"印刷する(&P)"_qs, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(u"キャンセル(&C)"_qs, QMessageBox::RejectRole);
    // Enter and Esc both keep the paper; P prints.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // Asked once a file, and again when its problems change: the sheets after the first go as
    // it did.
    m_session.PrintAnyway = box.clickedButton() == print;
    return m_session.PrintAnyway;
}

void TForm1::btnSetPrnClick(QObject *)
{
    printSetupDialog(m_printer, this);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // The main window itself asks nothing, whatever the lists hold; but the editor only hides
    // when it closes, and ending the program would silently drop a text still unsaved in it.
    bool canClose = true;
    if (TavMain && TavMain->modified()) {
        canClose = false;
        guarded([&] {
            bool allowed = true;
            TavMain->FormCloseQuery(this, allowed);
            canClose = allowed;
        });
    }
    event->setAccepted(canClose);
    // The sheet's window goes with the window it shows the sheet of.
    if (canClose && SheetView)
        SheetView->close();
}

} // namespace pelimo

// The main window Form1.
#pragma once

#include "core/session.h"
#include "sheet/sheetbatch.h"
#include "ui/paintbox.h"
#include "ui/radiogroup.h"

#include <QWidget>

#include <memory>
#include <optional>

class QAction;
class QButtonGroup;
class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace pelimo {

class ClassSetDialog;
class Printer;
class SheetWindow;
class TFontDlg;
class TTavMain;

namespace ChmHelp {
class Launcher;
}

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Builds the controls, runs FormCreate on the session's working state, then makes the
    // windows it opens. The session, the printer and the help launcher outlive the window.
    TForm1(Session &session, Printer &printer, const ChmHelp::Launcher &help, QWidget *parent = nullptr);
    // Runs FormDestroy.
    ~TForm1() override;

    // The batch of one sheet of the working state: the order of QuestionList, numbered
    // PrintNumber, with the session's message, faces and choices; a reading test with its
    // message. Every sheet the window shows or prints is made from one.
    SheetBatch sheetBatch(SheetKind kind = SheetKind::Test) const;

    // Handlers.
    void FormCreate(QObject *Sender);
    void FormDestroy(QObject *Sender);
    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void BtnPreviewClick(QObject *Sender);
    void PaintBox1Paint(QObject *Sender);
    void btnPrintClick(QObject *Sender);
    void btnSetPrnClick(QObject *Sender);
    void QEditClick(QObject *Sender);
    void BitBtn1Click(QObject *Sender);
    void PrintKeyClick(QObject *Sender);
    void PrintReadingClick(QObject *Sender);
    void PrintReadingKeyClick(QObject *Sender);
    void PrintPracticeClick(QObject *Sender);
    void PrintClassSetClick(QObject *Sender);
    void PaintBox1DblClick(QObject *Sender);
    void RadioGroup1Click(QObject *Sender);
    void rgCrossLineClick(QObject *Sender);
    void rgLargePrintClick(QObject *Sender);
    void rgLabelsClick(QObject *Sender);

    // Controls of the window.
    // The sunken strip above the preview: the loaded file's name, "20問 / 22問" when the
    // file holds more questions than a sheet takes, and the first problem of its markup.
    QLabel *Bevel2;
    QFrame *Bevel1;
    TPaintBox *PaintBox1;
    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QWidget *TabSheet2;
    QPushButton *Button2;
    QPushButton *Button1;
    TRadioGroup *RadioGroup1;
    QLabel *Label2;
    QLineEdit *Edit1;
    QPushButton *BtnPreview;
    QPushButton *btnPrint;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *QEdit;
    QPushButton *btnSetPrn;
    TRadioGroup *rgCrossLine;
    // Large print (sheet/largeprint.h): item 0 あり, kept in the settings store.
    TRadioGroup *rgLargePrint;
    // 名前 and 点 in the frames (sheet/framelabels.h): item 0 あり, kept in the settings store.
    TRadioGroup *rgLabels;
    QFileDialog *OpenDialog1;
    // The preview area's menu (right-click, the Menu key, Shift+F10): the sheet's own window,
    // "解答を印刷", the reading test and its key, and the class set.
    QAction *actShowLarge;
    QAction *actPrintKey;
    QAction *actPrintReading;
    QAction *actPrintReadingKey;
    QAction *actPrintPractice;
    QAction *actPrintClassSet;
    ClassSetDialog *ClassSetDlg;

    // The windows it opens, made after FormCreate (the dialog copies the message just read).
    std::unique_ptr<TFontDlg> FontDlg;
    std::unique_ptr<TTavMain> TavMain;
    // The sheet in a resizable window of its own, made at the first double-click on the preview.
    std::unique_ptr<SheetWindow> SheetView;

protected:
    // Ends the program; a text left unsaved in the hidden editor is offered for saving first.
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void createPreview();
    void createMainPage();
    void createSettingsPage();
    void nameForScreenReaders();
    // Shows path's file name in Bevel2 for the lists just loaded; an empty path clears it.
    void showLoadedFile(const QString &path);
    // Once a preview has been shown, the preview area and the sheet's window draw the working
    // state again.
    void repaintSheets();
    // A choice of あり (item 0) or なし kept in the settings store as "1" or "0": into `kept`
    // and the store at once, then drawn.
    void keepChoice(const TRadioGroup &group, bool &kept, const char *setting);
    // Prints one sheet of the working state, numbered `number`.
    void printSheet(SheetKind kind, int number);
    // A sheet of the order shown, numbered from the field, that counts the number up.
    void printNumberedSheet(SheetKind kind);
    // The preview's menu, opened from the keyboard below the preview's top left corner.
    void popUpPreviewMenu();
    // Names in the strip the files a print to a file wrote.
    void showWrittenFiles(const QStringList &files);
    // Before the first print of a file with problems: asks whether to print all the same,
    // naming the first. True to go on.
    bool printDespiteProblems();
    // The markup check of the file loaded, as the sheet is now chosen: its problems, the first
    // on a sheet.
    void checkLoadedFile();

    // The kanji of every answer of the file loaded, for its practice sheet: found in the
    // whole file only when a practice sheet is asked for, and then kept.
    const QList<PracticeKanji> &practiceKanji() const;

    Session &m_session;
    // The file loaded, in Shift_JIS, and its path: for the check when a choice changes what it
    // finds, and for the practice list; no path while none is loaded.
    QByteArray m_loadedText;
    QString m_loadedPath;
    // The practice list, once a practice sheet has asked for it.
    mutable std::optional<QList<PracticeKanji>> m_practiceKanji;
    // Whether the questions loaded ask for a reading (a box with ＝ or =), found once a file:
    // every repaint would walk the lines again.
    bool m_asksReading = false;
    Printer &m_printer;
    const ChmHelp::Launcher &m_help;
};

} // namespace pelimo

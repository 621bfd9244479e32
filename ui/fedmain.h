// The question-file editor TavMain.
#pragma once

#include <QMainWindow>
#include <QString>

#include <memory>

class QAction;
class QEventLoop;
class QFileDialog;
class QFrame;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QToolButton;

namespace pelimo {

class CounterTable;
class KanjiGrades;
class Morphology;
struct ReadingAids;
class TAboutBox;

namespace Fedmain {
// The name of a text without a file.
inline const QString kNewFile = QStringLiteral("NewFile");
} // namespace Fedmain

class TTavMain : public QMainWindow {
    Q_OBJECT
public:
    // Runs FormCreate.
    explicit TTavMain(QWidget *parent = nullptr);
    ~TTavMain() override;
    // Shows the editor modally until it closes; returns its modal result (2, as for Cancel,
    // since the editor only ever closes).
    int ShowModal();

    // The controls.
    QMenuBar *MainMenu1;
    QMenu *KF1;
    QAction *mnuNew;
    QAction *mnuOpen;
    QAction *mnuSave;
    QAction *mnuSaveAs;
    QAction *N1;
    QAction *mnuExit;
    QMenu *KE1;
    QAction *mnuCut;
    QAction *mnuCopy;
    QAction *mnuPaste;
    QAction *mnuSelAll;
    QAction *N3;
    QAction *mnuUndo;
    QAction *mnuRedo;
    QAction *N2;
    QAction *mnuFillReadings;
    QAction *mnuMakeQuestion;
    QAction *mnuMakeReadingQuestion;
    QMenu *H1;
    QAction *mnuAbout;
    QFrame *Panel1;
    QToolButton *SpeedButton1;
    QToolButton *SpeedButton2;
    QToolButton *SpeedButton3;
    QToolButton *SpeedButton6;
    QToolButton *SpeedButton7;
    QToolButton *SpeedButton8;
    QToolButton *SpeedButton4;
    QToolButton *SpeedButton5;
    QPlainTextEdit *Memo1;
    QFileDialog *OpenDialog1;
    QFileDialog *SaveDialog1;

    // The handlers. Failures are thrown (pelimo::Failure) and shown by the error box of the
    // connection that ran the handler.
    void FormCreate(QObject *Sender);
    void mnuNewClick(QObject *Sender);
    void mnuOpenClick(QObject *Sender);
    void mnuSaveClick(QObject *Sender);
    void mnuSaveAsClick(QObject *Sender);
    void mnuExitClick(QObject *Sender);
    void mnuCutClick(QObject *Sender);
    void mnuCopyClick(QObject *Sender);
    void mnuPasteClick(QObject *Sender);
    void mnuSelAllClick(QObject *Sender);
    // 読みを付ける: the empty readings of the text filled from the dictionary, one undo step.
    void mnuFillReadingsClick(QObject *Sender);
    // 問題にする: the selected word made a box with its answer and reading.
    void mnuMakeQuestionClick(QObject *Sender);
    // 読みの問題にする: the same box, made to print the word and ask for its reading.
    void mnuMakeReadingQuestionClick(QObject *Sender);
    void mnuAboutClick(QObject *Sender);
    void FormCloseQuery(QObject *Sender, bool &CanClose);

    // Whether the text holds changes that were not saved.
    bool modified() const;
    // The full path of the file the text belongs to, or Fedmain::kNewFile.
    const QString &editorFileName() const { return EditorFileName; }

    // Its about box, a window of its own made with the editor.
    std::unique_ptr<TAboutBox> AboutBox;

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createMenus();
    // The selected word made a box, one to write or, with toRead, one to read.
    void makeQuestion(bool toRead);
    void createClient();
    void connectCommands();

    enum class Answer { Yes, No, Cancel };
    // The question asked before a modified text would be dropped.
    Answer askSave();
    // Asks the save question for a modified text and saves after Yes; false when the caller
    // must stop (Cancel, or a Yes whose save left the text unsaved).
    bool saveBeforeDropping(QObject *Sender);
    void setModified(bool on);
    // Puts a loaded or emptied text into the edit without counting it as the user's change.
    void replaceText(const QString &text);
    void showFileName();
    // Runs a file dialog; the chosen full path, or an empty string when it was cancelled.
    QString runFileDialog(QFileDialog *dialog, QString &lastChoice);
    void writeText(const QString &path);
    // The two dictionary commands, their menu items and shortcuts (fedreadings.cpp).
    void addDictionaryCommands();
    // The analyser, made at the first use and kept; nullptr, said in the status line, while
    // the dictionary is not installed.
    Morphology *morphology();
    ReadingAids readingAids();

    QString EditorFileName = Fedmain::kNewFile;
    QEventLoop *m_modalLoop = nullptr;
    bool m_replacingText = false;
    QString m_lastOpened;
    QString m_lastSaved;
    std::unique_ptr<Morphology> m_morphology;
    std::unique_ptr<KanjiGrades> m_kanji;
    std::unique_ptr<CounterTable> m_counters;
};

} // namespace pelimo

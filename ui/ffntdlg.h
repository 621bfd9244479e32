// The question message and font dialog FontDlg.
#pragma once

#include <QByteArray>
#include <QDialog>
#include <QFont>
#include <QString>
#include <optional>

class QFontDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pelimo {

struct Session;

class TFontDlg : public QDialog {
    Q_OBJECT
public:
    // Runs FormCreate: copies the session's question message into Edit1, its reading test
    // message into Edit2. The faces and the
    // message chosen go to the session and its settings store, which outlive the dialog.
    explicit TFontDlg(Session &session, QWidget *parent = nullptr);
    ~TFontDlg() override;
    // Shows the dialog centred on the screen until it closes; returns QDialog::Accepted
    // after OK, QDialog::Rejected otherwise.
    int ShowModal();

    QFrame *Bevel1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label2 = nullptr;       // names Edit2
    QLineEdit *Edit2 = nullptr;     // the message of a reading test
    QPushButton *Button1 = nullptr; // face of the question message
    QPushButton *Button2 = nullptr; // face of the questions
    // Both faces in the textbook face (Klee One), kept at once; disabled where it is missing.
    QPushButton *btnTextbook = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    // The one font chooser of both buttons; between showings it holds the font last confirmed.
    QFontDialog *FontDialog1 = nullptr;

    void FormCreate(QObject *Sender);
    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void btnTextbookClick(QObject *Sender);
    void OKBtnClick(QObject *Sender);

private:
    // The Shift_JIS face name confirmed in FontDialog1, or nothing when it was cancelled.
    std::optional<QByteArray> chooseFace();
    // What an edit holds, and what FormCreate put into it, so that an untouched edit gives
    // back the very bytes.
    struct Filled {
        QByteArray bytes;
        QString text;
    };
    // The edit's text as Shift_JIS; throws Failure for a character Shift_JIS lacks.
    static QByteArray editText(const QLineEdit &edit, const Filled &filled);

    Session &m_session;
    QFont m_confirmedFont;
    Filled m_filled1, m_filled2;
};

} // namespace pelimo

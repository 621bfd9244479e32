#include "ui/ffntdlg.h"

#include "core/failure.h"
#include "core/fontmap.h"
#include "core/settings.h"
#include "core/sjis.h"
#include "core/session.h"
#include "ui/errorhandler.h"
#include "ui/windowhelpers.h"

#include <QFontDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <limits>

namespace pelimo {

namespace {

// "System" is no family here; its Japanese gothic stand-in is what the canvas draws for it.
// Window fonts are given by character height, as in every other window.
QFont systemFont(int characterHeight)
{
    return faceFont(u"System"_qs, characterHeight);
}

} // namespace

TFontDlg::TFontDlg(Session &session, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_session(session)
{
    setWindowTitle(u"問題文の編集"_qs);
    setFixedSize(401, 218);
    setFont(systemFont(13));

    Bevel1 = new QFrame(this);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 8, 385, 129);

    Edit1 = new QLineEdit(this);
    Edit1->setMaxLength(std::numeric_limits<int>::max());
    Edit1->setGeometry(16, 24, 369, 26);

    // The reading test's message, an edit of its own in a row below OK and Cancel, so that
    // the sheet's controls keep their places.
    Label2 = new QLabel(u"読みのテスト"_qs, this);
    Label2->setGeometry(16, 184, 92, 26);
    Edit2 = new QLineEdit(this);
    Edit2->setMaxLength(std::numeric_limits<int>::max());
    Edit2->setGeometry(112, 184, 273, 26);
    Label2->setBuddy(Edit2);

    Button1 = makeButton(this, u"問題文のﾌｫﾝﾄの変更"_qs, QRect(24, 56, 153, 25));
    Button2 = makeButton(this, u"問題のﾌｫﾝﾄ変更"_qs, QRect(200, 56, 129, 25));
    btnTextbook = makeButton(this, u"教科書体"_qs, QRect(336, 56, 53, 25));
    btnTextbook->setObjectName(u"btnTextbook"_qs);
    const bool textbook = !installedTextbookFamily().isEmpty();
    btnTextbook->setEnabled(textbook);
    btnTextbook->setToolTip(textbook ? u"問題と問題文を教科書体（Klee One）にします"_qs
                                     : u"教科書体を使うには fonts-klee を入れてください"_qs);

    Label1 = new QLabel(u"注意：ﾌｫﾝﾄの変更では、ﾌｫﾝﾄの種類だけしか変更\u3000\u3000\u3000できません。"_qs, this);
    Label1->setGeometry(24, 88, 350, 36);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setFont(systemFont(19));
    QPalette red = Label1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label1->setPalette(red);
    // Grown like an auto-sized label, so that the second line of the warning is not cut off.
    Label1->resize(350, qMax(36, Label1->heightForWidth(350)));

    OKBtn = makeButton(this, u"OK"_qs, QRect(160, 148, 113, 27));
    OKBtn->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    OKBtn->setDefault(true);
    CancelBtn = makeButton(this, u"キャンセル"_qs, QRect(280, 148, 113, 27));
    CancelBtn->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    CancelBtn->setFont(systemFont(11));

    // Names a screen reader says: the captions in half-width katakana in full-width kana.
    Edit1->setAccessibleName(u"問題文"_qs);
    Button1->setAccessibleName(u"問題文のフォントの変更"_qs);
    Button2->setAccessibleName(u"問題のフォント変更"_qs);
    Label1->setAccessibleName(u"注意：フォントの変更では、フォントの種類だけしか変更できません。"_qs);

    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, Edit1);
    setTabOrder(Edit1, Edit2);
    setTabOrder(Edit2, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, btnTextbook);
    OKBtn->setFocus();

    FontDialog1 = new QFontDialog(this);
    FontDialog1->setOption(QFontDialog::DontUseNativeDialog);
    m_confirmedFont = systemFont(13);
    FontDialog1->setCurrentFont(m_confirmedFont);

    connect(Button1, &QPushButton::clicked, this, guard(this, &TFontDlg::Button1Click));
    connect(Button2, &QPushButton::clicked, this, guard(this, &TFontDlg::Button2Click));
    connect(btnTextbook, &QPushButton::clicked, this, guard(this, &TFontDlg::btnTextbookClick));
    // The OK kind settles the result first, so the dialog closes even when the handler fails.
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        setResult(QDialog::Accepted);
        guard(this, &TFontDlg::OKBtnClick)();
        done(QDialog::Accepted);
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    guard(this, &TFontDlg::FormCreate)();
}

TFontDlg::~TFontDlg() = default;

int TFontDlg::ShowModal()
{
    centreOnScreen(this);
    return exec();
}

void TFontDlg::FormCreate(QObject *)
{
    m_filled1 = {m_session.QuestionMessage, sjis::toUnicode(m_session.QuestionMessage)};
    Edit1->setText(m_filled1.text);
    m_filled2 = {m_session.ReadingMessage, sjis::toUnicode(m_session.ReadingMessage)};
    Edit2->setText(m_filled2.text);
}

void TFontDlg::Button1Click(QObject *)
{
    if (const std::optional<QByteArray> face = chooseFace()) {
        m_session.MessageFontName = *face;
        m_session.settings.WriteSetting(kMessageFontSetting, m_session.MessageFontName);
    }
}

void TFontDlg::Button2Click(QObject *)
{
    if (const std::optional<QByteArray> face = chooseFace()) {
        m_session.QuestionFontName = *face;
        m_session.settings.WriteSetting(kQuestionFontSetting, m_session.QuestionFontName);
    }
}

void TFontDlg::btnTextbookClick(QObject *)
{
    const QString family = installedTextbookFamily();
    if (family.isEmpty())
        return;
    // Children read the message too: both faces, as the chooser would have set them.
    const QByteArray face = sjis::fromUnicode(family).bytes;
    m_session.QuestionFontName = face;
    m_session.settings.WriteSetting(kQuestionFontSetting, face);
    m_session.MessageFontName = face;
    m_session.settings.WriteSetting(kMessageFontSetting, face);
    m_confirmedFont = QFont(family);
    FontDialog1->setCurrentFont(m_confirmedFont);
}

void TFontDlg::OKBtnClick(QObject *)
{
    // Both are checked before either is kept.
    const QByteArray message = editText(*Edit1, m_filled1);
    const QByteArray reading = editText(*Edit2, m_filled2);
    m_session.QuestionMessage = message;
    m_session.ReadingMessage = reading;
    m_session.settings.WriteSetting(kQuestionMessageSetting, m_session.QuestionMessage);
    m_session.settings.WriteSetting(kReadingMessageSetting, m_session.ReadingMessage);
}

std::optional<QByteArray> TFontDlg::chooseFace()
{
    const bool confirmed = FontDialog1->exec() == QDialog::Accepted;
    if (confirmed) {
        const QFont chosen = FontDialog1->selectedFont();
        const QString face = chosen.family();
        const sjis::Encoded encoded = sjis::fromUnicode(face);
        if (encoded.firstUnencodable < 0) {
            m_confirmedFont = chosen;
            return encoded.bytes;
        }
        FontDialog1->setCurrentFont(m_confirmedFont);
        throw Failure(u"フォント名 %1 の %2 は Shift_JIS で表せない文字なので、このフォントは使えません"_qs.arg(
            face, sjis::describeCharacter(face, encoded.firstUnencodable)));
    }
    // Browsing that was cancelled does not move the chooser's starting point.
    FontDialog1->setCurrentFont(m_confirmedFont);
    return std::nullopt;
}

QByteArray TFontDlg::editText(const QLineEdit &edit, const Filled &filled)
{
    const QString text = edit.text();
    // Untouched text keeps its bytes, even those that a round trip through Unicode would change.
    if (text == filled.text)
        return filled.bytes;
    const sjis::Encoded encoded = sjis::fromUnicode(text);
    if (encoded.firstUnencodable >= 0) {
        throw Failure(u"問題文の %1 は Shift_JIS で表せない文字なので、問題文を変更できません"_qs.arg(
            sjis::describeCharacter(text, encoded.firstUnencodable)));
    }
    return encoded.bytes;
}

} // namespace pelimo

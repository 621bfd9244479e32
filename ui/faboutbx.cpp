/*
 * Builds the editor's about box from rectangles given at 120 pixels per inch and scaled to the
 * screen. The constructor does all the layout, so one object can be shown repeatedly; ShowModal
 * only centres it, sets the focus and blocks until it closes.
 */
#include "ui/faboutbx.h"

#include "ui/icons.h"
#include "ui/windowhelpers.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <qdrawutil.h>

namespace pelimo {

namespace {

// A panel framed by a lowered outer and a raised inner bevel.
class BevelPanel : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The base class's painting is not called, so these two calls draw the whole frame. The
        // second bevel sits one pixel further in: in a panel of 476 x 273 it starts at (1, 1) and
        // measures 474 x 271.
        qDrawShadePanel(&painter, rect(), palette(), true, 1);
        qDrawShadePanel(&painter, rect().adjusted(1, 1, -1, -1), palette(), false, 1);
    }
};

// The box's places, as drawn at 120 pixels per inch.
QRect designed(int left, int top, int width, int height)
{
    return atScreenDpi(QRect(left, top, width, height), kEditorDesignDpi);
}

QLabel *makeLabel(QWidget *parent, const char *name, const QRect &area, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // The area is relative to the parent, so labels on Panel1 count from the panel's corner.
    label->setGeometry(area);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"AboutBox"_qs);
    setWindowTitle(u"バージョン情報"_qs);
    setFixedSize(designed(0, 0, 505, 361).size());
    setFont(faceFont(u"System"_qs, atScreenDpi(16, kEditorDesignDpi)));

    Panel1 = new BevelPanel(this);
    Panel1->setObjectName(u"Panel1"_qs);
    Panel1->setGeometry(designed(13, 13, 476, 273));

    ProgramIcon = makeLabel(Panel1, "ProgramIcon", designed(13, 13, 110, 97), QString());
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(uiIcon(u"editor/program"_qs).pixmap(ProgramIcon->size()));
    ProductName = makeLabel(Panel1, "ProductName", designed(149, 27, 271, 22), u"最小機能だけのエディタ(Tav)"_qs);
    Version = makeLabel(Panel1, "Version", designed(149, 67, 104, 22), u"Version 0.01"_qs);
    Comments = makeLabel(Panel1, "Comments", designed(23, 146, 426, 110),
                         u"　ほんのおまけのエディタです。検索や置換などの機能などを期待したり、MDIではないのかなどと"
                         "不満を言うことは、かたくお断りします。使い方は、Windowsに付属のメモ帳を参考にして下さい。"_qs);
    Comments->setWordWrap(true);

    OKButton = new QPushButton(u"OK"_qs, this);
    OKButton->setObjectName(u"OKButton"_qs);
    OKButton->setGeometry(designed(188, 301, 130, 46));
    OKButton->setIcon(uiIcon(u"editor/ok"_qs));
    OKButton->setDefault(true);
    OKButton->setFocus();
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

TAboutBox::~TAboutBox() = default;

void TAboutBox::keyPressEvent(QKeyEvent *event)
{
    // OK, Enter or the close box end the box; Esc does not.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog's own handler would reject the dialog on a plain Esc, so the key is consumed
        // before it gets there.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

int TAboutBox::ShowModal()
{
    centreOnScreen(this);
    // The focus is set again for each showing, since the box may be reused.
    OKButton->setFocus();
    // exec() also returns Rejected when the close box is used, which gives 2.
    return exec() == QDialog::Accepted ? 1 : 2;
}

} // namespace pelimo

// Small things every window does alike: its faces, its buttons, its place on the screen, its
// file dialogs.
#pragma once

#include <QFileDialog>
#include <QFont>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace pelimo {

// A control's font: a face of the system the windows were designed on, by character height.
QFont faceFont(const QString &face, int pixels);

// The editor and its about box were drawn at 120 pixels per inch; these give their lengths and
// places at the 96 of the main window and today's screens. A place scales by its edges, so
// that controls that touch still touch.
constexpr int kEditorDesignDpi = 120;
int atScreenDpi(int length, int designDpi);
QRect atScreenDpi(const QRect &area, int designDpi);

// Moves a top-level window so that its frame sits in the middle of the primary screen's
// available area, now and when it is next shown (a dialog then stays there rather than
// centre itself over its parent).
void centreOnScreen(QWidget *window);

// A button at its fixed place in a window, with its caption (none when empty) and its object
// name (none when empty), by which the tests find it.
template <class Button = QPushButton>
Button *makeButton(QWidget *parent, const QString &text, const QRect &geometry, const QString &objectName = QString())
{
    auto *button = new Button(parent);
    if (!text.isEmpty())
        button->setText(text);
    button->setGeometry(geometry);
    if (!objectName.isEmpty())
        button->setObjectName(objectName);
    return button;
}

// A file dialog of Qt's own kind (the same on every desktop) for text files: any name may be
// typed, including one of a file that does not exist; the filters read "caption (patterns)" and
// show their captions only.
QFileDialog *makeFileDialog(QWidget *parent, const QString &objectName, QFileDialog::AcceptMode mode,
                            const QStringList &filters);

} // namespace pelimo

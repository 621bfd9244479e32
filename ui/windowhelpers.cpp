#include "ui/windowhelpers.h"

#include "core/fontmap.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace pelimo {

QFont faceFont(const QString &face, int pixels)
{
    QFont font;
    font.setFamilies(familiesForFace(face));
    font.setPixelSize(pixels);
    return font;
}

void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

QFileDialog *makeFileDialog(QWidget *parent, const QString &objectName, QFileDialog::AcceptMode mode,
                            const QStringList &filters)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setObjectName(objectName);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(filters);
    // Enter in the name field accepts the dialog while the field's completion list is still
    // open. That list is a window of its own that outlives the hidden dialog, and would stay
    // on screen holding the keyboard; so it closes with the dialog.
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog] {
        for (QCompleter *completer : dialog->findChildren<QCompleter *>()) {
            if (QAbstractItemView *list = completer->popup(); list && list->isVisible())
                list->hide();
        }
    });
    return dialog;
}

} // namespace pelimo

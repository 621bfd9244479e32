// Small things every window does alike: its faces, its place on the screen, its file dialogs.
#pragma once

#include <QFileDialog>
#include <QFont>
#include <QString>
#include <QStringList>

class QWidget;

namespace pelimo {

// A control's font: a face of the system the windows were designed on, by character height.
QFont faceFont(const QString &face, int pixels);

// Moves a top-level window so that its frame sits in the middle of the primary screen's
// available area.
void centreOnScreen(QWidget *window);

// A file dialog of Qt's own kind (the same on every desktop) for text files: any name may be
// typed, including one of a file that does not exist; the filters read "caption (patterns)" and
// show their captions only.
QFileDialog *makeFileDialog(QWidget *parent, const QString &objectName, QFileDialog::AcceptMode mode,
                            const QStringList &filters);

} // namespace pelimo

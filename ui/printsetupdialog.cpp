#include "ui/printsetupdialog.h"

#include "output/printer.h"

#include <QDialogButtonBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace pelimo {

void printSetupDialog(Printer &printer, QWidget *parent)
{
    printer.setup([parent](QPrinter &qprinter) {
        QPrintDialog dialog(&qprinter, parent);
        dialog.setWindowTitle(QStringLiteral("プリンタの設定"));
        // One sheet is printed at a time: no page ranges or selections to offer.
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
        // The dialog sets the printer up; it prints nothing itself.
        if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
            if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
                ok->setText(QStringLiteral("OK"));
        }
        dialog.exec();
    });
}

} // namespace pelimo

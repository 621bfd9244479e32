#include "ui/printsetupdialog.h"

#include "output/printer.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QDialogButtonBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace pelimo {

namespace {

// The sizes schools print on, first in the paper list.
const QPageSize::PageSizeId kSchoolSizes[] = {QPageSize::JisB4, QPageSize::A4};

class SchoolSizesFirst : public QObject {
public:
    explicit SchoolSizesFirst(QWidget &dialog) : m_dialog(dialog) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("pageSizeCombo")) {
            // The list's page is a window of its own, so the dialog is looked for among the
            // list's parents rather than with isAncestorOf, which stops at a window.
            auto *sizes = qobject_cast<QComboBox *>(watched);
            for (QObject *up = sizes; up; up = up->parent()) {
                if (up == &m_dialog) {
                    putSchoolSizesFirst(*sizes);
                    break;
                }
            }
        }
        return false;
    }

private:
    QWidget &m_dialog;
};

} // namespace

void putSchoolSizesFirst(QComboBox &sizes)
{
    // The list is Qt's: its entries carry their QPageSize, and choosing one sets the page. The
    // moves must not choose anything, so the chosen size stays chosen.
    const QSignalBlocker blocker(&sizes);
    const QVariant chosen = sizes.currentData();
    int front = 0;
    for (QPageSize::PageSizeId id : kSchoolSizes) {
        for (int i = front; i < sizes.count(); ++i) {
            const QPageSize size = sizes.itemData(i).value<QPageSize>();
            if (size.isValid() && size.id() == id) {
                const QString text = sizes.itemText(i);
                const QVariant data = sizes.itemData(i);
                sizes.removeItem(i);
                sizes.insertItem(front++, text, data);
                break;
            }
        }
    }
    if (chosen.isValid()) {
        const QPageSize size = chosen.value<QPageSize>();
        for (int i = 0; i < sizes.count(); ++i) {
            if (sizes.itemData(i).value<QPageSize>().isEquivalentTo(size)) {
                sizes.setCurrentIndex(i);
                break;
            }
        }
    }
}

void printSetupDialog(Printer &printer, QWidget *parent)
{
    printer.setup([parent](QPrinter &qprinter) {
        // Every sheet is printed landscape; the dialog shows the page as it will come out.
        qprinter.setPageOrientation(QPageLayout::Landscape);
        // The file the dialog offers is named after the document: the program's, not that of
        // the last print (a key's "Pelimo 解答" would name every sheet after it a key).
        qprinter.setDocName(QStringLiteral("Pelimo"));
        QPrintDialog dialog(&qprinter, parent);
        dialog.setWindowTitle(QStringLiteral("プリンタの設定"));
        // One sheet is printed at a time: no page ranges or selections to offer.
        dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
        // Qt's dialog comes up on a queue even when the printer prints to a file, and its OK
        // would then quietly choose that queue: once it is up, the file chosen is shown as
        // chosen. Its entry is the last of the list.
        const QString file = qprinter.outputFileName();
        QTimer::singleShot(0, &dialog, [&dialog, file] {
            auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers"));
            auto *fileName = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
            if (!file.isEmpty() && printers && fileName && printers->count() > 0) {
                printers->setCurrentIndex(printers->count() - 1);
                fileName->setText(file);
            }
        });
        // The dialog sets the printer up; it prints nothing itself.
        if (auto *buttons = dialog.findChild<QDialogButtonBox *>()) {
            if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
                ok->setText(QStringLiteral("OK"));
        }
        // Qt makes the paper list only when its page is first shown, and fills it again for
        // each printer chosen: it is put in order each time it comes on screen.
        SchoolSizesFirst reorder(dialog);
        qApp->installEventFilter(&reorder);
        dialog.exec();
        qApp->removeEventFilter(&reorder);
    });
}

} // namespace pelimo

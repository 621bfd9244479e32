/*
 * Lays out a small form with a sheet count and two check boxes, and hands the choices back through
 * three getters. The getters read the widgets directly, so a caller runs the dialog first and asks
 * afterwards if it was accepted.
 */
#include "ui/classsetdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pelimo {

// A class rarely has more than forty; a few hundred covers a year group, and more is a slip
// that would cost a ream.
constexpr int kMostSheetsOfASet = 500;

ClassSetDialog::ClassSetDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"ClassSetDialog"_qs);
    setWindowTitle(u"まとめて印刷"_qs);

    spnSheets = new QSpinBox(this);
    spnSheets->setObjectName(u"spnSheets"_qs);
    // The range binds typed numbers as well as the arrows, so sheets() gives 1 to 500 and not
    // zero.
    spnSheets->setRange(1, kMostSheetsOfASet);
    spnSheets->setValue(30);
    spnSheets->setSuffix(u" 枚"_qs);

    chkReading = new QCheckBox(u"よみがなテスト(&R)"_qs, this);
    chkReading->setObjectName(u"chkReading"_qs);

    chkKeys = new QCheckBox(u"各プリントの後に解答を印刷(&K)"_qs, this);
    chkKeys->setObjectName(u"chkKeys"_qs);

    auto *form = new QFormLayout;
    form->addRow(u"プリントの枚数(&N):"_qs, spnSheets);
    form->addRow(chkReading);
    form->addRow(chkKeys);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(u"buttons"_qs);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The size hint comes from the finished layout; taken before the rows and buttons were added,
    // it would fix the dialog too small.
    setFixedSize(sizeHint());
}

int ClassSetDialog::sheets() const
{
    return spnSheets->value();
}

bool ClassSetDialog::keys() const
{
    return chkKeys->isChecked();
}

bool ClassSetDialog::reading() const
{
    return chkReading->isChecked();
}

} // namespace pelimo

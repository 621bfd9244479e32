// The dialog of 「まとめて印刷…」: how many sheets of the set, whether they are reading tests,
// and whether each sheet's key follows it.
#pragma once

#include <QDialog>

class QCheckBox;
class QSpinBox;

namespace pelimo {

class ClassSetDialog : public QDialog {
    Q_OBJECT
public:
    explicit ClassSetDialog(QWidget *parent);
    // The choices stay for the next showing.
    int sheets() const;
    bool keys() const;
    bool reading() const;

    QSpinBox *spnSheets;
    QCheckBox *chkReading;
    QCheckBox *chkKeys;
};

} // namespace pelimo

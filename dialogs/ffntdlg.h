// The question message and font dialog FontDlg.
#pragma once

#include <QDialog>

namespace pelimo {

class TFontDlg;

namespace Ffntdlg {
extern TFontDlg *FontDlg;
} // namespace Ffntdlg

class TFontDlg : public QDialog {
    Q_OBJECT
public:
    // Runs FormCreate: copies the working state's question message into Edit1.
    explicit TFontDlg(QWidget *parent = nullptr);
    ~TFontDlg() override;
    int ShowModal();
};

} // namespace pelimo

// The editor's about box.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace pelimo {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
    ~TAboutBox() override;
    // Shows the box until it closes: 1 after OK, 2 when it was closed otherwise.
    int ShowModal();

    QFrame *Panel1;
    QLabel *ProgramIcon;
    QLabel *ProductName;
    QLabel *Version;
    QLabel *Comments;
    QPushButton *OKButton;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace pelimo

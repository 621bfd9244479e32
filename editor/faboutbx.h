// The editor's about box.
#pragma once

#include <QDialog>

namespace pelimo {

class TAboutBox;

namespace Faboutbx {
extern TAboutBox *AboutBox;
} // namespace Faboutbx

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *parent = nullptr);
    ~TAboutBox() override;
    int ShowModal();
};

} // namespace pelimo

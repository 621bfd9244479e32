// The question-file editor TavMain.
#pragma once

#include <QMainWindow>

namespace pelimo {

class TTavMain;

namespace Fedmain {
extern TTavMain *TavMain;
} // namespace Fedmain

class TTavMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TTavMain(QWidget *parent = nullptr);
    ~TTavMain() override;
    // Shows the editor modally until it closes; returns its modal result.
    int ShowModal();
};

} // namespace pelimo

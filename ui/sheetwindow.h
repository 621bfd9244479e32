// The sheet in a window of its own, opened by a double-click on the preview or its menu:
// resizable, drawn at its size by the code that draws the preview, closed by Esc or Ctrl+W.
#pragma once

#include "sheet/sheetlayout.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace pelimo {

class TPaintBox;

class SheetWindow : public QWidget {
    Q_OBJECT
public:
    // `sheet` gives the sheet to draw at each paint, or none (nothing is drawn).
    explicit SheetWindow(std::function<std::optional<SheetJob>()> sheet, QWidget *parent = nullptr);
    // Shows the window, raised, with the sheet as it is now.
    void showSheet();

    TPaintBox *PaintBox;

private:
    std::function<std::optional<SheetJob>()> m_sheet;
};

} // namespace pelimo

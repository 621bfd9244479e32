#include "ui/sheetwindow.h"

#include "ui/errorhandler.h"
#include "ui/paintbox.h"
#include "ui/previewsink.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace pelimo {

SheetWindow::SheetWindow(std::function<std::optional<SheetJob>()> sheet, QWidget *parent)
    : QWidget(parent, Qt::Window), m_sheet(std::move(sheet))
{
    setObjectName(u"SheetWindow"_qs);
    setWindowTitle(u"Pelimo - プレビュー"_qs);
    // Left open, it does not keep the program running once the main window has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The sheet keeps its proportions inside the window; the rest is the window's colour.
    PaintBox = new TPaintBox(this);
    PaintBox->setObjectName(u"PaintBox"_qs);
    PaintBox->setAccessibleName(u"プレビュー（大きく表示）"_qs);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PaintBox);
    connect(PaintBox, &TPaintBox::OnPaint, this, [this] {
        guarded([this] {
            if (const std::optional<SheetJob> job = m_sheet()) {
                PreviewSink sink(*PaintBox);
                pelimo::render(*job, sink);
            }
        });
    });
    setMinimumSize(kSheetWidth / 2, kSheetHeight / 2);
    // Large enough to read 20 questions: three times the preview where the screen has room.
    QSize size(3 * kSheetWidth, 3 * kSheetHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 9 / 10);
    resize(size);
    // Closed from the keyboard too, as the window manager's close box closes it.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto *closeKey = new QShortcut(keys, this);
        connect(closeKey, &QShortcut::activated, this, &QWidget::close);
    }
}

void SheetWindow::showSheet()
{
    show();
    raise();
    activateWindow();
    PaintBox->update();
}

} // namespace pelimo

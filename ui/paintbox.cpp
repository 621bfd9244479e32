#include "ui/paintbox.h"

#include "core/paintercanvas.h"

#include <QMouseEvent>
#include <QPainter>

namespace pelimo {

TPaintBox::TPaintBox(QWidget *parent) : QWidget(parent)
{
    // No background of its own: the window's colour shows until a sheet is drawn.
    setAutoFillBackground(false);
}

void TPaintBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PainterCanvas canvas(painter);
    m_canvas = &canvas;
    emit OnPaint();
    m_canvas = nullptr;
}

void TPaintBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit OnDblClick();
}

} // namespace pelimo

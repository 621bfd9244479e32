// A widget that sheets are drawn on: the preview area and the sheet's own window.
#pragma once

#include <QWidget>

namespace pelimo {

class Canvas;

// No background of its own; its paint event hands a canvas on the widget to whoever listens
// to OnPaint.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget *parent);
    // The canvas on the widget; only valid while OnPaint is being emitted.
    Canvas *canvas() const { return m_canvas; }

signals:
    void OnPaint();
    void OnDblClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    Canvas *m_canvas = nullptr;
};

} // namespace pelimo

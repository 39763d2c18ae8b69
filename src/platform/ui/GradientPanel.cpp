#include "platform/ui/GradientPanel.h"

#include <QLinearGradient>
#include <QPainter>

namespace kavelor::ui {

TGradientPanel::TGradientPanel(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void TGradientPanel::setColors(const QColor& begin, const QColor& end) {
    begin_ = begin;
    end_ = end;
    update();
}

void TGradientPanel::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void TGradientPanel::paintEvent(QPaintEvent* event) {
    {
        QPainter p(this);
        const QRect inside = contentsRect();
        QLinearGradient gradient(inside.topLeft(), inside.bottomLeft());
        gradient.setColorAt(0, begin_);
        gradient.setColorAt(1, end_);
        p.fillRect(inside, gradient);
        if (!picture_.isNull()) {
            const QSize size = picture_.deviceIndependentSize().toSize();
            QRect target(QPoint(0, 0), size);
            target.moveCenter(inside.center());
            p.drawPixmap(target, picture_);
        }
    }
    QFrame::paintEvent(event);  // the frame over the background
}

}  // namespace kavelor::ui

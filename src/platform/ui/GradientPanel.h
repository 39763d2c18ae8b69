#pragma once
// A framed panel with a decorative gradient background and an optional picture drawn centred
// over it (its transparent parts show the gradient).
#include <QColor>
#include <QFrame>
#include <QPixmap>

namespace kavelor::ui {

class TGradientPanel : public QFrame {
    Q_OBJECT
public:
    explicit TGradientPanel(QWidget* parent = nullptr);

    // The two ends of the gradient, top to bottom (white to orange RGB 255, 128, 0 by default).
    void setColors(const QColor& begin, const QColor& end);
    QColor beginColor() const { return begin_; }
    QColor endColor() const { return end_; }

    void setPicture(const QPixmap& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor begin_{255, 255, 255};  // top
    QColor end_{255, 128, 0};      // bottom
    QPixmap picture_;              // drawn centred; may be null
};

}  // namespace kavelor::ui

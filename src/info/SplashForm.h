#pragma once
// TSplashForm: the start-up window. The flasks' silhouette (the black of its picture is cut out),
// kept above the other windows while they are made, then held two more seconds when it closes.
// The user may drag it aside.
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QWidget>

class TSplashForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 395;
    static constexpr int kHeight = 280;
    static constexpr int kHoldMs = 2000;

    explicit TSplashForm(QWidget* parent = nullptr);

    // Shows the window and paints it at once, before anything else runs.
    void ShowAndPaint();

    // How long closing holds the window on screen: two seconds, or the milliseconds of the
    // KAVELOR_SPLASH_HOLD_MS environment variable (the tests shorten it).
    static int HoldMilliseconds();

    // The milliseconds the last close held the window.
    qint64 LastHold() const { return lastHold_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;  // FormClose: the two-second hold

private:
    QImage picture_;  // the flasks, also the window's outline
    QPoint dragOffset_;
    bool dragging_ = false;
    qint64 lastHold_ = 0;
};

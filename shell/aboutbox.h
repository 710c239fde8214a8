#pragma once
// The about box: the product's name and version beside a small animation
// of eight pictures of 32 x 32 pixels, one every 500 ms, from the first at
// each activation; a see-through tool window centred on the screen.

#include <QDialog>
#include <QImage>

#include <vector>

class QLabel;
class QPushButton;
class QTimer;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFrameCount = 8;
    static constexpr int kFrameSize = 32;
    static constexpr int kFrameInterval = 500;
    static constexpr double kOpacity = 200.0 / 255.0;

    explicit TAboutBox(QWidget* owner);

    // The animation's pictures, drawn by code: a compass drawing a circle.
    static const std::vector<QImage>& Frames();

    // Activated: the animation starts again from its first picture.
    void FormActivate();
    // The next picture shown.
    void Timer1Timer();
    // The picture the next tick shows.
    int FrameCounter() const { return counter_; }
    // What the picture box shows now (24 bits a pixel); null before the
    // first tick.
    const QImage& ShownFrame() const { return shown_; }
    QWidget* PaintBox1() const { return paintBox_; }
    QTimer* Timer1() const { return timer_; }
    QLabel* ProductName() const { return product_; }
    QLabel* Version() const { return version_; }
    QPushButton* OkButton() const { return ok_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    int counter_ = 0;
    QImage shown_;
    QWidget* paintBox_ = nullptr;
    QTimer* timer_ = nullptr;
    QLabel* product_ = nullptr;
    QLabel* version_ = nullptr;
    QPushButton* ok_ = nullptr;
};

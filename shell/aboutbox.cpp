/*
 * Builds the about window and runs its animation. The eight frames are painted once, on first use,
 * and shared by all boxes; a timer copies the next one into shown_ and asks the picture box to
 * repaint. The picture box keeps only a reference to shown_, so a new frame needs no call other
 * than update(). Activating the window sets the counter back to the first frame.
 */
#include "shell/aboutbox.h"

#include "dialogs/dialogplace.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// The picture box: shows the picture it was last given.
class TPictureBox : public QWidget {
public:
    // Keeps a reference, not a copy: the image passed in must be a lasting object, here the
    // dialog's shown_ member, and a temporary would be left dangling.
    TPictureBox(QWidget* parent, const QImage& picture) : QWidget(parent), picture_(picture)
    {
        setFixedSize(TAboutBox::kFrameSize, TAboutBox::kFrameSize);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The image is null until the first tick, and the box then stays empty.
        if (!picture_.isNull())
            painter.drawImage(0, 0, picture_);
    }

private:
    const QImage& picture_;
};

// Frame k: a compass's arm swept round its needle, its pencil having drawn
// k + 1 eighths of a circle.
QImage DrawFrame(int k)
{
    constexpr int kSize = TAboutBox::kFrameSize;
    QImage image(kSize, kSize, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(16.0, 16.0);
    constexpr double kRadius = 11.5;
    // Frame 0 sweeps 45 degrees and frame 7 the full 360.
    const double sweep = 45.0 * (k + 1);
    const QRectF circle(centre.x() - kRadius, centre.y() - kRadius, 2 * kRadius, 2 * kRadius);
    p.setPen(QPen(QColor(20, 60, 170), 2.0, Qt::SolidLine, Qt::RoundCap));
    // The last frame is a closed circle. The others are arcs in Qt's sixteenths of a degree,
    // counted anticlockwise from three o'clock: 90 * 16 starts at the top and the negative sweep
    // runs clockwise.
    if (k + 1 == TAboutBox::kFrameCount)
        p.drawEllipse(circle);
    else
        p.drawArc(circle, 90 * 16, int(-sweep * 16));
    // The arc's end as an angle from three o'clock. For k = 1 the sweep is 90, the angle 0 and the
    // pencil lies at (27.5, 16). The sine is subtracted because y points down in the image.
    const double angle = (90.0 - sweep) * std::numbers::pi / 180.0;
    const QPointF pencil(centre.x() + kRadius * std::cos(angle), centre.y() - kRadius * std::sin(angle));
    p.setPen(QPen(QColor(110, 110, 110), 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, pencil);
    // The two dots are drawn after the arm so that they cover its ends.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(centre, 2.0, 2.0);
    p.setBrush(QColor(210, 40, 30));
    p.drawEllipse(pencil, 2.2, 2.2);
    return image;
}

}  // namespace

const std::vector<QImage>& TAboutBox::Frames()
{
    // A local static: the pictures are painted on the first call only, and the reference returned
    // stays good until the program ends.
    static const std::vector<QImage> frames = [] {
        std::vector<QImage> list;
        for (int k = 0; k < kFrameCount; ++k)
            list.push_back(DrawFrame(k));
        return list;
    }();
    return frames;
}

TAboutBox::TAboutBox(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(Text("バージョン情報"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowOpacity(kOpacity);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    paintBox_ = new TPictureBox(panel, shown_);
    paintBox_->setObjectName(QStringLiteral("PaintBox1"));
    product_ = new QLabel(Text("Kuvo Draw "), panel);
    product_->setObjectName(QStringLiteral("ProductName"));
    QFont big = product_->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    product_->setFont(big);
    version_ = new QLabel(Text("Version 1.0"), panel);
    version_->setObjectName(QStringLiteral("Version"));
    auto* author = new QLabel(Text("kuvo の開発者"), panel);
    author->setObjectName(QStringLiteral("Copyright"));

    auto* texts = new QVBoxLayout;
    texts->addWidget(product_);
    texts->addWidget(version_);
    texts->addWidget(author);
    auto* inPanel = new QHBoxLayout(panel);
    inPanel->setContentsMargins(12, 12, 16, 12);
    inPanel->setSpacing(14);
    inPanel->addWidget(paintBox_, 0, Qt::AlignTop);
    inPanel->addLayout(texts, 1);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKButton"));
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(buttons);
    // Has to follow the layouts, which determine the size hint, and come before the placing below,
    // which uses size().
    setFixedSize(sizeHint());
    // Centred on the screen, not over the main window: the whole window,
    // its frame and title bar included.
    if (QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The frame's margins arrive as the callback's argument. The area is captured by value, so
        // the callback does not depend on this constructor's locals.
        PlaceByFrame(*this, [this, area](const QMargins& frame) {
            PlaceFrameAt(*this, CentredFramePlace(size(), frame, area), size(), frame);
        });
    }

    timer_ = new QTimer(this);
    timer_->setInterval(kFrameInterval);
    connect(timer_, &QTimer::timeout, this, &TAboutBox::Timer1Timer);
    // The first picture appears one interval later, not at once.
    timer_->start();
}

// ActivationChange is sent both when the window gains and when it loses activation; the
// isActiveWindow test lets only the gain restart the animation.
void TAboutBox::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// Only the counter is reset: the picture on show stays until the next tick, and the timer keeps
// its rhythm.
void TAboutBox::FormActivate() { counter_ = 0; }

void TAboutBox::Timer1Timer()
{
    // After the last frame the counter stands at 8, so it is wrapped here, before it serves as an
    // index. A full round takes 8 ticks of 500 ms, 4 seconds.
    if (counter_ > kFrameCount - 1)
        counter_ = 0;
    // Assigning to the member itself matters, since the picture box reads this same object when it
    // repaints.
    shown_ = Frames()[std::size_t(counter_)].convertToFormat(QImage::Format_RGB888);
    paintBox_->update();
    ++counter_;
}

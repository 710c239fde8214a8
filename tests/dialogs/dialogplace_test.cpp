// Where a dialog opens by its frame: from a saved place and size fitted to
// a screen, and centred on one, for frames of any margins (the test
// platform draws frames of its own, or none).

#include "dialogs/dialogplace.h"

#include "tests/common/late_frames.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(DialogPlaceTest, ASavedPlaceIsFittedSoThatTheWholeFrameStandsOnTheScreen)
{
    const QSize design(561, 213);
    const QMargins frame(4, 24, 4, 4);  // a title bar 24 high, borders of 4
    const QRect screen(0, 0, 1024, 768);
    const QRect right(1280, 0, 800, 600);  // a second screen, right of the first
    struct Case {
        const char* what;
        QRect saved, area, want;
    };
    const Case cases[] = {
        {"a place that fits", QRect(100, 50, 700, 400), screen, QRect(100, 50, 700, 400)},
        {"the design size", QRect(10, 20, 561, 213), screen, QRect(10, 20, 561, 213)},
        {"a size of 0", QRect(100, 50, 0, 0), screen, QRect(100, 50, 561, 213)},
        {"a size below 0", QRect(100, 50, -300, -1), screen, QRect(100, 50, 561, 213)},
        {"a size below the design's", QRect(100, 50, 560, 100), screen, QRect(100, 50, 561, 213)},
        {"wider than the screen", QRect(100, 50, 5000, 300), screen, QRect(0, 50, 1016, 300)},
        {"as large as the screen", QRect(0, 0, 1024, 768), screen, QRect(0, 0, 1016, 740)},
        {"past the right edge", QRect(900, 50, 561, 213), screen, QRect(1024 - 569, 50, 561, 213)},
        {"past the bottom edge", QRect(100, 700, 561, 213), screen, QRect(100, 768 - 241, 561, 213)},
        {"left of and above the screen", QRect(-5000, -5000, 561, 213), screen, QRect(0, 0, 561, 213)},
        {"far out every way", QRect(100000, 100000, 100000, 100000), screen, QRect(0, 0, 1016, 740)},
        {"on the second screen", QRect(1300, 500, 600, 300), right, QRect(1300, 600 - 328, 600, 300)},
        {"a screen smaller than the design", QRect(0, 0, 0, 0), QRect(0, 0, 400, 200), QRect(0, 0, 392, 172)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect got = FitDialogPlace(c.saved, design, frame, c.area);
        EXPECT_EQ(got, c.want) << got.x() << "," << got.y() << " " << got.width() << "x" << got.height();
        EXPECT_TRUE(c.area.contains(got.adjusted(0, 0, frame.left() + frame.right(), frame.top() + frame.bottom())));
    }
}

TEST(DialogPlaceTest, TheFrameIsCentredNotTheClient)
{
    const QRect screen(0, 0, 1024, 768);
    struct Case {
        QMargins frame;
        QPoint want;
    };
    const Case cases[] = {
        {QMargins(), QPoint(312, 284)},
        {QMargins(2, 2, 2, 2), QPoint(310, 282)},
        {QMargins(4, 24, 4, 4), QPoint(308, 270)},
    };
    for (const Case& c : cases) {
        const QPoint at = CentredFramePlace(QSize(400, 200), c.frame, screen);
        EXPECT_EQ(at, c.want) << c.frame.top();
        // The frame's centre on the screen's.
        const int frameWidth = 400 + c.frame.left() + c.frame.right();
        const int frameHeight = 200 + c.frame.top() + c.frame.bottom();
        EXPECT_EQ(2 * at.x() + frameWidth, 1024);
        EXPECT_EQ(2 * at.y() + frameHeight, 768);
    }
    // On a screen that does not start at the origin.
    EXPECT_EQ(CentredFramePlace(QSize(400, 200), QMargins(1, 20, 1, 1), QRect(1280, 100, 800, 600)),
              QPoint(1280 + 199, 100 + 189));
}

// Under a window manager, which frames a window only some time after it
// shows: the window is placed by its owner's frame first, and once more by
// its own when that turns out other, so that its frame stands where it was
// meant to; a frame like the owner's places it once.
TEST(DialogPlaceTest, AWindowIsPlacedAgainByTheFrameItIsGivenAfterItShows)
{
    const QMargins ownersFrame(0, 19, 0, 0);
    struct Case {
        const char* what;
        QMargins frame;
        std::vector<QMargins> placedFor;
    };
    const Case cases[] = {
        {"a frame other than the owner's", QMargins(2, 20, 2, 6), {ownersFrame, QMargins(2, 20, 2, 6)}},
        {"a frame like the owner's", ownersFrame, {ownersFrame}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TLateFrames frames;
        ScopedWindowFrames installed(frames);
        QWidget owner;
        owner.setGeometry(10, 30, 600, 400);
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
        frames.Frame(owner, ownersFrame);
        QDialog dialog(&owner);
        const QPoint there(120, 90);
        std::vector<QMargins> placedFor;
        PlaceByFrame(dialog, [&](const QMargins& frame) {
            placedFor.push_back(frame);
            PlaceFrameAt(dialog, there, QSize(300, 200), frame);
        });
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Shown but not yet framed: placed by the estimate alone.
        EXPECT_EQ(placedFor, std::vector<QMargins>{ownersFrame});
        frames.Frame(dialog, c.frame);
        EXPECT_EQ(placedFor, c.placedFor);
        EXPECT_EQ(frames.FrameOf(dialog), QRect(there, QSize(300, 200).grownBy(c.frame)));
        // Moved and painted after: placed no more.
        frames.Drag(dialog, QPoint(200, 150));
        dialog.repaint();
        QCoreApplication::processEvents();
        EXPECT_EQ(placedFor, c.placedFor);
        EXPECT_EQ(FramePlace(dialog), QPoint(200, 150));
    }
}

}  // namespace

// A step that refuses its click or its Enter leaves nothing of the refused
// input on the screen: the preview the cursor drew (the rubber band, the
// points' markers) goes as it goes when a step builds its figure or is
// cancelled, and what the window shows is the picture and its marks as a
// whole render draws them, until the cursor's next move draws the preview
// again.

#include "drawtools_fixture.h"

#include "editor/tools.h"
#include "figures/sen.h"

#include <QGuiApplication>
#include <QScreen>

#include <functional>
#include <string>
#include <vector>

using namespace childtest;

namespace {

class RefusedPreviewsTest : public DrawToolsTest {
protected:
    void SetUp() override
    {
        DrawToolsTest::SetUp();
        // Room for the whole paint box on the screen.
        form->resize(640, 480);
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        QCoreApplication::processEvents();
        // Shown, the window fits its view to the sheet: the test's view again.
        form->Canvas2d->SetWindow(-20, -20, 80, 55);
        form->RedrawView(true);
        ASSERT_EQ(ToPixel(*form, 0, 0), QPoint(80, 220));
    }

    // What the screen shows of the paint box: the window's picture as the
    // window system holds it, after the paints asked for so far.
    QImage OnScreen() const
    {
        QCoreApplication::processEvents();
        QWidget* box = form->PaintBox();
        QWidget* window = box->window();
        const QRect at(box->mapTo(window, QPoint()), box->size());
        const QPixmap whole = window->screen()->grabWindow(window->winId());
        return whole.copy(at).toImage().convertToFormat(QImage::Format_RGB32);
    }
};

struct Refusal {
    const char* what;
    std::function<void(TOptionValues&, TPageData&)> prepare;
    int mode;
    std::vector<XY> before;  // the clicks the step takes before the refused one
    XY refused;              // where the cursor stands and the refused click goes
    bool enter;              // refused by Enter rather than by a click there
    const char8_t* message;  // the message it says (null: none)
};

TEST_F(RefusedPreviewsTest, ARefusedStepShowsTheWholeRenderAndNothingOfItsPreview)
{
    const auto nothing = [](TOptionValues&, TPageData&) {};
    const Refusal refusals[] = {
        {"a polygon line too wide", [](TOptionValues& o, TPageData&) { o.bandWidth = 1e300; }, tmBandPolygonStart,
         {{0, 0}}, {30, 10}, false, u8"幅が大きすぎてポリゴンを作成できません"},
        {"a polygon line of no width", [](TOptionValues& o, TPageData&) { o.bandWidth = 0; }, tmBandPolygonStart,
         {{0, 0}}, {30, 10}, false, u8"幅が正の数でないためポリゴンを作成できません"},
        {"a three-point arc with its points on one line", nothing, tmArc3First, {{0, 0}, {40, 0}}, {20, 0}, false,
         nullptr},
        {"a three-point arc's second end on its first", nothing, tmArc3First, {{10, 10}}, {10, 10}, false, nullptr},
        {"a circle's point on its centre", nothing, tmCircleCentre, {{10, 10}}, {10, 10}, false, nullptr},
        {"a centre arc's end on its start", nothing, tmArcCentre, {{0, 0}, {20, 0}}, {20, 0}, false, nullptr},
        {"a line of fixed length ended on its start", [](TOptionValues& o, TPageData&) { o.lineLength = 20; },
         tmLineStart, {{0, 0}}, {0, 0}, false, nullptr},
        {"a polyline's next point on its last", nothing, tmPolylineFirst, {{0, 0}, {20, 0}}, {20, 0}, false, nullptr},
        {"a face whose sides cross", nothing, tmQuadFaceFirst, {{0, 0}, {40, 30}, {40, 0}}, {0, 30}, false,
         u8"面の辺はは交差できません"},
        {"a polyline ended with one point", nothing, tmPolylineFirst, {{0, 0}}, {30, 20}, true,
         u8"ポイント数が１以下５０以上の連線は作成できません。"},
        // Last: its lines stay in the drawing.
        {"a V-trim of parallel lines",
         [](TOptionValues&, TPageData& doc) {
             doc.AddLine(0, 0, 40, 0, 0, 1);
             doc.AddLine(0, 20, 40, 20, 0, 1);
         },
         tmVTrimFirst, {{20, 0}}, {20, 20}, false, u8"選択した２線分は、平行である可能性があります。"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        host.options = TOptionValues{};
        r.prepare(host.options, *form->PageData);
        form->RedrawView(true);
        Enter(r.mode);
        for (const XY& p : r.before) {
            MoveTo(p.x, p.y);
            Click(p.x, p.y);
        }
        const int step = ToolMode;
        MoveTo(r.refused.x, r.refused.y);
        // The preview stands on the screen before the refused input.
        ASSERT_NE(PictureDifference(OnScreen(), FreshPicture(*form, true)), "");
        const std::size_t said = Messages().size();
        const int undos = form->UndoCount();
        if (r.enter)
            QTest::keyClick(form->PaintBox(), Qt::Key_Return);
        else
            Click(r.refused.x, r.refused.y);
        std::vector<AnsiString> messages = Messages();
        messages.erase(messages.begin(), messages.begin() + std::ptrdiff_t(said));
        EXPECT_EQ(messages, r.message != nullptr ? std::vector<AnsiString>{Sjis(r.message)}
                                                 : std::vector<AnsiString>{});
        // Nothing was changed, so there is nothing to undo either.
        EXPECT_EQ(form->UndoCount(), undos);
        EXPECT_EQ(PictureDifference(OnScreen(), FreshPicture(*form, true)), "");
        EXPECT_EQ(PictureDifference(form->ScreenPicture().Image(), FreshPicture(*form, true)), "");
        // The next move shows the preview of the step the tool stands at.
        if (ToolMode == step) {
            MoveTo(r.refused.x + 5, r.refused.y + 5);
            EXPECT_NE(PictureDifference(OnScreen(), FreshPicture(*form, true)), "");
        }
        form->SetToolMode(tmSelectShapes, "");
        form->InputInProgress = false;
    }
}

}  // namespace

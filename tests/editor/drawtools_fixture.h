#pragma once
// A window for the drawing tools' tests: four pixels a millimetre with the
// origin at pixel (80, 220), so that every whole and quarter millimetre lies
// on a pixel; clicks go through the paint box as the mouse gives them, the
// messages to a scripted prompter.

#include "childform_fixture.h"

#include "editor/toolmode.h"
#include "figures/enko.h"
#include "figures/polygon.h"
#include "figures/ten.h"

#include <QLabel>
#include <QTest>

#include <cmath>
#include <numbers>

namespace childtest {

class DrawToolsTest : public ChildFormTest {
protected:
    std::unique_ptr<TChildForm> form;
    ScriptedPrompter prompter;
    ScopedPrompter installedPrompter{prompter};

    void SetUp() override
    {
        ChildFormTest::SetUp();
        MakeWindow(1.0);
    }

    void TearDown() override
    {
        form.reset();
        ChildFormTest::TearDown();
    }

    void MakeWindow(double layerScale)
    {
        form = MakeForm(400, 300, layerScale);
        form->Canvas2d->SetWindow(-20, -20, 80, 55);
        form->RedrawView(true);
        ASSERT_EQ(ToPixel(*form, 0, 0), QPoint(80, 220));
        form->SetToolMode(tmSelectShapes, "");
    }

    // The tool's first step, as its launcher enters it.
    void Enter(int mode) { form->SetToolMode(mode, Sjis(ToolRow(mode).launchers.at(0).prompt)); }

    void Click(double x, double y, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(form->PaintBox(), button, {}, ToPixel(*form, x, y));
    }
    // The cursor moved over the paint box with no button down, as the
    // window system reports it (QTest's own move sends none then).
    void MoveTo(double x, double y) { MoveCursor(*form, ToPixel(*form, x, y)); }

    AnsiString Prompt() { return host.status[int(TStatusPanel::Prompt)]; }
    // The cursor hint shown now (empty: none).
    AnsiString Hint() const
    {
        for (QLabel* label : form->findChildren<QLabel*>())
            if (!label->isHidden())
                return QStringToCp932(label->text());
        return AnsiString();
    }

    TGLayar& Layer() const { return *form->PageData->CurrentLayer(); }
    template <class T>
    T* FigureAt(int index) const
    {
        return index < Layer().GetCount() ? dynamic_cast<T*>(Layer().children[std::size_t(index)]) : nullptr;
    }
    XY BasePoint() const { return XY{form->PageData->BasePoint[0], form->PageData->BasePoint[1]}; }
    std::vector<AnsiString> Messages() const { return prompter.Texts(); }
};

inline void ExpectSegment(const TSen* line, double x1, double y1, double x2, double y2, const char* what,
                          double tol = 1e-9)
{
    ASSERT_NE(line, nullptr) << what;
    EXPECT_NEAR(line->ends[0].x, x1, tol) << what;
    EXPECT_NEAR(line->ends[0].y, y1, tol) << what;
    EXPECT_NEAR(line->ends[1].x, x2, tol) << what;
    EXPECT_NEAR(line->ends[1].y, y2, tol) << what;
}

inline void ExpectArc(const TEnko* arc, double cx, double cy, double r, double start, double sweep,
                      const char* what)
{
    ASSERT_NE(arc, nullptr) << what;
    EXPECT_NEAR(arc->centre[0].x, cx, 1e-9) << what;
    EXPECT_NEAR(arc->centre[0].y, cy, 1e-9) << what;
    EXPECT_NEAR(arc->radius, r, 1e-9) << what;
    EXPECT_NEAR(arc->startAngle, start, 1e-9) << what;
    EXPECT_NEAR(arc->arcAngle, sweep, 1e-9) << what;
}

}  // namespace childtest

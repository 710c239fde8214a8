// An Undo draws anew only the part of the picture its change reached. Over
// a drawing of chain lines with widths to scale, that part must come back
// in the line widths of the rest of the picture: after the Undo the screen
// shows what a whole redraw of the same view shows, in either line mode
// (線幅の実寸表示, F6, on or off).

#include "mainwindow_fixture.h"

#include <QImage>
#include <QPushButton>

#include <array>
#include <string>

namespace {

class UndoRedrawUserTest : public MainWindowTest {
protected:
    // Centre lines, chain-dotted and half a millimetre wide, through the
    // square and far beyond it, so that the part an Undo of the square's
    // move draws anew holds pieces of them and the rest of the picture the
    // others.
    void DrawCentreLinesAndASquare()
    {
        TGroup* layer = form_->PageData->CurrentLayer();
        for (const auto& [x1, y1, x2, y2] : {std::array{-10.0, 33.0, 110.0, 33.0}, std::array{65.0, -10.0, 65.0, 70.0},
                                             std::array{-10.0, 38.0, 110.0, 38.0}}) {
            auto* line = new TSen(x1, y1, x2, y2);
            line->lineType = 5;
            line->penWidth = 0.5;
            line->UpdateBounds(nullptr);
            layer->AddChild(line);
        }
        square_ = NewSquare(60, 30, 10);
        layer->AddChild(square_);
        layer->TakeBoundsOfChildren();
        form_->Canvas2d->SetWindow(-20, -20, 120, 80);
        form_->RedrawView(true);
    }
    QImage Shown() const
    {
        QCoreApplication::processEvents();
        return form_->ScreenPicture().Image().copy();
    }

    TPolygon* square_ = nullptr;
};

// The square, selected by a click on its left side, moved 4 along X by the
// strip's 移動, then the move undone.
TEST_F(UndoRedrawUserTest, AnUndoShowsWhatAWholeRedrawOfTheViewShowsInEitherLineMode)
{
    TOptionFrame* bar = main_->OptionFrame();
    for (const bool toScale : {true, false}) {
        SCOPED_TRACE(toScale ? "line widths to scale" : "line widths not to scale");
        main_->FileNew1Execute();
        form_ = main_->ActiveForm();
        ASSERT_NE(form_, nullptr);
        DrawCentreLinesAndASquare();
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        QAction* lineWidths = main_->Action(TActionId::ShowLineWidthAction);
        if (lineWidths->isChecked() != toScale)
            QTest::keyClick(main_.get(), Qt::Key_F6);
        ASSERT_EQ(lineWidths->isChecked(), toScale);
        ASSERT_EQ(main_->ShowRealLineWidth, toScale);

        main_->Action(TActionId::ModeSelectShapesAction)->trigger();
        Click(60, 35);
        ASSERT_EQ(form_->PageData->Selection.size(), 1u);
        ASSERT_EQ(form_->PageData->Selection.front(), square_);
        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        ASSERT_EQ(bar->CurrentStrip(), bar->EditPanel);
        ASSERT_NO_FATAL_FAILURE(TypeInto(TOptionStrip::Edit, TStripValue::MoveX, "4"));
        const QImage before = Shown();
        QTest::mouseClick(bar->EditActionButton, Qt::LeftButton);
        ASSERT_EQ(form_->UndoCursor, 1);
        ASSERT_NE(Shown(), before) << "the square did not move on the screen";

        ASSERT_NO_FATAL_FAILURE(LetTheRulesRun());
        QTest::keyClick(form_->PaintBox(), Qt::Key_Z, Qt::ControlModifier);
        ASSERT_EQ(form_->UndoCursor, 0);
        const QImage undone = Shown();
        form_->RedrawView(true);
        const QImage whole = Shown();
        EXPECT_EQ(PictureDifference(undone, whole), "");
    }
}

}  // namespace

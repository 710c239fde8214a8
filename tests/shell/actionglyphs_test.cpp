/*
 * Checks the pictures drawn for action buttons and the tooltip text derived from menu captions.
 * The glyph tests take their ids from AllActionIds or a fixed list, paint each picture with
 * PaintActionGlyph, and inspect the pixels after conversion to ARGB32 so that both sides of a
 * comparison share one format. Legibility and distinctness are judged by thresholds on pixel
 * counts, while pictures from TActionGlyphPainting must equal the directly painted ones exactly.
 * No state is shared between the tests.
 */
#include "shell/actionglyphs.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// Copies the name into a std::string so that it can be streamed into a failure message.
std::string NameOf(TActionId id) { return std::string(ActionName(id)); }

// Keeps the order of AllActionIds, and leaves out actions without a glyph so that the callers can
// paint each id without checking for a null image.
std::vector<TActionId> ActionsWithGlyphs()
{
    std::vector<TActionId> ids;
    for (const TActionId id : AllActionIds()) {
        if (HasActionGlyph(id))
            ids.push_back(id);
    }
    return ids;
}

// Pixels that differ clearly between two pictures (any channel by more than
// a quarter of its range).
int DifferentPixels(const QImage& a, const QImage& b)
{
    // A pixel counts once however many of its channels differ. The limit is exclusive: alpha 255
    // against 191 differs by 64 and is not counted, against 190 it is.
    int count = 0;
    // The bounds come from the first picture alone, so the second must be at least as large;
    // callers pass pictures of equal size.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y);
            const QColor q = b.pixelColor(x, y);
            if (std::abs(p.alpha() - q.alpha()) > 64 || std::abs(p.red() - q.red()) > 64 ||
                std::abs(p.green() - q.green()) > 64 || std::abs(p.blue() - q.blue()) > 64)
                ++count;
        }
    }
    return count;
}

// ------------------------------------------------------------- tooltips

TEST(CaptionTipTest, DropsTheAcceleratorAndTheEllipsis)
{
    struct Case {
        const char* caption;
        const char* tip;
    };
    // An accelerator in parentheses goes as a whole, "(&1)" included, while a bare one loses just
    // its ampersand. A doubled ampersand is a literal one and leaves a single "&". The full-width
    // parentheses in the third caption belong to the text and stay.
    const Case cases[] = {
        {"２点(&1)", "２点"},
        {"開く(&O)...", "開く"},
        {"閉じた辺（又は円）内指定(&3)", "閉じた辺（又は円）内指定"},
        {"ダイレクト選択", "ダイレクト選択"},
        {"E&xit", "Exit"},
        {"A&&B", "A&B"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaptionTip(QString::fromUtf8(c.caption)), QString::fromUtf8(c.tip)) << c.caption;
}

// --------------------------------------------------------------- glyphs

// The tools and the interrupt commands, each of which has a button.
TEST(ActionGlyphsTest, EveryToolAndInterruptHasOne)
{
    const TActionId needed[] = {
        TActionId::DrawLineAction,          TActionId::DrawPolyLineAction,      TActionId::DrawDoubleLineAction,
        TActionId::DrawBezierAction,        TActionId::DrawPolyBezierAction,    TActionId::DrawTePolyBezierAction,
        TActionId::DrawCenterLineAction,    TActionId::EditVTrimAction,         TActionId::EditTrimAction,
        TActionId::EditDrawOffsetAction,    TActionId::EditDelLineAction,       TActionId::EditArcTrimAction,
        TActionId::DrawHatchAction,         TActionId::EditSenhenAction,        TActionId::DrawCircleAction,
        TActionId::DrawEllipseAction,       TActionId::DrawArc3Action,          TActionId::DrawArcAction,
        TActionId::DrawArcSetupPosAction,   TActionId::DrawTenAction,           TActionId::DrawBoxAction,
        TActionId::DrawBoxSetupPosAction,   TActionId::DrawTextAction,          TActionId::EditTextAction,
        TActionId::DrawTenPolygonAction,    TActionId::DrawSenPolygonAction,    TActionId::DrawEnPolygonAction,
        TActionId::DrawRectPolygonAction,   TActionId::DrawPlygonLineAction,    TActionId::DrawOffsetSenPolygonAction,
        TActionId::DrawOffsetSenPolygon2Action, TActionId::DrawOffsetPolygonAction, TActionId::DrawCutPolygonAction,
        TActionId::DrawOrPolygonAction,     TActionId::DrawAndPolygonAction,    TActionId::EditOrPolygonAction,
        TActionId::DrawConvexHullPolygonAction, TActionId::DrawMovePolygonPointAction, TActionId::DrawFaceAction,
        TActionId::Draw4PFaceAction,        TActionId::DrawFaceRotateAction,    TActionId::DrawGraphAction,
        TActionId::DrawVertAction,          TActionId::DrawEdgeAction,          TActionId::DeleteVertexAction,
        TActionId::DrawParametricAction,    TActionId::DrawFreeHenkeiAction,    TActionId::DrawSunpouAction,
        TActionId::SunpouHenkouAction,      TActionId::DrawNorisiroAction,      TActionId::DrawNorisiro2Action,
        TActionId::DrawYanetomeAction,      TActionId::SetMacroModeAction,      TActionId::InsertImageAction,
        TActionId::InsertZukei2Action,      TActionId::InsertBlockAction,       TActionId::PrintFrameShowAction,
        TActionId::ModeSelectShapesAction,  TActionId::ModeSelectGroupAction,   TActionId::ModeSelectPointAreaAction,
        TActionId::ModeSelectOneAction,     TActionId::ModeSelecttingOneAction, TActionId::ModeSelectAction,
        TActionId::EditSetFromPosAction,    TActionId::EditSetToPosAction,      TActionId::EditFukusha,
        TActionId::EditIdou,                TActionId::EditHantenFukushaAction, TActionId::EditHantenIdouAction,
        TActionId::EditSendanIdouAction,    TActionId::GetELengthAction,        TActionId::GetEAngleAction,
        TActionId::GetLengthAction,         TActionId::GetAngleAction,          TActionId::GetPropertyAction,
        TActionId::GetHideLayerAction,      TActionId::EditDeleteClipAreaAction, TActionId::SetPrintAreaAction,
        TActionId::EditSetBaseEdgeAction,   TActionId::GetCircleSplitPointAction, TActionId::GetCircleCenterPointAction,
        TActionId::GetAPointAction,
    };
    // EXPECT rather than ASSERT, so one run names every action that lacks a glyph.
    for (const TActionId id : needed)
        EXPECT_TRUE(HasActionGlyph(id)) << NameOf(id);
}

TEST(ActionGlyphsTest, AreTwentyFourPixelsSquareAndLegible)
{
    for (const TActionId id : ActionsWithGlyphs()) {
        const QImage image = PaintActionGlyph(id).convertToFormat(QImage::Format_ARGB32);
        // Must stop the test on a mismatch, because the loops below read a fixed 24 by 24 grid.
        ASSERT_EQ(image.size(), QSize(24, 24)) << NameOf(id);
        // Enough ink to be seen, spread over most of the button, with some
        // of the button left clear around it.
        int opaque = 0;
        // Starts as a null rectangle; uniting it with the first inked pixel yields that pixel, and
        // later ones grow it into the bounding box of the ink.
        QRect inked;
        for (int y = 0; y < 24; ++y) {
            for (int x = 0; x < 24; ++x) {
                // Pixels of half opacity or less, such as faint antialiased edges, count neither
                // as ink nor towards the bounding box.
                if (image.pixelColor(x, y).alpha() > 128) {
                    ++opaque;
                    inked |= QRect(x, y, 1, 1);
                }
            }
        }
        EXPECT_GE(opaque, 30) << NameOf(id);
        // Integer arithmetic: 576 * 85 / 100 gives 489, so at least 87 of the 576 pixels must not
        // be inked.
        EXPECT_LE(opaque, 24 * 24 * 85 / 100) << NameOf(id);
        // The longer side is tested apart from the shorter, so a flat or upright glyph passes: ink
        // 18 wide and 6 high is accepted, 18 by 5 is not.
        EXPECT_GE(std::max(inked.width(), inked.height()), 16) << NameOf(id);
        EXPECT_GE(std::min(inked.width(), inked.height()), 6) << NameOf(id);
    }
}

// No two actions share a picture, so that no two buttons of any toolbar
// look alike.
TEST(ActionGlyphsTest, NoTwoAreAlike)
{
    const std::vector<TActionId> ids = ActionsWithGlyphs();
    std::vector<QImage> images;
    // Painted once up front, since the pair loop uses each picture many times; images[i] belongs
    // to ids[i].
    for (const TActionId id : ids)
        images.push_back(PaintActionGlyph(id).convertToFormat(QImage::Format_ARGB32));
    // Starting the inner index at i + 1 visits each pair once and never compares a picture with
    // itself: three ids give (0,1), (0,2) and (1,2).
    for (std::size_t i = 0; i < ids.size(); ++i) {
        for (std::size_t j = i + 1; j < ids.size(); ++j)
            EXPECT_GE(DifferentPixels(images[i], images[j]), 12) << NameOf(ids[i]) << " and " << NameOf(ids[j]);
    }
}

TEST(ActionGlyphsTest, IconMatchesThePicture)
{
    for (const TActionId id : {TActionId::DrawLineAction, TActionId::FileNew1, TActionId::ShowZoomInAction}) {
        const QIcon icon = DrawActionGlyph(id);
        ASSERT_FALSE(icon.isNull()) << NameOf(id);
        // Zero here means no clearly different pixel, so small rounding differences from the trip
        // through a pixmap are tolerated.
        EXPECT_EQ(DifferentPixels(icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32),
                                  PaintActionGlyph(id).convertToFormat(QImage::Format_ARGB32)),
                  0)
            << NameOf(id);
    }
    // An action without a picture must give a null icon, not a blank one.
    EXPECT_TRUE(DrawActionGlyph(TActionId::WindowCascade1).isNull());
}

// The images painted on a thread aside while the main window is built are
// those painted on the spot, to the pixel, for every action.
TEST(ActionGlyphsTest, PaintedAsideAreThePicturesPaintedOnTheSpot)
{
    // One object serves all the ids, and it is asked at once, with no wait in between, so Image
    // itself has to deliver finished pictures.
    TActionGlyphPainting aside;
    // Runs over all ids, not just those with glyphs, so that the null results are compared too.
    for (const TActionId id : AllActionIds()) {
        const QImage image = aside.Image(id);
        const QImage spot = PaintActionGlyph(id);
        ASSERT_EQ(image.isNull(), spot.isNull()) << NameOf(id);
        // Exact equality, without the tolerance of DifferentPixels. Two null images stay null when
        // converted and compare equal.
        EXPECT_TRUE(image.convertToFormat(QImage::Format_ARGB32) == spot.convertToFormat(QImage::Format_ARGB32))
            << NameOf(id);
        // A null image must turn into a null icon, as it does when the icon is drawn directly.
        EXPECT_EQ(ActionGlyphIcon(image).isNull(), DrawActionGlyph(id).isNull()) << NameOf(id);
    }
}

}  // namespace

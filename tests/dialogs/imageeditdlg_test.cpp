// The image edit dialog driven as a user drives it: numbers typed into its
// boxes, its buttons pressed, the slider moved, colours picked from a view;
// the pictures it shows checked pixel by pixel.

#include "dialogs/imageeditdlg.h"

#include "../common/pixels.h"
#include "platform/colortext.h"
#include "platform/dibutils.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/files.h"
#include "platform/scriptedprompter.h"
#include "render/bmpshape.h"
#include "render/imageremap.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

using surface_test::SamePixels;

// Lets labels and boxes be compared with UTF-8 literals, and printed readably when a check fails.
std::string Utf8(const QString& s) { return s.toStdString(); }

// A picture of w x h with pixel (x, y) = (x * 7 + 3, y * 5 + 1, 100) and
// white at (0, 0).
TBMPP Sample(int w, int h)
{
    // The colours vary along both axes, so a flipped, mirrored or shifted picture shows up. Red
    // wraps at x = 37, where 37 * 7 + 3 = 262 becomes 6. Blue is 100 everywhere but the corner,
    // which makes (0, 0) the one white pixel for the operations that act on white.
    TBMPP p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.SetPixel(x, y, RgbToColor((x * 7 + 3) & 255, (y * 5 + 1) & 255, 100));
    p.SetPixel(0, 0, clWhite);
    return p;
}

// The picture after an operation on a copy of it.
TBMPP After(const DrawingSurface& source, const std::function<void(TBMPP&)>& operation)
{
    // The operation gets the copy and may change it in place or overwrite it whole, as the remaps
    // do; the source stays fit for later comparisons.
    TBMPP p;
    p.Assign(source);
    operation(p);
    return p;
}

// Holds one dialog at a time and reaches its widgets directly. The tests act through mouse and key
// events, then compare the dialog's pictures with ones computed by calling the same surface
// operations without the dialog.
class ImageEditTest : public ::testing::Test {
protected:
    // May be called repeatedly in a test: the new dialog replaces the old one, so widget pointers
    // taken earlier are dead afterwards. It is shown because children of a hidden window report
    // themselves invisible, which would make the progress bar check pass for nothing.
    void Open(const TBMPP& picture)
    {
        dialog_ = std::make_unique<TImageEditDlg>(nullptr, picture);
        dialog_->show();
    }
    // Takes the common base class, so push buttons and tool buttons both fit.
    void Press(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Typed as a user types: the box's text selected and replaced key by key.
    static void Type(QLineEdit* box, const QString& text)
    {
        // Key events are used instead of setText so that a validator or a read-only box has its
        // say. Delete empties the box first, which leaves it empty even when the text to type is
        // empty.
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    // Every pixel of the result, one channel read.
    bool EveryChannelIs(int channel, int value) const
    {
        // Channel 0 is the lowest byte of a colour value, 1 the next and 2 the third, so the shift
        // is 0, 8 or 16 bits. Stops at the first pixel that differs; a picture without pixels
        // would pass.
        const TBMPP& r = dialog_->Result();
        for (int y = 0; y < r.Height(); ++y)
            for (int x = 0; x < r.Width(); ++x)
                if (((r.Pixel(x, y) >> (8 * channel)) & 255) != value)
                    return false;
        return true;
    }

    // Members are destroyed in reverse order: the dialog goes first, then the prompter's
    // installation, then the prompter itself. Keep this order, or the dialog could outlive the
    // prompter it may ask.
    ScriptedPrompter prompter_;
    ScopedPrompter installedPrompter_{prompter_};
    std::unique_ptr<TImageEditDlg> dialog_;
};

TEST_F(ImageEditTest, OpensWithItsPictureAndItsSizeInBothLabels)
{
    const TBMPP picture = Sample(128, 96);
    Open(picture);
    EXPECT_EQ(Utf8(dialog_->windowTitle()), "画像の編集");
    // The uneven spaces are part of the expected text: one before the width and none after it, but
    // one on both sides of the height.
    EXPECT_EQ(Utf8(dialog_->Label_b->text()), "[ 128] ×[ 96 ]");
    EXPECT_EQ(Utf8(dialog_->Label_a->text()), "[ 128] ×[ 96 ]");
    EXPECT_TRUE(SamePixels(dialog_->Source(), picture));
    EXPECT_TRUE(SamePixels(dialog_->Result(), picture));
    EXPECT_EQ(dialog_->Image1->size(), QSize(128, 96));
    EXPECT_EQ(dialog_->Image2->Picture(), dialog_->Result().Image());
    // An opening value is not necessarily the fallback for unreadable text. Edit1 opens with 128
    // but falls back to 255, and Edit6 opens with 250 but falls back to 1; for Edit5 both are 225.
    EXPECT_EQ(Utf8(dialog_->Edit1->text()), "128");
    EXPECT_EQ(Utf8(dialog_->Edit5->text()), "225");
    EXPECT_EQ(Utf8(dialog_->Edit6->text()), "250");
    EXPECT_EQ(Utf8(dialog_->FrameEdit->text()), "5");
    EXPECT_TRUE(dialog_->FrameEdit->isReadOnly());
    EXPECT_EQ(dialog_->TrackBar1->minimum(), -255);
    EXPECT_EQ(dialog_->TrackBar1->maximum(), 255);
    EXPECT_FALSE(dialog_->StoreUncompressed());
}

// 300 is 256 + 44 and leaves 44; -1 has all its low bits set and gives 255; 256 leaves 0. "12+3"
// is worked out as a sum, giving 15. Numbers far outside the integer range and text that is no
// number both count as 0.
TEST_F(ImageEditTest, AChannelTakesTheLowEightBitsOfWhatIsTyped)
{
    struct Case {
        const char* typed;
        int value;
    } cases[] = {{"300", 44}, {"-1", 255}, {"256", 0}, {"12+3", 15}, {"1e300", 0}, {"-1e300", 0}, {"abc", 0}};
    // R=, G=, B= and their boxes; the channel's byte in a colour value.
    for (const Case& c : cases)
        for (int channel = 0; channel < 3; ++channel) {
            // A fresh dialog for each channel, so nothing set by the previous pass is left in the
            // result.
            Open(Sample(9, 7));
            // These pointers have to be fetched after Open, since they belong to the dialog just
            // made.
            QLineEdit* boxes[] = {dialog_->Edit2, dialog_->Edit3, dialog_->Edit4};
            QPushButton* buttons[] = {dialog_->Button7, dialog_->Button8, dialog_->Button9};
            Type(boxes[channel], QString::fromUtf8(c.typed));
            Press(buttons[channel]);
            EXPECT_TRUE(EveryChannelIs(channel, c.value)) << c.typed << " channel " << channel;
            // The other channels are the source's.
            const int other = (channel + 1) % 3;
            // Samples one pixel of the next channel round: green after red, blue after green, red
            // after blue.
            EXPECT_EQ((dialog_->Result().Pixel(3, 2) >> (8 * other)) & 255,
                      (dialog_->Source().Pixel(3, 2) >> (8 * other)) & 255);
        }
}

// Each box treats odd input its own way. In Edit1, 1e300 counts as no integer and gives 255. In
// Edit5 a fraction is cut off, 120.7 to 120, and a huge number of either sign keeps its meaning as
// a threshold. In Edit6 huge numbers are held to the range 0 to 255.
TEST_F(ImageEditTest, ThresholdsTypedOrNotGiveTheirFallbacks)
{
    const TBMPP picture = Sample(20, 10);
    struct Case {
        const char* what;
        // Pointers to members let the table be built before any dialog exists; they are applied to
        // the dialog opened for each case.
        QLineEdit* TImageEditDlg::*box;
        QPushButton* TImageEditDlg::*button;
        const char* typed;
        std::function<void(TBMPP&)> expected;
    } cases[] = {
        {"２値化 typed", &TImageEditDlg::Edit1, &TImageEditDlg::Button1, "100", [](TBMPP& p) { p.Binarize(100); }},
        {"２値化 no integer", &TImageEditDlg::Edit1, &TImageEditDlg::Button1, "abc",
         [](TBMPP& p) { p.Binarize(255); }},
        {"２値化 1e300", &TImageEditDlg::Edit1, &TImageEditDlg::Button1, "1e300", [](TBMPP& p) { p.Binarize(255); }},
        {"白色化 typed", &TImageEditDlg::Edit5, &TImageEditDlg::Button11, "120.7",
         [](TBMPP& p) { p.WhitenAbove(120); }},
        {"白色化 no number", &TImageEditDlg::Edit5, &TImageEditDlg::Button11, "abc",
         [](TBMPP& p) { p.WhitenAbove(225); }},
        {"白色化 1e300: nothing lies above", &TImageEditDlg::Edit5, &TImageEditDlg::Button11, "1e300",
         [](TBMPP&) {}},
        {"白色化 -1e300: everything lies above", &TImageEditDlg::Edit5, &TImageEditDlg::Button11, "-1e300",
         [](TBMPP& p) { p.FillRect(0, 0, p.Width(), p.Height(), clWhite); }},
        {"白色を typed", &TImageEditDlg::Edit6, &TImageEditDlg::Button12, "200",
         [](TBMPP& p) { p.ReplaceWhite(200); }},
        {"白色を no number", &TImageEditDlg::Edit6, &TImageEditDlg::Button12, "abc",
         [](TBMPP& p) { p.ReplaceWhite(1); }},
        {"白色を 1e300", &TImageEditDlg::Edit6, &TImageEditDlg::Button12, "1e300",
         [](TBMPP& p) { p.ReplaceWhite(255); }},
        {"白色を -1e300", &TImageEditDlg::Edit6, &TImageEditDlg::Button12, "-1e300",
         [](TBMPP& p) { p.ReplaceWhite(0); }},
    };
    for (const Case& c : cases) {
        Open(picture);
        Type(dialog_.get()->*c.box, QString::fromUtf8(c.typed));
        Press(dialog_.get()->*c.button);
        EXPECT_TRUE(SamePixels(dialog_->Result(), After(picture, c.expected))) << c.what;
        // A filter stores its outcome in Work as well as in Result, because the slider later
        // starts from Work.
        EXPECT_TRUE(SamePixels(dialog_->Work(), dialog_->Result())) << c.what;
    }
}

TEST_F(ImageEditTest, EachFilterGivesItsOperationOnTheSource)
{
    // Odd and unequal sides, so that mixing up width and height, or mishandling a middle row or
    // column, changes the picture.
    const TBMPP picture = Sample(31, 17);
    struct Case {
        const char* what;
        QPushButton* TImageEditDlg::*button;
        // Operations that need a separate input read the captured picture and overwrite p; the
        // others change p in place.
        std::function<void(TBMPP&)> expected;
    } cases[] = {
        {"上下反転", &TImageEditDlg::InvertButton, [&](TBMPP& p) { p.FlipVertical(picture); }},
        {"左右反転", &TImageEditDlg::MirrorButton, [&](TBMPP& p) { p.MirrorHorizontal(picture); }},
        {"色反転", &TImageEditDlg::Button6, [](TBMPP& p) { p.Negate(); }},
        {"ぼかし", &TImageEditDlg::Button13, [](TBMPP& p) { p.Smooth(); }},
        {"モノクロ", &TImageEditDlg::Button4, [](TBMPP& p) { BitmapToGrey(p); }},
        {"円ﾌﾚｰﾑ", &TImageEditDlg::Button14, [](TBMPP& p) { p.FadeEdges(5); }},
        {"極座標", &TImageEditDlg::Button5, [&](TBMPP& p) { PolarRemap(picture, p); }},
        {"球座標", &TImageEditDlg::Button10, [&](TBMPP& p) { SphericalRemap(picture, p); }},
        {"輪郭", &TImageEditDlg::Button15, [&](TBMPP& p) { OutlinePicture(picture, p); }},
    };
    for (const Case& c : cases) {
        Open(picture);
        // Ties the member to the caption a user sees, and stops the test if the two no longer
        // match.
        ASSERT_EQ(Utf8((dialog_.get()->*c.button)->text()), c.what);
        Press(dialog_.get()->*c.button);
        // The frame case expects 5 because that is what FrameEdit opens with.
        const TBMPP expected = After(picture, c.expected);
        EXPECT_TRUE(SamePixels(dialog_->Result(), expected)) << c.what;
        // The view shows exactly the result, at its size.
        EXPECT_EQ(dialog_->Image2->size(), expected.Size()) << c.what;
        // The size comes from the expected picture, not the source, since the remaps may change
        // it.
        EXPECT_EQ(Utf8(dialog_->Label_a->text()), Utf8(PictureSizeText(expected.Width(), expected.Height())))
            << c.what;
        // A filter must leave Source alone, as the next filter reads it again.
        EXPECT_TRUE(SamePixels(dialog_->Source(), picture)) << c.what;
        EXPECT_FALSE(dialog_->ProgressBar1->isVisible());
    }
}

TEST_F(ImageEditTest, AFilterAfterALargerResultLeavesNothingOfIt)
{
    // Polar, then 左右反転: the result is the mirrored source alone.
    const TBMPP picture = Sample(100, 50);
    Open(picture);
    Press(dialog_->Button5);
    // The polar remap turns 100 x 50 into a square of 100 x 100, so the next result is the smaller
    // one and any leftover rows would show.
    EXPECT_EQ(dialog_->Result().Size(), QSize(100, 100));
    EXPECT_EQ(Utf8(dialog_->Label_a->text()), "[ 100] ×[ 100 ]");
    Press(dialog_->MirrorButton);
    TBMPP mirrored;
    mirrored.MirrorHorizontal(picture);
    EXPECT_TRUE(SamePixels(dialog_->Result(), mirrored));
    EXPECT_EQ(dialog_->Image2->size(), QSize(100, 50));
    // The spherical remap's result (of 50 x 50: R = 15.9), and the
    // brightness on it.
    Press(dialog_->Button10);
    EXPECT_EQ(dialog_->Result().Size(), QSize(31, 31));
    EXPECT_EQ(Utf8(dialog_->Label_a->text()), "[ 31] ×[ 31 ]");
    // The slider works on the last filter's outcome, so the size stays 31 x 31 and does not return
    // to the source's 100 x 50.
    dialog_->TrackBar1->setValue(10);
    EXPECT_EQ(dialog_->Result().Size(), QSize(31, 31));
}

TEST_F(ImageEditTest, TheSliderBrightensTheLastFilterResultWithoutAccumulating)
{
    const TBMPP picture = Sample(12, 8);
    Open(picture);
    Press(dialog_->Button4);
    const TBMPP grey = After(picture, [](TBMPP& p) { BitmapToGrey(p); });
    dialog_->TrackBar1->setValue(100);
    EXPECT_TRUE(SamePixels(dialog_->Result(), After(grey, [](TBMPP& p) { p.AdjustBrightness(100); })));
    // Moving from 100 to 50 must give the grey picture brightened by 50, not the already
    // brightened one changed again.
    dialog_->TrackBar1->setValue(50);
    EXPECT_TRUE(SamePixels(dialog_->Result(), After(grey, [](TBMPP& p) { p.AdjustBrightness(50); })));
    // Getting the exact grey back at 0 depends on the slider writing to Result alone and leaving
    // Work as the filter made it.
    dialog_->TrackBar1->setValue(0);
    EXPECT_TRUE(SamePixels(dialog_->Result(), grey));
    EXPECT_TRUE(SamePixels(dialog_->Work(), grey));
    // Keys move it a step at a time.
    dialog_->TrackBar1->setFocus();
    // The slider stands at 0 here, so one key press gives a brightness of 1.
    QTest::keyClick(dialog_->TrackBar1, Qt::Key_Right);
    EXPECT_TRUE(SamePixels(dialog_->Result(), After(grey, [](TBMPP& p) { p.AdjustBrightness(1); })));
}

// Four pictures are kept apart here: Initial is the one the dialog opened with, Source is what
// filters read, Work is what the slider starts from, and Result is what the second view shows.
TEST_F(ImageEditTest, BackShowsTheOpeningPictureWhileTheNextFilterStillReadsTheSource)
{
    const TBMPP picture = Sample(14, 9);
    Open(picture);
    Press(dialog_->Button6);  // negative
    Press(dialog_->SpeedButton1);  // the result becomes the source
    const TBMPP negated = After(picture, [](TBMPP& p) { p.Negate(); });
    EXPECT_TRUE(SamePixels(dialog_->Source(), negated));
    Press(dialog_->Button4);  // grey of the negative
    Press(dialog_->Button2);  // 戻る
    // Going back resets Result and Work to the opening picture, so the slider would start from it
    // too, but Source remains the negative.
    EXPECT_TRUE(SamePixels(dialog_->Result(), picture));
    EXPECT_TRUE(SamePixels(dialog_->Work(), picture));
    EXPECT_TRUE(SamePixels(dialog_->Source(), negated));
    Press(dialog_->MirrorButton);
    TBMPP mirrored;
    // The expected picture mirrors the negative, not the opening picture on show before the press,
    // because filters read Source.
    mirrored.MirrorHorizontal(negated);
    EXPECT_TRUE(SamePixels(dialog_->Result(), mirrored));
    EXPECT_TRUE(SamePixels(dialog_->Initial(), picture));
}

TEST_F(ImageEditTest, TheArrowTakesTheBrightenedResultAsTheSource)
{
    const TBMPP picture = Sample(6, 5);
    Open(picture);
    dialog_->TrackBar1->setValue(-30);
    Press(dialog_->SpeedButton1);
    // The arrow takes Result with its brightness of -30, so from here on that change is part of
    // the source.
    EXPECT_TRUE(SamePixels(dialog_->Source(), After(picture, [](TBMPP& p) { p.AdjustBrightness(-30); })));
    EXPECT_EQ(Utf8(dialog_->Label_b->text()), "[ 6] ×[ 5 ]");
    // The arrow does not touch Work, which still holds the picture without the brightness.
    EXPECT_TRUE(SamePixels(dialog_->Work(), picture));
}

TEST_F(ImageEditTest, PickingAColourFromAViewWritesItIntoTheChannelBoxes)
{
    TBMPP picture(10, 10);
    picture.SetPixel(4, 3, RgbToColor(255, 0, 0));
    // Three different small values, so that swapped channels would land in the wrong boxes.
    picture.SetPixel(6, 7, RgbToColor(1, 2, 3));
    Open(picture);
    // A release without the picker changes nothing.
    QTest::mouseClick(dialog_->Image1, Qt::LeftButton, {}, QPoint(4, 3));
    EXPECT_EQ(Utf8(dialog_->Edit2->text()), "0");
    // Arms the picker for a single pick. The release on the view ends the mode, which is why the
    // button is pressed again before the second pick.
    Press(dialog_->SpeedButton2);
    EXPECT_TRUE(dialog_->PickMode());
    QTest::mouseClick(dialog_->Image1, Qt::LeftButton, {}, QPoint(4, 3));
    EXPECT_EQ(Utf8(dialog_->Edit2->text()), "255");
    EXPECT_EQ(Utf8(dialog_->Edit3->text()), "0");
    EXPECT_EQ(Utf8(dialog_->Edit4->text()), "0");
    EXPECT_FALSE(dialog_->PickMode());
    // From the result view, with any button.
    Press(dialog_->SpeedButton2);
    QTest::mouseClick(dialog_->Image2, Qt::RightButton, {}, QPoint(6, 7));
    EXPECT_EQ(Utf8(dialog_->Edit2->text()), "1");
    EXPECT_EQ(Utf8(dialog_->Edit3->text()), "2");
    EXPECT_EQ(Utf8(dialog_->Edit4->text()), "3");
}

TEST_F(ImageEditTest, ADoubleClickStretchesTheResultOverItsBoxAndBack)
{
    Open(Sample(40, 20));
    QTest::mouseDClick(dialog_->Image2, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(dialog_->Image2->Stretched());
    // The stretched view fills the scroll box less 4 pixels each way, whatever the picture's own
    // proportions.
    EXPECT_EQ(dialog_->Image2->size(), dialog_->ScrollBox2->size() - QSize(4, 4));
    EXPECT_EQ(dialog_->ScrollBox2->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // A colour picked from the stretched view is the picture's pixel under it.
    Press(dialog_->SpeedButton2);
    const QSize shown = dialog_->Image2->size();
    // The last shown pixel must map back to the last column, 39, of the 40 in the picture. Its red
    // is 39 * 7 + 3 = 276, which wraps to 20.
    QTest::mouseClick(dialog_->Image2, Qt::LeftButton, {}, QPoint(shown.width() - 1, shown.height() - 1));
    EXPECT_EQ(Utf8(dialog_->Edit2->text()), std::to_string((39 * 7 + 3) & 255));
    // The pick has already ended the picker mode, so this double click just switches the
    // stretching off.
    QTest::mouseDClick(dialog_->Image2, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(dialog_->Image2->Stretched());
    EXPECT_EQ(dialog_->Image2->size(), QSize(40, 20));
}

TEST_F(ImageEditTest, SaveWritesTheResultAsABitmapFile)
{
    QTemporaryDir dir;
    const AnsiString path = FromFileSystemPath(dir.path().toStdString()) + "/saved.bmp";
    ScriptedFileChooser chooser;
    ScopedFileChooser installed(chooser);
    // Answers are queued ahead: the chooser must have one waiting before the save button is
    // pressed.
    chooser.AddChoice(path);
    const TBMPP picture = Sample(7, 5);
    Open(picture);
    Press(dialog_->Button6);
    Press(dialog_->Button3);
    ASSERT_EQ(chooser.Requests().size(), 1u);
    EXPECT_EQ(chooser.Requests()[0].defaultExt, ".bmp");
    // The 1 x 1 size is only a start; the comparison needs the load to give the surface the saved
    // 7 x 5.
    DrawingSurface back(1, 1);
    LoadBitmapFromFile(path, back);
    EXPECT_TRUE(SamePixels(back, After(picture, [](TBMPP& p) { p.Negate(); })));
    // Cancelled: nothing written.
    chooser.AddCancel();
    Press(dialog_->Button3);
    // The second request shows that the dialog did ask again and that the cancel was what it got.
    EXPECT_EQ(chooser.Requests().size(), 2u);
}

TEST_F(ImageEditTest, TheFrameBoxTakesOnlyTheArrowsValues)
{
    const TBMPP picture = Sample(40, 40);
    Open(picture);
    // The arrows belong to a separate control, so it needs the focus for the key to step the value
    // from 5 to 6.
    dialog_->UpDown1->setFocus();
    QTest::keyClick(dialog_->UpDown1, Qt::Key_Up);
    EXPECT_EQ(Utf8(dialog_->FrameEdit->text()), "6");
    // The box is read-only, so the typed 9 is ignored and the value from the arrows stands.
    QTest::keyClicks(dialog_->FrameEdit, "9");
    EXPECT_EQ(Utf8(dialog_->FrameEdit->text()), "6");
    Press(dialog_->Button14);
    // The frame filter uses the stepped value, 6, where it would use 5 in a freshly opened dialog.
    EXPECT_TRUE(SamePixels(dialog_->Result(), After(picture, [](TBMPP& p) { p.FadeEdges(6); })));
}

}  // namespace

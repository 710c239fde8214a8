// The attribute selection dialog on the record the main window keeps for
// the run: its boxes, its all button, its pickers (run through the
// scripted dialog runner) and the texture choice.

#include "dialogs/attrselectdlg.h"

#include "../common/pictures.h"
#include "dialogs/attributepickers.h"
#include "dialogs/figuredialoghost.h"
#include "document/pagedata.h"
#include "figures/selectsetting.h"
#include "platform/scripteddialogs.h"
#include "platform/surface.h"
#include "render/mixstream.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The click lands 6 pixels in from the left edge at mid-height, on the box's indicator. A check
// box takes clicks only on its indicator and label, so a click at the centre of a wide one could
// miss.
void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

// Stands in for the main window: it counts the calls the dialog makes and answers ChooseTexture
// with whatever the test put in chosen, -1 meaning no picture.
class Host : public TFigureDialogHost {
public:
    void RestoreCanvasInput() override { ++restores; }
    bool AddTextureImage() override { return false; }
    int ChooseTexture() override
    {
        ++choices;
        return chosen;
    }
    TPageData* Document() override { return document; }
    int restores = 0;
    int choices = 0;
    int chosen = -1;
    // Borrowed from the test, which must keep it alive while the dialog runs; null unless set.
    TPageData* document = nullptr;
};

class AttrSelectTest : public ::testing::Test {
protected:
    // The dialog as the opener runs it, the step working in it.
    bool Run(const std::function<void(TAttrSelectDlg&)>& step)
    {
        // Queued before the dialog opens, since the call below returns only once it has closed.
        // The cast is to a reference, so a dialog of another type throws instead of passing
        // unnoticed.
        dialogs_.Add([step](QDialog& d) { step(dynamic_cast<TAttrSelectDlg&>(d)); });
        return RunAttrSelectDialog(nullptr, setting_, &host_);
    }

    // Kept across the Run calls of one test, so a second opening sees what the first left; each
    // test starts with a new one.
    TSelectSetting setting_;
    Host host_;
    ScriptedDialogRunner dialogs_;
    // Declared after dialogs_, which it refers to, and so destroyed before it.
    ScopedDialogRunner installed_{dialogs_};
};

TEST_F(AttrSelectTest, AFreshRecordTakesNothingAndHoldsTheTemplatesDefaults)
{
    const TSelectSetting s;
    for (bool f : {s.lines, s.arcs, s.texts, s.polygons, s.paths, s.points, s.faces, s.blocks, s.dimensions,
                   s.penColor, s.brushColor, s.fontColor, s.lineType, s.texture})
        EXPECT_FALSE(f);
    EXPECT_TRUE(s.allOn);
    EXPECT_EQ(s.templ.penColor, 0);
    EXPECT_EQ(s.templ.brushColor, 0xFFFFFF);
    EXPECT_EQ(s.templ.fontColor, 0);
    EXPECT_EQ(s.templ.lineType, 1);
    EXPECT_EQ(s.templ.imageIndex, -1);
}

TEST_F(AttrSelectTest, TheAllButtonTogglesEveryKindAndReadsAllOnAtEachOpening)
{
    EXPECT_TRUE(Run([](TAttrSelectDlg& d) {
        EXPECT_EQ(d.windowTitle(), U("図形・属性の選択"));
        EXPECT_EQ(d.SpeedButton1->text(), U("全てオン"));
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
        EXPECT_EQ(d.SpeedButton1->text(), U("全てオフ"));
        for (QCheckBox* b : d.KindBoxes())
            EXPECT_TRUE(b->isChecked());
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
        EXPECT_EQ(d.SpeedButton1->text(), U("全てオン"));
        for (QCheckBox* b : d.KindBoxes())
            EXPECT_FALSE(b->isChecked());
        // A third press, so that the dialog is accepted with every box on.
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    }));
    EXPECT_TRUE(setting_.lines && setting_.dimensions && setting_.faces);
    // Three presses flip the flag from true to false, on, off, on, and the record carries it to
    // the next opening. There the first press turns the boxes off, although the caption again
    // reads as if it would turn them on.
    EXPECT_FALSE(setting_.allOn);
    // Opened again: the caption reads "全てオン", and one press turns all off.
    Run([](TAttrSelectDlg& d) {
        EXPECT_EQ(d.SpeedButton1->text(), U("全てオン"));
        QTest::mouseClick(d.SpeedButton1, Qt::LeftButton);
        for (QCheckBox* b : d.KindBoxes())
            EXPECT_FALSE(b->isChecked());
        d.close();
    });
    // Closed without Button1, yet the cleared boxes reached the record.
    EXPECT_FALSE(setting_.lines || setting_.dimensions);
}

TEST_F(AttrSelectTest, ATickedBoxStaysForTheNextUseAndTheCloseBoxKeepsItButAnswersNo)
{
    const bool ok = Run([](TAttrSelectDlg& d) {
        Tick(d.CheckBox_PenColor);
        Tick(d.CheckBox_Text);
        d.close();  // the window's close box
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(setting_.penColor);
    EXPECT_TRUE(setting_.texts);
    // A lower bound for the two ticks; further calls are allowed.
    EXPECT_GE(host_.restores, 2);
    Run([](TAttrSelectDlg& d) {
        EXPECT_TRUE(d.CheckBox_PenColor->isChecked());
        EXPECT_TRUE(d.CheckBox_Text->isChecked());
        EXPECT_FALSE(d.CheckBox_BrushColor->isChecked());
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    });
}

// The pickers run modally; closed without a choice they leave the
// template's own value.
TEST_F(AttrSelectTest, APickerClosedWithoutAChoiceKeepsTheTemplatesValue)
{
    // Both values differ from the defaults, 0xFFFFFF and 1, so a reset to those would show.
    setting_.templ.brushColor = 0x123456;
    setting_.templ.lineType = 4;
    Run([](TAttrSelectDlg& d) {
        QTest::mouseClick(d.SpeedButton_BrushColor, Qt::LeftButton);  // picker cancelled unscripted
        QTest::mouseClick(d.SpeedButton_LineStyle, Qt::LeftButton);
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    });
    // Only the two pickers ran without a queued step; the dialog itself used the one Run added.
    EXPECT_EQ(dialogs_.Unscripted(), 2);
    EXPECT_EQ(setting_.templ.brushColor, 0x123456);
    EXPECT_EQ(setting_.templ.lineType, 4);

    // A choice is taken: row 7 of the line-type picker.
    Run([&](TAttrSelectDlg& d) {
        // Queued from inside the outer step, just before the click that opens the picker, because
        // that click returns only when the picker has closed.
        dialogs_.Add([](QDialog& p) {
            auto& picker = dynamic_cast<TPopupLineStyleDlg&>(p);
            EXPECT_EQ(picker.GetStyle(), 4);
            // Items counts from 0, so index 6 is row 7 and gives line type 7.
            QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.Items()[6].center());
        });
        QTest::mouseClick(d.SpeedButton_LineStyle, Qt::LeftButton);
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    });
    EXPECT_EQ(setting_.templ.lineType, 7);
}

TEST_F(AttrSelectTest, TheTextureComesFromTheListAndNoneGivesMinusOne)
{
    TPageData doc;
    doc.Images->AddEntryFromMemory("red", ".png", kuvo_test::EncodedPicture(20, 10, Qt::red));
    doc.RebuildThumbnails();
    host_.document = &doc;
    host_.chosen = 0;
    QImage shown;
    Run([&](TAttrSelectDlg& d) {
        QTest::mouseClick(d.SpeedButton_Texture, Qt::LeftButton);
        // Taken while the dialog is still open; it is out of reach after Run.
        shown = d.TextureSample();
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    });
    EXPECT_EQ(setting_.templ.imageIndex, 0);
    // The document's thumbnail fitted into the 32 x 32 box.
    EXPECT_EQ(shown.pixelColor(16, 16), QColor(Qt::red));
    host_.chosen = -1;
    Run([&](TAttrSelectDlg& d) {
        QTest::mouseClick(d.SpeedButton_Texture, Qt::LeftButton);
        QTest::mouseClick(d.Button1, Qt::LeftButton);
    });
    // The first run stored 0, so -1 here comes from the second choice and not from the default.
    EXPECT_EQ(setting_.templ.imageIndex, -1);
    EXPECT_EQ(host_.choices, 2);
}

TEST(TextureSampleTest, AnIndexNamingNoPictureShowsNone)
{
    TPageData doc;
    // The document holds no pictures: -1 is the value for none, while 0 and 5 both lie past the
    // end of the empty list.
    for (int index : {-1, 0, 5}) {
        DrawingSurface s(32, 32);
        PaintTextureSample(&doc, index, s);
        EXPECT_NE(s.Image().pixelColor(0, 0), QColor(Qt::white)) << index;  // the frame
        EXPECT_EQ(s.Image().pixelColor(16, 5), QColor(Qt::white)) << index;
    }
    DrawingSurface s(32, 32);
    // Without a document the frame is still drawn, even for an index that could be valid.
    PaintTextureSample(nullptr, 0, s);
    EXPECT_NE(s.Image().pixelColor(0, 0), QColor(Qt::white));
}

}  // namespace

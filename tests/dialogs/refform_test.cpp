// The format dialog driven as a user drives it: keys typed and text pasted
// into its boxes, its labels, arrows, buttons and line-type menu clicked,
// the colour chooser and the prompter scripted; the values it gives back
// and the pixels of its line samples read.

#include "dialogs/refform.h"

#include "../common/pictures.h"
#include "dialogs/figuredialoghost.h"
#include "document/pagedata.h"
#include "platform/colorchooser.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/scriptedprompter.h"
#include "platform/surface.h"
#include "render/mixstream.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// For Qt's captions and labels, which are Unicode; texts held as AnsiString are compared through
// Sjis instead.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Plays the window's part for the form: it counts the calls the tests ask about and really adds a
// picture, so the form's own count can be checked. It holds the document by reference, which
// therefore has to outlive it.
class RecordingFigureHost : public TFigureDialogHost {
public:
    explicit RecordingFigureHost(TPageData& doc) : doc_(doc) {}
    void RestoreCanvasInput() override { ++restores; }
    bool AddTextureImage() override
    {
        ++adds;
        // The picture goes to the end of the list and the thumbnails are rebuilt before returning,
        // so the form finds both in step when it moves to the new last entry.
        doc_.Images->AddEntryFromMemory("added", ".png", kuvo_test::EncodedPicture(6, 6, Qt::green));
        doc_.RebuildThumbnails();
        return true;
    }
    int ChooseTexture() override { return chosen; }
    TPageData* Document() override { return &doc_; }

    int restores = 0;
    int adds = 0;
    int chosen = -1;

private:
    TPageData& doc_;
};

class RefFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // its directory.
        ASSERT_TRUE(dir_.isValid());
        doc_ = std::make_unique<TPageData>();
        host_ = std::make_unique<RecordingFigureHost>(*doc_);
    }
    // A fresh directory for each test, so a form starts without a saved place or page unless the
    // test writes one first.
    AnsiString IniName() const { return FromFileSystemPath(dir_.path().toStdString()) + "/kuvo.ini"; }
    void AddPictures(int n)
    {
        // Entry i is 10 + i wide and has red 30 * i, which tells the pictures apart. Entry 0 is 10
        // x 8 in (0, 90, 200), the size and colour the navigation test looks for.
        for (int i = 0; i < n; ++i)
            doc_->Images->AddEntryFromMemory("pic" + std::to_string(i), ".png",
                                             kuvo_test::EncodedPicture(10 + i, 8, QColor(30 * i, 90, 200)));
        doc_->RebuildThumbnails();
    }
    // A polygon's values, as the window loads them for one polygon.
    TFormatValues PolygonValues()
    {
        TFormatValues v;
        v.kind = TFormatKind::Polygon;
        v.document = doc_.get();
        v.showsTexture = true;
        // Read when the values are made, so AddPictures has to run before this function for the
        // form to open on picture 0 instead of -1.
        v.imageIndex = doc_->Images->Count() > 0 ? 0 : -1;
        v.textureWidth = 20;
        v.textureHeight = 30;
        v.textureAngle = 15;
        v.textureOffsetX = 1;
        v.textureOffsetY = 2;
        v.penWidth = 0.15;
        v.gradationEndColor = 0xFFFFFF;
        v.gradationKind = 0;
        v.fill = true;
        v.outline = true;
        v.pictureQuality = false;
        v.transparency = 0;
        // Green has the same number whether red or blue comes first, so this value doesn't depend
        // on the byte order of colours.
        v.fillColor = 0x00FF00;
        v.penColor = 0;
        return v;
    }
    TFormatValues LineValues()
    {
        // Texture, fill and gradation are left unset. An empty optional means "not loaded", and
        // the line test checks that these come back empty.
        TFormatValues v;
        v.kind = TFormatKind::Line;
        v.caption = Sjis(u8"線分の書式設定");
        v.allPages = false;
        v.penWidth = 0.3;
        v.labelMode = 2;
        v.startEnd = LineEndStyle{0, 0, 2, 15, 3};
        v.endEnd = LineEndStyle{};
        return v;
    }
    void Open(const TFormatValues& values)
    {
        // The new form is built before the old one is deleted, so both exist for a moment when a
        // loop opens several. With no parent, the pointer is the sole owner.
        form_ = std::make_unique<TRefForm>(nullptr, values, host_.get(), IniName());
        form_->show();
        // A failed ASSERT leaves only this helper, not the test. That is why callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    }
    // Replaces a box's text by keys typed as a user types them.
    static void Type(QLineEdit* box, const char* keys)
    {
        box->setFocus();
        box->selectAll();
        // Emptied before typing, so that keys the box drops cannot leave the old text standing and
        // look like a result.
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, keys);
    }
    static void Paste(QLineEdit* box, const QString& text)
    {
        // Goes through the real clipboard and the paste key, so the text arrives in one piece
        // instead of key by key. Whatever the clipboard held is lost.
        QGuiApplication::clipboard()->setText(text);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
    void PressOk() { QTest::mouseClick(form_->OkButton, Qt::LeftButton); }

    // Members are destroyed from the last to the first: the form goes before the host and the
    // document it was given, and the directory with its ini file goes last of all.
    QTemporaryDir dir_;
    std::unique_ptr<TPageData> doc_;
    std::unique_ptr<RecordingFigureHost> host_;
    std::unique_ptr<TRefForm> form_;
    ScriptedPrompter prompter_;
    ScopedPrompter installedPrompter_{prompter_};
};

TEST_F(RefFormTest, ATypedLetterIsDroppedWhileAPastedNumberIsTakenWhole)
{
    ASSERT_NO_FATAL_FAILURE(Open(PolygonValues()));
    // The box filters keys one at a time: "1", no "e", "5". Pasted text escapes that filter, and
    // OK then reads "1e5" as 100000, well within the width's limit.
    Type(form_->TexWidthEdit, "1e5");
    EXPECT_EQ(form_->TexWidthEdit->text(), "15");
    Paste(form_->TexWidthEdit, "1e5");
    ASSERT_EQ(form_->TexWidthEdit->text(), "1e5");
    PressOk();
    EXPECT_EQ(form_->result(), QDialog::Accepted);
    EXPECT_TRUE(prompter_.History().empty());
    const TFormatValues v = form_->Values();
    ASSERT_TRUE(v.textureWidth);
    EXPECT_DOUBLE_EQ(*v.textureWidth, 100000);
}

// One value for one box. The object name is looked up at run time, so renaming a box in the form
// breaks the test and not the build.
struct RangeCase {
    const char* box;  // object name
    const char* text;
    bool taken;
    const char* message;  // when refused
};

class RefFormRangeTest : public RefFormTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RefFormRangeTest, EachTextureBoxTakesItsRangeAndSaysWhatItRefuses)
{
    const RangeCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Open(PolygonValues()));
    auto* box = form_->findChild<QLineEdit*>(QString::fromLatin1(c.box));
    // A name that finds nothing gives null, and the next line would use it.
    ASSERT_NE(box, nullptr);
    // Taken before pasting, because a refused value must give way to this very text again.
    const QString before = box->text();
    Paste(box, QString::fromLatin1(c.text));
    PressOk();
    EXPECT_EQ(form_->result(), QDialog::Accepted);  // OK closes whatever the check found
    const TFormatValues v = form_->Values();
    // Gathers the five optionals under the names of their boxes, so that one body can pick out the
    // box under test and count the rest.
    const std::map<std::string, std::optional<double>> given = {
        {"TexWidthEdit", v.textureWidth}, {"TexHeightEdit", v.textureHeight}, {"TexAngleEdit", v.textureAngle},
        {"TexX0Edit", v.textureOffsetX}, {"TexY0Edit", v.textureOffsetY}};
    if (c.taken) {
        EXPECT_TRUE(prompter_.History().empty());
        ASSERT_TRUE(given.at(c.box));
        EXPECT_DOUBLE_EQ(*given.at(c.box), std::stod(c.text));
    } else {
        ASSERT_EQ(prompter_.Texts().size(), 1u);
        EXPECT_EQ(prompter_.Texts()[0], Sjis(c.message));
        // A refusal has two sides: the box goes back to its old text, but the value is given back
        // empty, not as the old number. The opener can thus tell a refused value from an unchanged
        // one.
        EXPECT_EQ(box->text(), before);
        EXPECT_FALSE(given.at(c.box)) << "a refused value takes no part";
    }
    // The other four are given back as they were.
    int others = 0;
    for (const auto& [name, value] : given)
        others += name != c.box && value.has_value();
    // Five values less the one under test. One bad box must not take the other four with it.
    EXPECT_EQ(others, 4);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, RefFormRangeTest,
    ::testing::Values(RangeCase{"TexWidthEdit", "400000", true, ""}, RangeCase{"TexWidthEdit", "0", true, ""},
                      RangeCase{"TexWidthEdit", "400000.5", false, "テクスチャ幅が不正です。（0以上400000以下）"},
                      RangeCase{"TexWidthEdit", "-1", false, "テクスチャ幅が不正です。（0以上400000以下）"},
                      RangeCase{"TexHeightEdit", "400000", true, ""},
                      RangeCase{"TexHeightEdit", "400000.5", false, "テクスチャ高さが不正です。（0以上400000以下）"},
                      RangeCase{"TexAngleEdit", "-360", true, ""}, RangeCase{"TexAngleEdit", "360", true, ""},
                      RangeCase{"TexAngleEdit", "360.5", false, "テクスチャ角度が不正です。（-360以上360以下）"},
                      RangeCase{"TexX0Edit", "-20000", true, ""}, RangeCase{"TexY0Edit", "20000", true, ""},
                      RangeCase{"TexX0Edit", "20001", false, "オフセットが不正です。（-20000以上20000以下）"},
                      RangeCase{"TexY0Edit", "-20001", false, "オフセットが不正です。（-20000以上20000以下）"}));

TEST_F(RefFormTest, FiveUnchangedValidValuesAreAllGivenBack)
{
    ASSERT_NO_FATAL_FAILURE(Open(PolygonValues()));
    PressOk();
    const TFormatValues v = form_->Values();
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(v.textureWidth && v.textureHeight && v.textureAngle && v.textureOffsetX && v.textureOffsetY);
    EXPECT_DOUBLE_EQ(*v.textureWidth, 20);
    EXPECT_DOUBLE_EQ(*v.textureOffsetY, 2);
    EXPECT_TRUE(prompter_.History().empty());
}

TEST_F(RefFormTest, ANumberBeyondTheDoubleRangeCountsAsNoNumber)
{
    ASSERT_NO_FATAL_FAILURE(Open(PolygonValues()));
    // A double ends near 1.8e308, so this cannot be held. It is treated like text that is no
    // number: silently, with the loaded 30 given back, unlike a number out of range, which brings
    // a message and an empty value.
    Paste(form_->TexHeightEdit, "1e400");
    PressOk();
    const TFormatValues v = form_->Values();
    ASSERT_TRUE(v.textureHeight);
    EXPECT_DOUBLE_EQ(*v.textureHeight, 30);  // the field kept its value
    EXPECT_TRUE(prompter_.History().empty());
}

TEST_F(RefFormTest, TheLabelsResetTheirBoxes)
{
    ASSERT_NO_FATAL_FAILURE(Open(PolygonValues()));
    // Brings the texture page to the front first, as the labels clicked next stand on it.
    form_->PageControl->setCurrentWidget(form_->TexTabSheet);
    QTest::mouseClick(form_->Label2, Qt::LeftButton);
    EXPECT_EQ(form_->TexHeightEdit->text(), "128");
    // The click changes the field along with the box; it does not wait for OK.
    EXPECT_DOUBLE_EQ(form_->TextureHeight(), 128);
    QTest::mouseClick(form_->Label3, Qt::LeftButton);
    EXPECT_EQ(form_->TexAngleEdit->text(), "0");
    // The transparency was loaded as 0, so without another value in the box the reset would not be
    // visible.
    form_->TexAlphaEdit->setText("40");
    QTest::mouseClick(form_->Label_Transparent, Qt::LeftButton);
    EXPECT_EQ(form_->TexAlphaEdit->text(), "0");
}

TEST_F(RefFormTest, NoTextureShowsNoneAndGivesMinusOne)
{
    // Two pictures make PolygonValues start at index 0, so the step to -1 is a real change.
    AddPictures(2);
    ASSERT_NO_FATAL_FAILURE(Open(PolygonValues()));
    EXPECT_EQ(form_->TexIndexLabel->text(), "0");
    QTest::mouseClick(form_->SpeedButton6, Qt::LeftButton);
    EXPECT_EQ(form_->TexIndexLabel->text(), "-1");
    EXPECT_EQ(form_->TextureIndex(), -1);
    // "(なし)" in black on the form's colour, framed.
    const QImage preview = form_->Preview();
    EXPECT_EQ(QColor(preview.pixel(0, 0)), QColor(Qt::black));
    int dark = 0;
    // Counts dark pixels in a 50 x 20 patch inside the frame. A loose count proves that text was
    // drawn without tying the test to one font's shapes.
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 60; ++x)
            dark += qGray(preview.pixel(x, y)) < 100;
    EXPECT_GT(dark, 10);
    PressOk();
    EXPECT_EQ(form_->Values().imageIndex, -1);
}

TEST_F(RefFormTest, NavigationStaysWithinThePictures)
{
    // Valid indexes are 0 to 2; the steps below push against both ends.
    AddPictures(3);
    ASSERT_NO_FATAL_FAILURE(Open(PolygonValues()));
    EXPECT_EQ(form_->TextureCount(), 3);
    QTest::mouseClick(form_->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(form_->TextureIndex(), 0);  // previous on the first
    QTest::mouseClick(form_->SpeedButton4, Qt::LeftButton);
    EXPECT_EQ(form_->TextureIndex(), 2);
    QTest::mouseClick(form_->SpeedButton3, Qt::LeftButton);
    EXPECT_EQ(form_->TextureIndex(), 2);  // next on the last
    EXPECT_EQ(form_->TexIndexLabel->text(), "2");
    QTest::mouseClick(form_->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(form_->TextureIndex(), 0);
    // The picture shows, fitted and centred, never enlarged: 10 x 8 pixels.
    const QImage preview = form_->Preview();
    const QColor centre = preview.pixelColor(TRefForm::kPreviewSize / 2, TRefForm::kPreviewSize / 2);
    EXPECT_EQ(centre, QColor(0, 90, 200));
    // The picture is 10 pixels wide and centred, so it reaches about 5 to either side. At 6 its
    // colour must be gone; an enlarged picture would still show it.
    EXPECT_NE(preview.pixelColor(TRefForm::kPreviewSize / 2 + 6, TRefForm::kPreviewSize / 2), QColor(0, 90, 200));

    // Adding a picture shows it as the new last one.
    QTest::mouseClick(form_->SpeedButton5, Qt::LeftButton);
    EXPECT_EQ(host_->adds, 1);
    EXPECT_EQ(form_->TextureCount(), 4);
    // With four pictures the last index is 3.
    EXPECT_EQ(form_->TextureIndex(), 3);
}

TEST_F(RefFormTest, WithNoPicturesFirstShowsNoneAtZero)
{
    ASSERT_NO_FATAL_FAILURE(Open(PolygonValues()));
    EXPECT_EQ(form_->TextureCount(), 0);
    // The opener gave -1 because the list is empty. "First" sets 0 all the same, and the preview
    // has to cope with an index that has no picture.
    QTest::mouseClick(form_->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(form_->TextureIndex(), 0);
    EXPECT_EQ(form_->TexIndexLabel->text(), "0");
    EXPECT_EQ(QColor(form_->Preview().pixel(0, 0)), QColor(Qt::black));  // the frame of "(なし)"
}

TEST_F(RefFormTest, AlphaOutsideItsRangeChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(Open(PolygonValues()));
    form_->SetTextureAlpha(30);
    // The setter ignores values outside 0 to 100 and does not clamp them, so 30 stays. Clamping
    // would have shown 100 and then 0.
    form_->SetTextureAlpha(101);
    form_->SetTextureAlpha(-1);
    EXPECT_EQ(form_->TexAlphaEdit->text(), "30");
    QTest::mouseClick(form_->AlphaUp, Qt::LeftButton);
    // One click on the arrow adds 10.
    EXPECT_EQ(form_->TexAlphaEdit->text(), "40");
}

// A transparency typed past either end comes back inside on OK.
TEST_F(RefFormTest, TypedTransparencyIsClampedOnOk)
{
    struct Case {
        const char* typed;
        const char* shown;
        double given;
    };
    // Here values are clamped, unlike in the setter: 150 becomes 100 and -50 becomes 0. A lone
    // minus sign ends as 0 too.
    for (const Case c : {Case{"150", "100", 100}, Case{"-50", "0", 0}, Case{"35", "35", 35}, Case{"-", "0", 0}}) {
        ASSERT_NO_FATAL_FAILURE(Open(PolygonValues()));
        Type(form_->TexAlphaEdit, c.typed);
        // While the user types, the box keeps the text as it is; the correction waits for OK.
        EXPECT_EQ(form_->TexAlphaEdit->text(), QString::fromLatin1(c.typed));
        PressOk();
        EXPECT_EQ(form_->TexAlphaEdit->text(), QString::fromLatin1(c.shown)) << c.typed;
        ASSERT_TRUE(form_->Values().transparency);
        EXPECT_DOUBLE_EQ(*form_->Values().transparency, c.given) << c.typed;
    }
}

TEST_F(RefFormTest, ThePrintWidthStopsAtZero)
{
    ASSERT_NO_FATAL_FAILURE(Open(PolygonValues()));
    // A step is 0.1: the loaded 0.15 goes to 0.05, and the next step would reach -0.05 but stops
    // at 0.
    QTest::mouseClick(form_->LineWidthDown, Qt::LeftButton);
    EXPECT_EQ(form_->PenWidthEdit->text(), "0.05");
    QTest::mouseClick(form_->LineWidthDown, Qt::LeftButton);
    EXPECT_EQ(form_->PenWidthEdit->text(), "0");
    QTest::mouseClick(form_->LineWidthDown, Qt::LeftButton);
    EXPECT_EQ(form_->PenWidthEdit->text(), "0");
    QTest::mouseClick(form_->LineWidthUp, Qt::LeftButton);
    // Stepping up starts from the 0 now held, so the odd 0.05 is gone for good and the box reads
    // 0.1, not 0.15.
    EXPECT_EQ(form_->PenWidthEdit->text(), "0.1");
    // A negative width typed counts as none.
    Type(form_->PenWidthEdit, "-0.5");
    PressOk();
    ASSERT_TRUE(form_->Values().penWidth);
    EXPECT_DOUBLE_EQ(*form_->Values().penWidth, 0.0);
}

// Several figures selected: no print width is loaded, and its box and
// arrows stand disabled; nothing of it comes back.
TEST_F(RefFormTest, AWidthNotLoadedCannotBeStepped)
{
    // An emptied optional must disable its controls and come back empty, so that OK does not force
    // one value on figures that differ. Loaded values, such as the texture width, are still given
    // back.
    TFormatValues values = PolygonValues();
    values.penWidth.reset();
    values.textureOffsetX.reset();
    values.textureOffsetY.reset();
    ASSERT_NO_FATAL_FAILURE(Open(values));
    EXPECT_FALSE(form_->PenWidthEdit->isEnabled());
    EXPECT_FALSE(form_->LineWidthDown->isEnabled());
    EXPECT_FALSE(form_->TexX0Edit->isEnabled());
    PressOk();
    EXPECT_FALSE(form_->Values().penWidth);
    EXPECT_FALSE(form_->Values().textureOffsetX || form_->Values().textureOffsetY);
    EXPECT_TRUE(form_->Values().textureWidth);
}

TEST_F(RefFormTest, LineTypesFromTheOpenerAreStoredAsTheyCome)
{
    // The menu offers types 1 to 9. Neither of these is among them, so they can come only from the
    // opener and must survive showing and OK unchanged.
    for (const int type : {0, 13}) {
        TFormatValues v = PolygonValues();
        v.lineStyle = type;
        ASSERT_NO_FATAL_FAILURE(Open(v));
        EXPECT_EQ(form_->LineStyle(), type);
        PressOk();
        EXPECT_EQ(form_->Values().lineStyle, type);
    }
}

// The sample: white, the pattern from left + 10 to right - 5 on the middle
// row (two rows from type 10 on), in its colour.
TEST(LineSampleTest, DrawsEachTypeOnItsRowsInItsColour)
{
    struct Case {
        int type;
        QColor colour;
        int rows;
        bool solid;
    };
    for (const Case c : {Case{1, Qt::black, 1, true}, Case{2, Qt::black, 1, false}, Case{9, Qt::black, 1, false},
                         Case{10, Qt::black, 2, true}, Case{11, Qt::blue, 2, false}, Case{12, Qt::red, 2, false},
                         Case{13, Qt::black, 2, true}}) {
        DrawingSurface s(110, 20);
        DrawLineSample(s, c.type, 0, 0, 110, 20);
        const QImage image = s.Image();
        // Half of the height of 20. Types below 10 may ink row 10 alone, the others rows 10 and
        // 11.
        const int mid = 10;
        for (int y = 0; y < 20; ++y) {
            const bool onRow = y >= mid && y < mid + c.rows;
            int inked = 0;
            for (int x = 0; x < 110; ++x) {
                const QColor p = image.pixelColor(x, y);
                if (p == QColor(Qt::white))
                    continue;
                ++inked;
                // Ink on another row fails here, which also covers a sample drawn too thick or off
                // the middle.
                EXPECT_TRUE(onRow) << "type " << c.type << " at " << x << "," << y;
                EXPECT_EQ(p, c.colour) << "type " << c.type;
                EXPECT_GE(x, 10) << "type " << c.type;
                EXPECT_LT(x, 105) << "type " << c.type;
            }
            if (onRow && c.solid) {
                // From x = 10 up to, not including, 105 makes 95 pixels, so a solid line may have
                // no gap. Broken patterns are asked for more than 10 inked pixels a row, whatever
                // their dashes.
                EXPECT_EQ(inked, 95) << "type " << c.type << " row " << y;
            } else if (onRow) {
                EXPECT_GT(inked, 10) << "type " << c.type;
            }
        }
    }
    // Type 0 has no pattern to draw: the box stays white.
    DrawingSurface blank(110, 20);
    DrawLineSample(blank, 0, 0, 0, 110, 20);
    for (int x = 0; x < 110; ++x)
        EXPECT_EQ(blank.Image().pixelColor(x, 10), QColor(Qt::white));
}

TEST(LineSampleTest, EachMenuRowShowsItsNumberAtItsLeft)
{
    for (int type = 1; type <= 9; ++type) {
        const QImage row = LineMenuRowImage(type, 120, 19, false);
        int digits = 0;
        // The first nine columns belong to the number; the sample starts at column 10. A few inked
        // pixels are enough, so the font doesn't matter.
        for (int y = 0; y < 19; ++y)
            for (int x = 0; x < 9; ++x)
                digits += row.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_GT(digits, 3) << type;
        int sample = 0;
        // Same margins as the sample itself: from 10 to 120 - 5, on row 9, the middle of 19.
        for (int x = 10; x < 115; ++x)
            sample += row.pixelColor(x, 9) == QColor(Qt::black);
        EXPECT_GT(sample, 10) << type << ": the sample beside the number";
        // Selected: a black frame.
        const QImage selected = LineMenuRowImage(type, 120, 19, true);
        EXPECT_EQ(selected.pixelColor(60, 0), QColor(Qt::black));
        EXPECT_EQ(row.pixelColor(60, 0), QColor(Qt::white));
    }
}

TEST_F(RefFormTest, TheMenuSetsTheLineTypeAndTheBoxDrawsIt)
{
    ASSERT_NO_FATAL_FAILURE(Open(PolygonValues()));
    QTest::mouseClick(form_->Button3, Qt::LeftButton);
    // The click has to return while the menu is still open, or the test would hang there. So the
    // form must show the menu without waiting for a choice.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_->PopupMenu1));
    const QList<QAction*> rows = form_->PopupMenu1->actions();
    ASSERT_EQ(rows.size(), 9);
    // The menu drops at the sample box's bottom-left corner.
    EXPECT_EQ(form_->PopupMenu1->geometry().topLeft(),
              form_->Panel1->mapToGlobal(QPoint(0, form_->Panel1->height())));
    QWidget* row = form_->PopupMenu1->findChildren<QWidget*>().value(0);
    ASSERT_NE(row, nullptr);
    // Row 5: "一点鎖線1".
    QWidget* fifth = nullptr;
    // Finds the row by the type stored in its action, not by its place. The check on rows[4] below
    // then confirms that type 5 is also the fifth from the top.
    for (QAction* a : rows)
        if (a->data().toInt() == 5)
            fifth = static_cast<QWidgetAction*>(a)->defaultWidget();
    ASSERT_NE(fifth, nullptr);
    EXPECT_EQ(rows[4]->text(), U("一点鎖線1"));
    // The row is a widget within the menu, so the click goes to the widget; it must both set the
    // type and close the menu.
    QTest::mouseClick(fifth, Qt::LeftButton);
    EXPECT_EQ(form_->LineStyle(), 5);
    EXPECT_FALSE(form_->PopupMenu1->isVisible());
    // The box paints the chosen pattern: a chain, not a solid line.
    const QImage box = form_->LineBox->grab().toImage();
    const int mid = box.height() / 2;
    int black = 0;
    for (int x = 10; x < box.width() - 5; ++x)
        black += box.pixelColor(x, mid) == QColor(Qt::black);
    EXPECT_GT(black, 20);
    // A solid line would fill width - 15 pixels, the two margins of 10 and 5 taken off. Fewer than
    // that, but more than 20, means a broken pattern.
    EXPECT_LT(black, box.width() - 15);
    EXPECT_EQ(box.pixelColor(5, mid), QColor(Qt::white));
}

TEST_F(RefFormTest, ColourButtonsGoThroughTheChooserStartingFromTheLastChosen)
{
    ScriptedColorChooser chooser;
    // Installed before the form opens. Each click on a colour button uses up one scripted answer,
    // so an answer is added before its click.
    ScopedColorChooser installed(chooser);
    ASSERT_NO_FATAL_FAILURE(Open(PolygonValues()));
    chooser.AddChoice(clRed);
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    chooser.AddCancel();
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    ASSERT_EQ(chooser.Calls().size(), 2u);
    EXPECT_EQ(chooser.Calls()[0], clBlack);
    // The fill's button opens the chooser on red, the colour just picked for the pen, and not on
    // the fill's own green.
    EXPECT_EQ(chooser.Calls()[1], clRed);
    EXPECT_EQ(form_->Shape2->Color(), clRed);
    EXPECT_EQ(form_->Shape1->Color(), TColor(0x00FF00));  // cancelled: kept
    // Swaps the fill and the gradation's end colour: green and white become white and green.
    QTest::mouseClick(form_->SpeedButton7, Qt::LeftButton);
    EXPECT_EQ(form_->Shape1->Color(), clWhite);
    EXPECT_EQ(form_->Shape3->Color(), TColor(0x00FF00));
    QTest::mouseClick(form_->GradButtons[3], Qt::LeftButton);
    PressOk();
    const TFormatValues v = form_->Values();
    EXPECT_EQ(v.penColor, int(clRed));
    EXPECT_EQ(v.fillColor, int(clWhite));
    EXPECT_EQ(v.gradationEndColor, 0x00FF00);
    EXPECT_EQ(v.gradationKind, 3);
}

TEST_F(RefFormTest, ALineShowsItsTwoPagesItsMarksAndNoTexture)
{
    ASSERT_NO_FATAL_FAILURE(Open(LineValues()));
    EXPECT_EQ(form_->windowTitle(), U("線分の書式設定"));
    // The page is hidden, not removed, so its index can still be asked for.
    EXPECT_FALSE(form_->PageControl->isTabVisible(form_->PageControl->indexOf(form_->TexTabSheet)));
    EXPECT_FALSE(form_->RememberTab());
    EXPECT_FALSE(form_->BrushCheckBox->isEnabled());
    EXPECT_FALSE(form_->Button1->isEnabled());
    EXPECT_FALSE(form_->GradButtons[0]->isEnabled());
    EXPECT_TRUE(form_->TexIndexLabel->text().isEmpty());
    EXPECT_EQ(form_->PenEdgeComboBox1->currentIndex(), 2);
    // Twelve marks, with the list index serving as the mark's Kind: choosing index 5 below comes
    // back as Kind 5.
    EXPECT_EQ(form_->PenEdgeComboBox1->count(), 12);
    EXPECT_EQ(form_->PenEdgeComboBox1->itemText(11), U("×"));
    EXPECT_EQ(form_->PenEdgeSizeEdit1->text(), "3");
    EXPECT_EQ(form_->SelectShowPropertyBox->currentIndex(), 2);
    form_->PenEdgeComboBox2->setCurrentIndex(5);
    Type(form_->PenEdgeAngleEdit2, "30");
    PressOk();
    const TFormatValues v = form_->Values();
    ASSERT_TRUE(v.endEnd);
    EXPECT_EQ(v.endEnd->Kind, 5);
    EXPECT_DOUBLE_EQ(v.endEnd->Angle, 30);
    // None of these was loaded for a line, so none may come back set, although the form has the
    // controls for them.
    EXPECT_FALSE(v.textureWidth || v.fill || v.gradationKind);
}

// The preview decodes a large JPEG at a cheap smaller scale; what it shows
// matches the plain road (decoded whole, then shrunk) in size and, but for
// the decoder's rounding, in colour.
TEST_F(RefFormTest, TheScaledPreviewMatchesThePlainRoad)
{
    // A smooth gradient, so neighbouring pixels barely differ and the two ways of shrinking can be
    // compared pixel by pixel. The divisors keep all channels below 256: 999 / 4 = 249 and (999 +
    // 799) / 8 = 224.
    QImage photo(1000, 800, QImage::Format_RGB32);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 1000; ++x)
            photo.setPixel(x, y, qRgb(x / 4, y / 4, (x + y) / 8));
    for (const char* format : {"JPG", "PNG"}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, format);
        const int n = doc_->Images->AddEntryFromMemory("photo", format == std::string("JPG") ? ".jpg" : ".png",
                                                       buffer.data().toStdString());
        const QImage fast = FittedPicturePreview(*doc_, n, 126, 126);
        DrawingSurface whole(1, 1);
        ASSERT_TRUE(doc_->Images->LoadEntry(n, whole));
        const QImage plain = whole.Image().scaled(126, 126, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // The loop below reads both pictures at the same positions, so unequal sizes have to stop
        // the test first.
        ASSERT_EQ(fast.size(), plain.size()) << format;
        // The width of 1000 is the tighter fit: 800 * 126 / 1000 = 100.8, cut to 100.
        EXPECT_EQ(fast.size(), QSize(126, 100));
        long long difference = 0;
        for (int y = 0; y < fast.height(); ++y)
            for (int x = 0; x < fast.width(); ++x) {
                const QColor a = fast.pixelColor(x, y), b = plain.pixelColor(x, y);
                difference += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                              std::abs(a.blue() - b.blue());
            }
        // The average difference per channel: the sum is divided by 126 * 100 * 3 = 37800 and must
        // stay below 4 of 255 steps.
        EXPECT_LT(double(difference) / (fast.width() * fast.height() * 3), 4.0) << format;
    }
    // A small picture is never enlarged; an entry that is no picture gives none.
    doc_->Images->AddEntryFromMemory("small", ".png", kuvo_test::EncodedPicture(10, 8, Qt::red));
    // The two photos took entries 0 and 1, so "small" is 2 and "broken" is 3; 9 lies past the end
    // of the list and must give a null image too.
    EXPECT_EQ(FittedPicturePreview(*doc_, 2, 126, 126).size(), QSize(10, 8));
    doc_->Images->AddEntryFromMemory("broken", ".jpg", "not a picture");
    EXPECT_TRUE(FittedPicturePreview(*doc_, 3, 126, 126).isNull());
    EXPECT_TRUE(FittedPicturePreview(*doc_, 9, 126, 126).isNull());
}

// ------------------------------------------------------------------ place and page

class RefFormPlaceTest : public RefFormTest {
protected:
    void Write(const char* section, const char* key, const char* value)
    {
        TMemIniFile ini(IniName());
        ini.WriteString(section, key, value);
        // TMemIniFile works in memory, so without this call the form would find nothing in the
        // file.
        ini.UpdateFile();
    }
    AnsiString Read(const char* key)
    {
        // Opened anew each time, so it shows what the form has put on disk. "none" stands for a
        // key that was not written.
        TMemIniFile ini(IniName());
        return ini.ReadString("refForm", key, "none");
    }
};

TEST_F(RefFormPlaceTest, WithoutItsOwnSectionItStandsAtTheMainWindowsRightEdge)
{
    Write("mForm", "Left", "20");
    Write("mForm", "Top", "10");
    Write("mForm", "Width", "700");
    // Built but not shown: the place must be settled in the constructor, before a window manager
    // can shift the window.
    form_ = std::make_unique<TRefForm>(nullptr, PolygonValues(), host_.get(), IniName());
    // The right edges line up: the main window ends at 20 + 700 = 720, and the form's own width is
    // taken off that.
    EXPECT_EQ(form_->x(), 20 + 700 - form_->width());
    EXPECT_EQ(form_->y(), 10 + 319);
}

TEST_F(RefFormPlaceTest, APlaceOffEveryScreenOpensOnScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Tried on both sides, because a check of the right and bottom edges alone would let -100000
    // through.
    for (const char* far : {"100000", "-100000"}) {
        Write("refForm", "Left", far);
        Write("refForm", "Top", far);
        form_ = std::make_unique<TRefForm>(nullptr, PolygonValues(), host_.get(), IniName());
        EXPECT_TRUE(screen.contains(form_->pos())) << far;
    }
}

TEST_F(RefFormPlaceTest, TheLastPageReturnsAndABadOneOpensTheFirst)
{
    // One past the last page, one below the first and one that is no number; each must fall back
    // to page 0.
    for (const char* bad : {"7", "-1", "x"}) {
        Write("refForm", "Tab", bad);
        ASSERT_NO_FATAL_FAILURE(Open(PolygonValues()));
        EXPECT_EQ(form_->PageControl->currentIndex(), 0) << bad;
        // Closes this form before the next value is written and opened.
        form_->reject();
    }
    Write("refForm", "Tab", "2");
    ASSERT_NO_FATAL_FAILURE(Open(PolygonValues()));
    EXPECT_EQ(form_->PageControl->currentIndex(), 2);
    EXPECT_GT(host_->restores, 0);  // activation hands the mouse back
    // Page and place are changed from what was read, so the checks below cannot be met by the old
    // contents of the file.
    form_->PageControl->setCurrentIndex(1);
    form_->move(40, 50);
    PressOk();
    EXPECT_EQ(Read("Tab"), "1");
    // Compared with where the form really stands, not with 40, since a window manager may have
    // placed it elsewhere.
    EXPECT_EQ(Read("Left"), std::to_string(form_->x()));
}

TEST_F(RefFormPlaceTest, ALineNeitherReadsNorWritesThePage)
{
    Write("refForm", "Tab", "2");
    ASSERT_NO_FATAL_FAILURE(Open(LineValues()));
    // The stored 2 is ignored when the form opens for a line.
    EXPECT_EQ(form_->PageControl->currentIndex(), 0);
    form_->PageControl->setCurrentIndex(2);
    PressOk();
    EXPECT_EQ(Read("Tab"), "2");
    // The place is still saved for a line, in the same section; leaving out the page must not
    // leave out the position.
    EXPECT_NE(Read("Left"), "none");
}

}  // namespace

// The paper and grid dialogs as a user meets them: values set by the
// opener, refused ones with their messages, boxes typed into, OK and the
// button that closes without storing, and the printer's paper taken over.

#include "dialogs/griddlg.h"
#include "dialogs/sheetsizedlg.h"
#include "dialogs/typedlimitedit.h"

#include "platform/encoding.h"
#include "platform/printer.h"
#include "platform/scriptedprompter.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// Gives std::string so that EXPECT_EQ compares characters with the literals and prints readable
// text on failure.
std::string Utf8(const QString& s) { return s.toStdString(); }

// These four are compared whole against what the prompter recorded, so a change of wording in a
// dialog has to be made here too.
const char* const kSize = "用紙サイズは、10mm以上 100000mm以下 で指定してください。";
const char* const kOrigin = "用紙原点は、-50000以上以上 50000mm以下 で指定してください。";
// Expected from the Y setter alone; the check on OK answers a Y origin out of bounds with kOrigin.
const char* const kOriginY = "用紙原点は、-2000以上以上 2000mm以下 で指定してください。";
const char* const kScale = "縮尺は、0 より大きく 1000 以下 で指定してください。";

// The prompter keeps its texts as CP932 bytes while the literals here are UTF-8, so each is
// converted before comparing. The order of appearance is kept, which the OK test relies on.
std::vector<std::string> Messages(const ScriptedPrompter& prompter)
{
    std::vector<std::string> texts;
    for (const AnsiString& t : prompter.Texts())
        texts.push_back(Utf8(Cp932ToQString(t)));
    return texts;
}

// What a user types into a box: clicked, everything selected, then the keys.
void Retype(QLineEdit* box, const QString& text)
{
    // The selection makes the first key replace the old text. With an empty string no key is sent
    // at all, so the box goes on showing what it had.
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

// A dialog as the opener fills it: a 420 x 297 sheet at 1/100.
void FillUsual(TSheetSizeDlg& d)
{
    // All three values lie within the setters' bounds, so filling raises no message. The origins
    // are not set here and stand at the dialog's own 0.
    d.SetSheetWidth(420);
    d.SetSheetHeight(297);
    d.SetScale(100);
}

TEST(SheetSizeDlgTest, SettersTakeWhatLiesWithinTheirBoundsAndRefuseTheRestWithTheirMessage)
{
    // A comparison with NaN is false whichever way it is put, so a check written as "below the
    // minimum or above the maximum" would let it through. The NaN rows demand a refusal.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    using Set = std::function<void(TSheetSizeDlg&, double)>;
    using Get = std::function<double(const TSheetSizeDlg&)>;
    using Box = std::function<QString(const TSheetSizeDlg&)>;
    // Setter, getter and box are wrapped alike so that one loop can drive five fields.
    // LabeledEdit1 to 4 are width, height, origin X and origin Y; ComboBox1 holds the scale.
    const Set width = [](TSheetSizeDlg& d, double v) { d.SetSheetWidth(v); };
    const Set height = [](TSheetSizeDlg& d, double v) { d.SetSheetHeight(v); };
    const Set originX = [](TSheetSizeDlg& d, double v) { d.SetOriginX(v); };
    const Set originY = [](TSheetSizeDlg& d, double v) { d.SetOriginY(v); };
    const Set scale = [](TSheetSizeDlg& d, double v) { d.SetScale(v); };
    const Get getWidth = [](const TSheetSizeDlg& d) { return d.SheetWidth(); };
    const Get getHeight = [](const TSheetSizeDlg& d) { return d.SheetHeight(); };
    const Get getX = [](const TSheetSizeDlg& d) { return d.OriginX(); };
    const Get getY = [](const TSheetSizeDlg& d) { return d.OriginY(); };
    const Get getScale = [](const TSheetSizeDlg& d) { return d.Scale(); };
    const Box widthBox = [](const TSheetSizeDlg& d) { return d.LabeledEdit1->text(); };
    const Box heightBox = [](const TSheetSizeDlg& d) { return d.LabeledEdit2->text(); };
    const Box xBox = [](const TSheetSizeDlg& d) { return d.LabeledEdit3->text(); };
    const Box yBox = [](const TSheetSizeDlg& d) { return d.LabeledEdit4->text(); };
    const Box scaleBox = [](const TSheetSizeDlg& d) { return d.ComboBox1->currentText(); };
    const struct {
        const char* what;
        Set set;
        Get get;
        Box box;
        // Differs from the value tried next, so a refused value that was stored after all would
        // show in both getter and box.
        double before;  // set first and accepted
        double value;
        const char* message;  // null: accepted
        // Sizes and origins show two decimals, the scale one, rounded: 12.37 reads "12.4".
        const char* shown;    // the box afterwards
    } cases[] = {
        {"width 10", width, getWidth, widthBox, 420, 10, nullptr, "10.00"},
        {"width 100000", width, getWidth, widthBox, 420, 100000, nullptr, "100000.00"},
        {"width 9.99", width, getWidth, widthBox, 420, 9.99, kSize, "420.00"},
        {"width 100000.01", width, getWidth, widthBox, 420, 100000.01, kSize, "420.00"},
        {"width NaN", width, getWidth, widthBox, 420, nan, kSize, "420.00"},
        {"height 9", height, getHeight, heightBox, 297, 9, kSize, "297.00"},
        {"origin x 50000", originX, getX, xBox, 10, 50000, nullptr, "50000.00"},
        {"origin x -50001", originX, getX, xBox, 10, -50001, kOrigin, "10.00"},
        {"origin y 2000", originY, getY, yBox, 10, 2000, nullptr, "2000.00"},
        {"origin y 50000", originY, getY, yBox, 10, 50000, kOriginY, "10.00"},
        {"scale 0", scale, getScale, scaleBox, 100, 0, kScale, "100.0"},
        {"scale -1", scale, getScale, scaleBox, 100, -1, kScale, "100.0"},
        {"scale NaN", scale, getScale, scaleBox, 100, nan, kScale, "100.0"},
        {"scale 1000", scale, getScale, scaleBox, 100, 1000, nullptr, "1000.0"},
        {"scale 12.37", scale, getScale, scaleBox, 100, 12.37, nullptr, "12.4"},
    };
    for (const auto& c : cases) {
        // Destruction runs backwards: the dialog goes first, then the installation, then the
        // prompter it refers to. Keep this order of declaration.
        ScriptedPrompter prompter;
        ScopedPrompter installed(prompter);
        TSheetSizeDlg d(nullptr);
        c.set(d, c.before);
        // A message from the first value would be mistaken for the answer to the second, so the
        // test stops here.
        ASSERT_TRUE(prompter.Texts().empty()) << c.what;
        c.set(d, c.value);
        EXPECT_EQ(Utf8(c.box(d)), c.shown) << c.what;
        if (c.message == nullptr) {
            EXPECT_TRUE(prompter.Texts().empty()) << c.what;
            // Exact on purpose: the getter gives the number as it was set, not the box's rounding.
            // For scale 12.37 the box reads "12.4" and the getter still 12.37.
            EXPECT_EQ(c.get(d), c.value) << c.what;
        } else {
            EXPECT_EQ(Messages(prompter), std::vector<std::string>{c.message}) << c.what;
            // Guards the index on the next line, which would read past the end of an empty
            // history.
            ASSERT_EQ(prompter.History().size(), 1u);
            EXPECT_EQ(prompter.History()[0].kind, MessageKind::Information) << c.what;
            EXPECT_EQ(c.get(d), c.before) << c.what;
        }
    }
}

// On OK the scale is cut, not rounded: "12.37" is stored as 12.3, whereas the setter shows the
// same number as 12.4. Text that is no number leaves its field at the value from FillUsual,
// without a message: "abc" keeps 420, "xyz" keeps 100.
TEST(SheetSizeDlgTest, OkStoresTheBoxesWithTheScaleCutToOneDecimalAndKeepsWhatIsNoNumber)
{
    const struct {
        const char* width;
        const char* height;
        const char* scale;
        // The last row expects "0.05" to pass without a message and be stored as 0, since nothing
        // is left of it at one decimal.
        double wantWidth, wantHeight, wantScale;
    } cases[] = {
        {"594", "420", "12.37", 594, 420, 12.3},
        {"abc", "420", "50", 420, 420, 50},
        {"", "1500", "1000", 420, 1500, 1000},
        {"594", "420", "xyz", 594, 420, 100},
        {"594", "420", "0.05", 594, 420, 0},
    };
    for (const auto& c : cases) {
        ScriptedPrompter prompter;
        ScopedPrompter installed(prompter);
        TSheetSizeDlg d(nullptr);
        FillUsual(d);
        d.show();
        Retype(d.LabeledEdit1, QString::fromUtf8(c.width));
        Retype(d.LabeledEdit2, QString::fromUtf8(c.height));
        d.ComboBox1->setEditText(QString::fromUtf8(c.scale));
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted) << c.width;
        EXPECT_TRUE(prompter.Texts().empty()) << c.width;
        EXPECT_EQ(d.SheetWidth(), c.wantWidth) << c.width;
        EXPECT_EQ(d.SheetHeight(), c.wantHeight) << c.width;
        EXPECT_EQ(d.Scale(), c.wantScale) << c.scale;
    }
}

TEST(SheetSizeDlgTest, OkRefusesValuesOutOfBoundsNamingTheBoundsItChecks)
{
    const struct {
        const char* width;
        const char* originX;
        const char* originY;
        const char* scale;
        // In the order they must appear: scale, size, origin, which is not the order of the boxes.
        // Several bad boxes give several messages from a single OK.
        std::vector<std::string> messages;
    } cases[] = {
        {"5", "0", "0", "100", {kSize}},
        {"420", "60000", "0", "100", {kOrigin}},
        {"420", "0", "-50001", "100", {kOrigin}},
        // Origins up to 50000 pass OK, whatever the Y setter takes.
        {"420", "-50000", "50000", "100", {}},
        {"5", "0", "60000", "0", {kScale, kSize, kOrigin}},
    };
    for (const auto& c : cases) {
        ScriptedPrompter prompter;
        ScopedPrompter installed(prompter);
        TSheetSizeDlg d(nullptr);
        FillUsual(d);
        d.show();
        Retype(d.LabeledEdit1, QString::fromUtf8(c.width));
        // Set by code because the boxes take four typed characters, and "60000" or "-50001" would
        // be cut short. The width "5" fits and can be typed.
        d.LabeledEdit3->setText(QString::fromUtf8(c.originX));
        d.LabeledEdit4->setText(QString::fromUtf8(c.originY));
        d.ComboBox1->setEditText(QString::fromUtf8(c.scale));
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
        // OK closes either way; a refusal leaves every field as it was.
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(Messages(prompter), c.messages) << c.width << " " << c.originX << " " << c.originY;
        if (!c.messages.empty()) {
            EXPECT_EQ(d.SheetWidth(), 420);
            // FillUsual sets no origin, so 0 is what the dialog started with.
            EXPECT_EQ(d.OriginX(), 0);
            EXPECT_EQ(d.OriginY(), 0);
            EXPECT_EQ(d.Scale(), 100);
        } else {
            EXPECT_EQ(d.OriginX(), -50000);
            EXPECT_EQ(d.OriginY(), 50000);
        }
    }
}

TEST(SheetSizeDlgTest, TheDefaultButtonAndEscapeCloseWithoutStoring)
{
    for (const bool escape : {false, true}) {
        TSheetSizeDlg d(nullptr);
        FillUsual(d);
        d.show();
        Retype(d.LabeledEdit1, QStringLiteral("594"));
        EXPECT_EQ(Utf8(d.CancelBtn->text()), "デフォルト");
        // The key is sent to the box, which does not use Escape and lets it pass up to the dialog.
        if (escape)
            QTest::keyClick(d.LabeledEdit1, Qt::Key_Escape);
        else
            QTest::mouseClick(d.CancelBtn, Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        // Needed beside the result: a new QDialog already reports Rejected, so the line above
        // would hold even if nothing had closed.
        EXPECT_FALSE(d.isVisible());
        // The getter reads the stored field; the box itself still says 594.
        EXPECT_EQ(d.SheetWidth(), 420);
    }
}

TEST(SheetSizeDlgTest, BoxesTakeFourTypedCharactersButShowSetValuesWhole)
{
    TSheetSizeDlg d(nullptr);
    FillUsual(d);
    d.show();
    EXPECT_EQ(Utf8(d.LabeledEdit1->text()), "420.00");
    // Typing at the end of a set value longer than the limit adds nothing;
    // deleting from it works.
    d.LabeledEdit1->setFocus();
    // Puts the cursor behind the last character without selecting. With a selection the key would
    // replace text instead of being added.
    d.LabeledEdit1->end(false);
    QTest::keyClicks(d.LabeledEdit1, "5");
    EXPECT_EQ(Utf8(d.LabeledEdit1->text()), "420.00");
    QTest::keyClick(d.LabeledEdit1, Qt::Key_Backspace);
    // Five characters are still over the limit of four, yet deleting is allowed.
    EXPECT_EQ(Utf8(d.LabeledEdit1->text()), "420.0");
    Retype(d.LabeledEdit1, QStringLiteral("123456"));
    // Typing over the selection starts from an empty box, so the first four keys fit and "5" and
    // "6" are dropped.
    EXPECT_EQ(Utf8(d.LabeledEdit1->text()), "1234");
    Retype(d.LabeledEdit2, QStringLiteral("99"));
    EXPECT_EQ(Utf8(d.LabeledEdit2->text()), "99");
}

TEST(SheetSizeDlgTest, ThePrintersPaperIsTakenWhenItsSetupIsConfirmed)
{
    const struct {
        PrinterOrientation orientation;
        bool confirm;
        const char* width;
        const char* height;
    } cases[] = {
        {PrinterOrientation::Portrait, true, "209.97", "297.01"},
        {PrinterOrientation::Landscape, true, "297.01", "209.97"},
        {PrinterOrientation::Portrait, false, "420.00", "297.00"},
    };
    for (const auto& c : cases) {
        FixedPrinterService printer;
        ScopedPrinterService installed(printer);
        // Orientation and answer are put in place before the click, because the click runs the
        // whole printer setup before it returns.
        printer.SetOrientation(c.orientation);
        if (c.confirm)
            printer.AddSetupConfirm();
        else
            printer.AddSetupCancel();
        TSheetSizeDlg d(nullptr);
        FillUsual(d);
        d.show();
        QTest::mouseClick(d.PrintRefButton, Qt::LeftButton);
        EXPECT_EQ(printer.SetupCount(), 1);
        EXPECT_EQ(Utf8(d.LabeledEdit1->text()), c.width);
        EXPECT_EQ(Utf8(d.LabeledEdit2->text()), c.height);
        if (c.confirm) {
            // Landscape turns the paper, so its width comes from the longer side: 6746 / 600 *
            // 25.4 = 285.58 mm against 4770 / 600 * 25.4 = 201.93 mm for portrait.
            EXPECT_NEAR(d.PrintableWidth(), c.orientation == PrinterOrientation::Portrait ? 4770 / 600.0 * 25.4 : 6746 / 600.0 * 25.4, 0.01);
            // Confirming the setup stores the size at once; no OK is pressed here. The field keeps
            // more digits than the box, and rounding to two decimals moves a value by at most
            // 0.005.
            EXPECT_NEAR(d.SheetWidth(), std::stod(c.width), 0.005);
        }
    }
}

TEST(GridDlgTest, DivisionsTakeAListedCountAndFiveForAnyOther)
{
    // The list lacks 7 and -1, so both become 5 in list and field. 0 is the exception: it is
    // stored as 0 while the list shows "2".
    const struct {
        int n;
        const char* shown;
        int stored;
    } cases[] = {{1, "1", 1}, {7, "5", 5}, {10, "10", 10}, {3, "3", 3}, {-1, "5", 5}, {0, "2", 0}};
    for (const auto& c : cases) {
        TGridDlg d(nullptr);
        d.SetDivisions(c.n);
        EXPECT_EQ(Utf8(d.ComboBox3->currentText()), c.shown) << c.n;
        EXPECT_EQ(d.Divisions(), c.stored) << c.n;
    }
}

TEST(GridDlgTest, TheStoredDivisionsAgainChangeNothingWhateverTheListShows)
{
    TGridDlg d(nullptr);
    // 7 is not listed and is stored as 5, which makes the 5 set below the count already held.
    d.SetDivisions(7);
    // Moves the list as a user would; the stored count follows on OK, not before. The setter then
    // sees 5 equal to 5 and leaves the list at "3".
    d.ComboBox3->setCurrentIndex(d.ComboBox3->findText("3"));
    d.SetDivisions(5);
    EXPECT_EQ(Utf8(d.ComboBox3->currentText()), "3");
    EXPECT_EQ(d.Divisions(), 5);
}

TEST(GridDlgTest, OkStoresTheBoxesUncheckedKeepingWhatIsNoNumber)
{
    TGridDlg d(nullptr);
    d.SetGridWidth(910);
    // The sum is 0.30000000000000004 as a double; the box is expected to show a plain "0.3".
    d.SetGridHeight(0.1 + 0.2);
    d.SetOriginX(5);
    d.SetOriginY(-5);
    d.SetDivisions(4);
    EXPECT_EQ(Utf8(d.ComboBox1->currentText()), "910");
    EXPECT_EQ(Utf8(d.ComboBox2->currentText()), "0.3");
    EXPECT_EQ(Utf8(d.LabeledEdit4->text()), "-5");
    d.show();
    d.ComboBox1->setEditText("abc");
    d.ComboBox2->setEditText("0.5");
    // The four-character limit on typing holds here as well, so 1234 is what OK stores.
    Retype(d.LabeledEdit3, QStringLiteral("123456"));
    d.ComboBox3->setCurrentIndex(d.ComboBox3->findText("10"));
    QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.GridWidth(), 910);
    EXPECT_EQ(d.GridHeight(), 0.5);
    EXPECT_EQ(d.OriginX(), 1234);
    EXPECT_EQ(d.OriginY(), -5);
    EXPECT_EQ(d.Divisions(), 10);

    TGridDlg cancelled(nullptr);
    cancelled.SetGridWidth(910);
    cancelled.show();
    cancelled.ComboBox1->setEditText("50");
    QTest::mouseClick(cancelled.CancelBtn, Qt::LeftButton);
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    // This is the telling check, as a dialog reports Rejected from the start: the typed 50 must
    // not have reached the field.
    EXPECT_EQ(cancelled.GridWidth(), 910);
}

}  // namespace

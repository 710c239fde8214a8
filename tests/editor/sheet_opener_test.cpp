// The paper command turns the printer's paper the way the sheet lies before
// the paper dialog shows, so that the printer's size the dialog may take
// lies as the sheet does.

#include "childform_fixture.h"

namespace {

using childtest::ChildFormTest;
using childtest::RecordingHost;

// A host that notes how the printer's paper lay when the dialog showed.
class OrientationHost : public RecordingHost {
public:
    std::optional<PrinterOrientation> shownWith;
    bool EditSheetSize(TSheetSizeValues& v) override
    {
        shownWith = CurrentPrinter().Orientation();
        return RecordingHost::EditSheetSize(v);
    }
};

class SheetOpenerTest : public ChildFormTest {};

TEST_F(SheetOpenerTest, ThePrinterLiesAsTheSheetBeforeTheDialogShows)
{
    const struct {
        double width, height;
        PrinterOrientation before, shown;
    } cases[] = {
        {420, 297, PrinterOrientation::Portrait, PrinterOrientation::Landscape},
        {297, 420, PrinterOrientation::Landscape, PrinterOrientation::Portrait},
        {300, 300, PrinterOrientation::Landscape, PrinterOrientation::Portrait},
    };
    for (const auto& c : cases) {
        OrientationHost roles;
        auto form = std::make_unique<TChildForm>(roles.Roles());
        form->PageData->CreateLayer(0, "0", true, true, true, true, true, 1.0);
        form->PageData->Page->width = c.width;
        form->PageData->Page->height = c.height;
        printer.SetOrientation(c.before);
        form->SheetSizeButtonClick();
        ASSERT_TRUE(roles.shownWith.has_value());
        EXPECT_EQ(*roles.shownWith, c.shown) << c.width << " x " << c.height;
        EXPECT_EQ(roles.sheetShown.width, c.width);
    }
}

}  // namespace

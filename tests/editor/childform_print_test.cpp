// The document window's entry to printing and page export, and the paper
// the window keeps of the printer in the settings.

#include "childform_fixture.h"

#include "platform/inifile.h"

namespace {

using childtest::ChildFormTest;

// The recording host stores the values of each dialog and shows none, so the test reads back what
// would be asked. The first call has an empty file name that must stay empty, although the
// document itself has one.
TEST_F(ChildFormTest, OutputDialogsAskForTheirModeInTheirWords)
{
    const auto form = MakeForm();
    form->PageData->FileName = "/data/plan.vp3";
    form->RunPrintDialog(AnsiString(), 0);
    form->RunPrintDialog("/data/plan.bmp", 1);
    form->RunMetafileDialog("/data/plan.emf", 2);
    const struct {
        TOutputMode mode;
        const char* file;
        const char8_t* button;
        const char8_t* label;
    } expected[] = {{TOutputMode::Printer, "", u8"印刷開始", u8"印刷を開始しますか。"},
                    {TOutputMode::Bitmap, "/data/plan.bmp", u8"保存", u8"保存データの転送を始めますか"},
                    {TOutputMode::Metafile, "/data/plan.emf", u8"メタファイルの保存", u8"保存データの転送を始めますか"}};
    // An assertion, since the loop indexes both lists.
    ASSERT_EQ(host.outputDialogs.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const TOutputDialogValues& v = host.outputDialogs[i];
        EXPECT_EQ(v.mode, expected[i].mode);
        EXPECT_EQ(v.fileName, AnsiString(expected[i].file));
        EXPECT_EQ(v.document, form->PageData.get());
        EXPECT_EQ(v.startCaption, Sjis(expected[i].button));
        EXPECT_EQ(v.question, Sjis(expected[i].label));
    }
}

TEST_F(ChildFormTest, ClosingWritesThePrintersOwnPaperCodeAndOrientation)
{
    const struct {
        int code;
        PrinterOrientation orientation;
        int no;
        bool portrait;
    } cases[] = {{8, PrinterOrientation::Portrait, 8, true}, {12, PrinterOrientation::Landscape, 12, false}};
    for (const auto& c : cases) {
        // The printer is set before the window is made, and a new window is made for each case.
        printer.SetPaperCode(c.code);
        printer.SetOrientation(c.orientation);
        const auto form = MakeForm();
        form->SaveWindowSettings();
        TMemIniFile ini(TDefFolder::GetIniFileName());
        EXPECT_EQ(ini.ReadInteger("Print_Paper", "No", -1), c.no);
        // The default passed is the opposite of the expected value, so a missing key fails the
        // check and cannot pass as a match. For the paper number, -1 does the same.
        EXPECT_EQ(ini.ReadBool("Print_Paper", "Orient", !c.portrait), c.portrait);
        EXPECT_EQ(form->CurrentPaperNo(), c.no);
    }
}

}  // namespace

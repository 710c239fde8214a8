// The dimension settings: its drop-down histories read from and written
// back to [SunpouList], the boxes' drop-downs opened as a user opens them,
// and the working text the size boxes set.

#include "dialogs/sunpouform.h"

#include "dialogs/listedit.h"
#include "figures/moji.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/scripteddialogs.h"

#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTest>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Opens the settings form on an ini file in a temporary folder and compares three things: the
// stored text, the lists the form holds and what its drop-downs offer. Store prepares the file
// before Open builds the form, and Stored reads it again after the form has closed. The boxes
// share one combo box, ComboBox1, which is filled for whichever box's button was pressed. Tests
// that reopen the form reset the old one first, so that it has finished with the file before the
// new one loads it.
class SunpouFormTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    AnsiString IniName() const { return FromFileSystemPath(dir_.path().toStdString()) + "/kuvo.ini"; }
    void Store(const char* key, const AnsiString& value)
    {
        TMemIniFile ini(IniName());
        ini.WriteString("SunpouList", key, value);
        // TMemIniFile holds changes in memory, so without this call the form would not find the
        // value on disk.
        ini.UpdateFile();
    }
    AnsiString Stored(const char* key) const
    {
        TMemIniFile ini(IniName());
        // The fallback text tells a key that was never written from one written with an empty
        // value.
        return ini.ReadString("SunpouList", key, "missing");
    }
    // A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    void Open()
    {
        form_ = std::make_unique<TSunpouForm>(nullptr, IniName());
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    }
    // The entries the box's drop-down offers, opened by its button.
    QStringList DropDown(TListEdit_F* box)
    {
        QTest::mouseClick(box->Button(), Qt::LeftButton);
        QStringList items;
        for (int i = 0; i < form_->ComboBox1->count(); ++i)
            items.append(form_->ComboBox1->itemText(i));
        // The popup is closed before returning so that the shared combo box is free for the next
        // box's button.
        form_->ComboBox1->hidePopup();
        return items;
    }
    // Copies the entries out, so they can still be compared once the form that owned the list is
    // gone.
    static std::vector<AnsiString> Items(const TStringList& list)
    {
        std::vector<AnsiString> v;
        for (int i = 0; i < list.Count(); ++i)
            v.push_back(list[i]);
        return v;
    }

    QTemporaryDir dir_;
    // Declared after the folder, so the form is destroyed while its settings file's folder still
    // exists.
    std::unique_ptr<TSunpouForm> form_;
};

TEST_F(SunpouFormTest, WithoutASettingsFileTheSizesAreTheElevenDefaults)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(form_->windowTitle(), QString::fromUtf8("寸法書込時設定"));
    const QStringList sizes = {"2.0", "2.5", "3.0", "3.5", "4.0", "5.0", "6.0", "7.0", "8.0", "9.0", "10.0"};
    EXPECT_EQ(DropDown(form_->TextWEdit), sizes);
    EXPECT_EQ(DropDown(form_->TextHEdit), sizes);
    EXPECT_EQ(DropDown(form_->TextDEdit).size(), 11);
    EXPECT_EQ(DropDown(form_->TextAtrrEdit).value(0), "#,##0");
    EXPECT_TRUE(form_->ComboBox1->isHidden() || form_->ComboBox1->pos().x() == TListEdit_F::kParkedPosition);
}

TEST_F(SunpouFormTest, AStoredListReplacesTheDefaults)
{
    Store("listFontW", "5,6");
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(DropDown(form_->TextWEdit), QStringList({"5", "6"}));
    // A picked entry is written into the box.
    QTest::mouseClick(form_->TextWEdit->Button(), Qt::LeftButton);
    // Setting the index from code does not make Qt emit activated, so the test emits it and then
    // calls ListClick to finish the pick. Index 1 of "5,6" is "6".
    form_->ComboBox1->setCurrentIndex(1);
    emit form_->ComboBox1->activated(1);
    form_->TextWEdit->ListClick(form_->ComboBox1);
    EXPECT_EQ(form_->TextWEdit->text(), "6");
    EXPECT_DOUBLE_EQ(form_->WorkingText().charWidth, 6);
}

TEST_F(SunpouFormTest, ClosingWritesAllFourKeysAndTheFormatsComeBackWhole)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    form_->reject();
    form_.reset();
    for (const char* key : TSunpouForm::kKeys)
        EXPECT_NE(Stored(key), "missing") << key;
    // Empty but present: the second format list has no defaults, and its key is written all the
    // same.
    EXPECT_EQ(Stored("listTextForm2"), "");
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(form_->List(TSunpouForm::Formats1)[0], "#,##0");
    // Four of the eight formats contain a comma. Stored without quotes they would split in two and
    // come back as twelve entries.
    EXPECT_EQ(form_->List(TSunpouForm::Formats1).Count(), 8);
    EXPECT_EQ(form_->List(TSunpouForm::Sizes).Count(), 11);
    EXPECT_EQ(form_->List(TSunpouForm::Formats2).Count(), 0);
}

TEST_F(SunpouFormTest, AWidthThatIsNoSizeWorksAsThree)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const char* typed : {"0", "abc", "-2"}) {
        form_->TextWEdit->setFocus();
        form_->TextWEdit->selectAll();
        // Typing 7 first moves the width away from 3, so the 3 expected afterwards must come from
        // the bad text and is not left over from the round before.
        QTest::keyClicks(form_->TextWEdit, "7");
        EXPECT_DOUBLE_EQ(form_->WorkingText().charWidth, 7);
        form_->TextWEdit->selectAll();
        QTest::keyClicks(form_->TextWEdit, typed);
        EXPECT_DOUBLE_EQ(form_->WorkingText().charWidth, 3) << typed;
    }
    // The button sets the working width to 4 without touching the box, which still shows the last
    // text typed.
    QTest::mouseClick(form_->SpeedButton1, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(form_->WorkingText().charWidth, 4);
    EXPECT_EQ(form_->TextWEdit->text(), "-2");  // the boxes keep their texts
}

TEST_F(SunpouFormTest, TheFontBoxOpensEmptyAndDropsDownTheInstalledFamilies)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_TRUE(form_->TextFontComboBox->text().isEmpty());
    const QStringList families = DropDown(form_->TextFontComboBox);
    EXPECT_EQ(families, QFontDatabase::families());
    EXPECT_TRUE(form_->ComboBox1->isEditable());
}

// Lists with quoted entries, an empty text, ten thousand entries or bytes
// that are no CP932 load, show and go back whole.
TEST_F(SunpouFormTest, OddStoredListsLoadShowAndGoBackWhole)
{
    std::string many;
    for (int i = 0; i < 10000; ++i)
        many += (i ? "," : "") + std::to_string(i);
    // The entries part at the commas only; the 0x20 byte stays inside the first one.
    const AnsiString notCp932 = std::string("\x81\x20,\xff\xfe,\x82");
    struct Case {
        const char* key;
        AnsiString stored;
        std::vector<AnsiString> items;  // empty: the defaults
    };
    // Only the items of the first and last case are compared, by index, so their order matters.
    // The other two are checked by count: 8 defaults for the empty text and 10000 for the long
    // list. In the first case a doubled quote inside quotes stands for one quote.
    const std::vector<Case> cases = {
        {"listFontD", "\"1 2\",\"3,4\",\"say \"\"x\"\"\"", {"1 2", "3,4", "say \"x\""}},
        {"listTextForm1", "", {}},
        {"listFontW", many, {}},
        {"listTextForm2", notCp932, {std::string("\x81\x20"), std::string("\xff\xfe"), std::string("\x82")}},
    };
    for (const Case& c : cases)
        Store(c.key, c.stored);
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_EQ(Items(form_->List(TSunpouForm::Spacings)), cases[0].items);
    EXPECT_EQ(form_->List(TSunpouForm::Formats1).Count(), 8);  // empty: the defaults
    EXPECT_EQ(form_->List(TSunpouForm::Sizes).Count(), 10000);
    EXPECT_EQ(DropDown(form_->TextWEdit).size(), 10000);
    EXPECT_EQ(DropDown(form_->TextDEdit).value(1), "3,4");
    EXPECT_EQ(Items(form_->List(TSunpouForm::Formats2)), cases[3].items);
    // The order must follow TValueList, because the loop at the end casts the index 0 to 3 to that
    // type.
    const std::vector<AnsiString> before[4] = {Items(form_->List(TSunpouForm::Sizes)),
                                               Items(form_->List(TSunpouForm::Spacings)),
                                               Items(form_->List(TSunpouForm::Formats1)),
                                               Items(form_->List(TSunpouForm::Formats2))};
    form_.reset();
    EXPECT_EQ(Stored("listFontW"), AnsiString(many));
    ASSERT_NO_FATAL_FAILURE(Open());
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(Items(form_->List(TSunpouForm::TValueList(k))), before[k]) << k;
}

TEST_F(SunpouFormTest, TheRunnerShowsItAndTheHistoriesAreWrittenWhateverClosedIt)
{
    ScriptedDialogRunner dialogs;
    ScopedDialogRunner installed(dialogs);
    // RunSunpouForm builds the form itself, so the test reaches it through the dialog the runner
    // passes in. The cast to a reference throws if that is some other dialog.
    dialogs.Add([](QDialog& d) { QTest::mouseClick(dynamic_cast<TSunpouForm&>(d).Button1, Qt::LeftButton); });
    RunSunpouForm(nullptr, IniName());
    EXPECT_TRUE(dialogs.AllStepsUsed());
    EXPECT_EQ(Stored("listFontW"), "2.0,2.5,3.0,3.5,4.0,5.0,6.0,7.0,8.0,9.0,10.0");
    // Only the entries that contain a comma are quoted; the plain ones are written bare.
    EXPECT_EQ(Stored("listTextForm1"), "\"#,##0\",\"#,##0.0\",\"#,##0.00\",\"#,##0.000\",0,0.0,0.00,0.000");
}

}  // namespace

/*
 * Shows the settings for dimension text and lines, and keeps four lists of choices in an ini file.
 * The constructor builds the widgets and then loads the lists; the destructor writes them back, so
 * OK and cancel save alike. The drop-down button of a box runs a handler that fills the one shared
 * list, ComboBox1, and ties its closing to that box. Changes in the font, width, height and
 * spacing boxes go straight on into the working text, text_, the three numbers by way of SizeOf.
 */
#include "dialogs/sunpouform.h"

#include "dialogs/colorswatch.h"
#include "dialogs/listedit.h"
#include "dialogs/listtyping.h"
#include "figures/moji.h"
#include "geometry/calculator.h"
#include "platform/dialogrunner.h"
#include "platform/encoding.h"
#include "platform/inifile.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Takes the literals as UTF-8, which the Japanese captions and hints need.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The defaults of the four lists, in their order.
const std::array<std::vector<const char*>, 4> kDefaults = {{
    {"2.0", "2.5", "3.0", "3.5", "4.0", "5.0", "6.0", "7.0", "8.0", "9.0", "10.0"},
    {"0", "0.2", "0.5", "1.0", "2.0", "3.0", "4.0", "5.0", "6.0", "7.0", "8.0"},
    {"#,##0", "#,##0.0", "#,##0.00", "#,##0.000", "0", "0.0", "0.00", "0.000"},
    {},
}};

}  // namespace

// The order matters: boxes first, then their signals, then the lists. text_ is made before the
// body runs, because the change handlers write to it.
TSunpouForm::TSunpouForm(QWidget* owner, const AnsiString& iniFileName)
    : QDialog(owner), iniFileName_(iniFileName), text_(std::make_unique<TMoji>())
{
    setObjectName("SunpouForm");
    setWindowTitle(Q("寸法書込時設定"));
    // The shared list stays out of every layout, parked and hidden, until a box takes it over
    // through SetCombo.
    ComboBox1 = new TDropDownList(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->move(TListEdit_F::kParkedPosition, TListEdit_F::kParkedPosition);
    ComboBox1->setVisible(false);

    const auto listEdit = [this](const char* name, const char* text, const char* hint) {
        auto* box = new TListEdit_F(this);
        box->setObjectName(name);
        box->setText(Q(text));
        if (hint != nullptr)
            box->setToolTip(Q(hint));
        box->setFixedWidth(90);
        return box;
    };
    // The font box's design-time text is cleared: it opens empty.
    TextFontComboBox = listEdit("TextFontComboBox", "", "<L> ＭＳ ゴシック");
    TextFontComboBox->setFixedWidth(200);
    // A family's first letters typed complete to its name, as in its list.
    CompleteTypedNames(TextFontComboBox, QFontDatabase::families());
    TextWEdit = listEdit("TextWEdit", "3", "> 3");
    TextHEdit = listEdit("TextHEdit", "3", "> 3");
    TextDEdit = listEdit("TextDEdit", "0.5", "> 0.5");
    TextAtrrEdit = listEdit("TextAtrrEdit", "#,##0", nullptr);
    ListEdit_F2 = listEdit("ListEdit_F2", "φ##0", nullptr);
    // Keeps its place in the grid below but takes no room there while hidden.
    ListEdit_F2->setVisible(false);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setText(Q("＋"));
    SpeedButton1->setToolTip(Q("幅・高さを＋１"));
    SpeedButton2 = new QToolButton(this);
    SpeedButton2->setText(Q("－"));
    SpeedButton2->setToolTip(Q("幅・高さを－１"));

    auto* textGroup = new QGroupBox(Q("\u3000文字\u3000"), this);
    auto* tg = new QGridLayout(textGroup);
    const auto caption = [textGroup](const char* text, QWidget* buddy) {
        auto* l = new QLabel(Q(text), textGroup);
        l->setBuddy(buddy);
        return l;
    };
    auto* fontLabel = caption("フォント", TextFontComboBox);
    fontLabel->setToolTip(Q("<L> ＭＳ ゴシック"));
    tg->addWidget(fontLabel, 0, 0);
    // Adding a box to this grid also makes textGroup its parent in place of the dialog.
    tg->addWidget(TextFontComboBox, 0, 1, 1, 4);
    tg->addWidget(new QLabel(Q("サイズ"), textGroup), 1, 0);
    tg->addWidget(caption("幅", TextWEdit), 1, 1);
    tg->addWidget(TextWEdit, 1, 2);
    tg->addWidget(caption("高さ", TextHEdit), 1, 3);
    tg->addWidget(TextHEdit, 1, 4);
    auto* plusMinus = new QHBoxLayout;
    plusMinus->addWidget(SpeedButton1);
    plusMinus->addWidget(SpeedButton2);
    tg->addLayout(plusMinus, 1, 5);
    tg->addWidget(caption("間隔", TextDEdit), 2, 1);
    tg->addWidget(TextDEdit, 2, 2);
    tg->addWidget(caption("書式１", TextAtrrEdit), 3, 0);
    tg->addWidget(TextAtrrEdit, 3, 1, 1, 2);
    tg->addWidget(ListEdit_F2, 4, 1, 1, 2);
    // The empty row 5 takes up spare height, which keeps the rows above it together at the top.
    tg->setRowStretch(5, 1);

    auto* lineGroup = new QGroupBox(Q("\u3000線分\u3000"), this);
    auto* lg = new QGridLayout(lineGroup);
    const std::array<const char*, 3> swatches = {"寸法線色", "引出線色", "端点の色"};
    std::array<TColorSwatch*, 3> shapes{};
    for (std::size_t k = 0; k < 3; ++k) {
        shapes[k] = new TColorSwatch(lineGroup);
        shapes[k]->SetColor(clBlack);
        lg->addWidget(new QLabel(Q(swatches[k]), lineGroup), int(k), 0);
        lg->addWidget(shapes[k], int(k), 1);
    }
    Shape1 = shapes[0];
    Shape2 = shapes[1];
    Shape3 = shapes[2];
    // Overrides the black that the loop gave all three swatches.
    Shape3->SetColor(clNavy);
    const std::array<std::pair<const char*, const char*>, 7> edits = {{{"基準点と引出線とのオフセット", "1"},
                                                                       {"基準点と寸法線とのオフセット", "20"},
                                                                       {"突き出し線の長さ", "1"},
                                                                       {"寸法線と文字の間隔", "0"},
                                                                       {"矢印の長さ", "2"},
                                                                       {"矢印の角度", "15"},
                                                                       {"端点の大きさ", "1"}}};
    // Box k is named Edit(k+1) and goes to row 3 + k, below the three swatch rows: k = 0 is Edit1
    // in row 3, k = 6 is Edit7 in row 9.
    for (std::size_t k = 0; k < edits.size(); ++k) {
        auto* e = new QLineEdit(QString::fromLatin1(edits[k].second), lineGroup);
        e->setObjectName(QStringLiteral("Edit%1").arg(k + 1));
        e->setFixedWidth(60);
        auto* l = new QLabel(Q(edits[k].first), lineGroup);
        l->setBuddy(e);
        lg->addWidget(l, int(3 + k), 0);
        lg->addWidget(e, int(3 + k), 1);
        Edits[k] = e;
    }

    Button1 = new QPushButton(Q("OK"), this);
    Button1->setDefault(true);
    Button2 = new QPushButton(Q("キャンセル"), this);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* groups = new QHBoxLayout;
    groups->addWidget(textGroup);
    groups->addWidget(lineGroup);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addLayout(buttons);
    resize(kClientWidth, kClientHeight);

    TextFontComboBox->OnButtonClick = [this] { TextFontComboBoxButtonClick(); };
    TextWEdit->OnButtonClick = [this] { SizeButtonClick(); };
    // Height offers the same list as width, so the two share one set of sizes.
    TextHEdit->OnButtonClick = [this] { Offer(TextHEdit, *lists_[Sizes], true); };
    TextDEdit->OnButtonClick = [this] { TextDEditButtonClick(); };
    TextAtrrEdit->OnButtonClick = [this] { TextAtrrEditButtonClick(); };
    // Connected only after the boxes got their opening texts, so those texts run no handler and
    // text_ keeps its own starting values until a box changes.
    connect(TextFontComboBox, &QLineEdit::textChanged, this, &TSunpouForm::TextFontComboBoxChange);
    connect(TextWEdit, &QLineEdit::textChanged, this, &TSunpouForm::TextWEditChange);
    connect(TextHEdit, &QLineEdit::textChanged, this, &TSunpouForm::TextHEditChange);
    connect(TextDEdit, &QLineEdit::textChanged, this, &TSunpouForm::TextDEditChange);
    connect(SpeedButton1, &QToolButton::clicked, this, &TSunpouForm::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TSunpouForm::SpeedButton2Click);

    // The lists_ pointers are null until this call, and the button handlers above dereference
    // them.
    InitValueLists();
}

// ComboBox1 is a child widget, deleted by the base class after this body and after the members are
// gone. It is therefore still valid here, while its callbacks would later reach a form without its
// lists.
TSunpouForm::~TSunpouForm()
{
    // The list may still be dropped down: as it closes with the dialog it
    // must not call into the form being destroyed.
    ComboBox1->OnCloseUp = nullptr;
    ComboBox1->OnClick = nullptr;
    SaveValueLists();
}

// The defaults go in first because ReadValueList falls back on what the list already holds. The
// index k ties kDefaults, kKeys and the TValueList order together, so a change to one must be made
// in all three.
void TSunpouForm::InitValueLists()
{
    for (std::size_t k = 0; k < lists_.size(); ++k) {
        lists_[k] = std::make_unique<TStringList>();
        for (const char* item : kDefaults[k])
            lists_[k]->Add(item);
    }
    for (std::size_t k = 0; k < lists_.size(); ++k)
        ReadValueList(kKeys[k], *lists_[k]);
}

void TSunpouForm::ReadValueList(const char* key, TStringList& list)
{
    // The current contents are passed as the default, so a missing key gives the same entries
    // back. Formats such as "#,##0" contain commas themselves, so CommaText and SetCommaText must
    // agree on how such an entry is quoted.
    TMemIniFile ini(iniFileName_);
    const AnsiString text = ini.ReadString(kSection, key, list.CommaText());
    // An empty text keeps the defaults.
    if (!text.empty())
        list.SetCommaText(text);
}

void TSunpouForm::WriteValueList(const char* key, const TStringList& list)
{
    TMemIniFile ini(iniFileName_);
    ini.WriteString(kSection, key, list.CommaText());
    // WriteString changes only the copy in memory; without UpdateFile the file would stay as it
    // was.
    ini.UpdateFile();
}

// The flag is set before the writing starts, so the lists are written at most once for each form.
void TSunpouForm::SaveValueLists()
{
    if (saved_)
        return;
    saved_ = true;
    for (std::size_t k = 0; k < lists_.size(); ++k)
        WriteValueList(kKeys[k], *lists_[k]);
}

// Rebinding OnCloseUp cuts off the box that used the list before, so a choice goes to the box
// whose button was pressed last. The entries are refilled at each press, since the previous user
// may have been another box. With editable false the list offers only its entries.
void TSunpouForm::Offer(TListEdit_F* box, const TStringList& list, bool editable)
{
    box->SetCombo(ComboBox1);
    ComboBox1->OnCloseUp = [box] { box->ListCloseUp(); };
    ComboBox1->clear();
    QStringList items;
    items.reserve(list.Count());
    for (int i = 0; i < list.Count(); ++i)
        items.append(Cp932ToQString(list[i]));
    ComboBox1->addItems(items);
    ComboBox1->SetEditable(editable);
}

// Does the work of Offer for entries that come from the installed fonts instead of a kept list,
// and asks for name completion, which Offer has no way to pass on.
void TSunpouForm::TextFontComboBoxButtonClick()
{
    TextFontComboBox->SetCombo(ComboBox1);
    ComboBox1->OnCloseUp = [this] { TextFontComboBox->ListCloseUp(); };
    ComboBox1->clear();
    ComboBox1->setEditText(TextFontComboBox->text());
    ComboBox1->addItems(QFontDatabase::families());
    ComboBox1->SetEditable(true, TTypedText::CompletesNames);
}

void TSunpouForm::SizeButtonClick() { Offer(TextWEdit, *lists_[Sizes], true); }

void TSunpouForm::TextDEditButtonClick() { Offer(TextDEdit, *lists_[Spacings], false); }

void TSunpouForm::TextAtrrEditButtonClick() { Offer(TextAtrrEdit, *lists_[Formats1], false); }

void TSunpouForm::TextFontComboBoxChange() { text_->SetFontName(QStringToCp932(TextFontComboBox->text())); }

// Evaluates the text as an expression and always returns a finite number above 0. The change
// handlers call it at each keystroke, so a box emptied for retyping counts as 3 for the moment.
// The isfinite test is needed for infinity, which would pass v > 0.0.
double TSunpouForm::SizeOf(TListEdit_F* box) const
{
    const double v = EvaluateExpression(QStringToCp932(box->text()), kCalcGuard);
    // Nothing above 0 (a text that is no number gives 0) is no size: 3.
    return std::isfinite(v) && v > 0.0 ? v : 3.0;
}

void TSunpouForm::TextWEditChange() { text_->SetCharWidth(SizeOf(TextWEdit)); }

void TSunpouForm::TextHEditChange() { text_->SetCharHeight(SizeOf(TextHEdit)); }

void TSunpouForm::TextDEditChange() { text_->SetSpacing(SizeOf(TextDEdit)); }

// Steps from the sizes text_ holds, not from the texts of the boxes: a width of 3 and a height of
// 5 become 4 and 6. A later edit in a box sets that size from the box again.
void TSunpouForm::SpeedButton1Click()
{
    text_->SetCharWidth(text_->charWidth + 1.0);
    text_->SetCharHeight(text_->charHeight + 1.0);
}

void TSunpouForm::SpeedButton2Click()
{
    text_->SetCharWidth(text_->charWidth - 1.0);
    text_->SetCharHeight(text_->charHeight - 1.0);
}

// The dialog lives on the stack, so its destructor writes the lists back on return. The result of
// RunDialog is not needed, as both buttons save alike.
void RunSunpouForm(QWidget* owner, const AnsiString& iniFileName)
{
    TSunpouForm dialog(owner, iniFileName);
    RunDialog(dialog);
}

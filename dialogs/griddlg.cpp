/*
 * Runs a modal-style grid settings form: two pitches, a division count and an origin, held as
 * number fields beside the boxes that show them. Setters write a field and then its box; pressing
 * OK carries the boxes back into the fields, and Cancel leaves the fields as they were. The shown
 * text is a rounded view of a number, so the four typed boxes are read back only when the user has
 * edited them. That needs the opening texts noted in the constructor and later ones written
 * through ShowText.
 */
#include "dialogs/griddlg.h"

#include "dialogs/listtyping.h"
#include "dialogs/showntext.h"
#include "dialogs/typedlimitedit.h"
#include "platform/encoding.h"
#include "platform/numtext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

QString General(double v) { return Cp932ToQString(FloatToStr(v)); }

// Text that does not parse gives the fallback. OKBtnClick passes the field's present value, so a
// mistyped pitch such as "abc" leaves the old pitch in force.
double ReadNumber(const QString& text, double fallback)
{
    double v = 0.0;
    return TryStrToFloat(QStringToCp932(text), v) ? v : fallback;
}

QComboBox* PitchBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    for (const char* item : {"10", "50", "100", "455", "910", "1000", "1820"})
        box->addItem(QString::fromLatin1(item));
    // Set after the items are in, because the first item added to an empty combo box becomes
    // current and would leave "10" in the edit line.
    box->setEditText(QStringLiteral("1820"));
    TakeTypedTextAsIs(box);
    return box;
}

}  // namespace

TGridDlg::TGridDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("GridDlg");
    setWindowTitle(Q("グリッド設定"));
    ComboBox1 = PitchBox(this, "ComboBox1");
    ComboBox2 = PitchBox(this, "ComboBox2");
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName("ComboBox3");
    for (const char* item : {"1", "2", "3", "4", "5", "10"})
        ComboBox3->addItem(QString::fromLatin1(item));
    ComboBox3->setCurrentIndex(1);
    LabeledEdit3 = new TTypedLimitEdit(QStringLiteral("0"), 4, this);
    LabeledEdit3->setObjectName("LabeledEdit3");
    LabeledEdit4 = new TTypedLimitEdit(QStringLiteral("0"), 4, this);
    LabeledEdit4->setObjectName("LabeledEdit4");
    // The texts it opens with stand for the fields until a setter writes
    // another: a box nobody edited gives back its field.
    for (QComboBox* box : {ComboBox1, ComboBox2})
        NoteShownText(box);
    for (QLineEdit* box : {static_cast<QLineEdit*>(LabeledEdit3), static_cast<QLineEdit*>(LabeledEdit4)})
        NoteShownText(box);
    OKBtn = new QPushButton(Q("OK"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(Q("キャンセル"), this);
    CancelBtn->setObjectName("CancelBtn");
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout;
    const auto row = [this, grid](int at, const char* text, QWidget* box) {
        auto* label = new QLabel(Q(text), this);
        // The buddy lets the label's mnemonic, such as Alt+W for the width, move the focus to its
        // box.
        label->setBuddy(box);
        grid->addWidget(label, at, 0);
        grid->addWidget(box, at, 1);
    };
    row(0, "幅(&W) ", ComboBox1);
    row(1, "高さ(&H) ", ComboBox2);
    row(2, "分割数", ComboBox3);
    row(3, "原点(&X)", LabeledEdit3);
    row(4, "原点(&Y)", LabeledEdit4);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // The size hint counts the whole content only once both layouts are filled, so this stays
    // last.
    setFixedSize(sizeHint());
}

void TGridDlg::SetGridWidth(double value)
{
    // An equal value returns early and leaves the box's text untouched.
    if (value == gridWidth_)
        return;
    gridWidth_ = value;
    ShowText(ComboBox1, General(value));
}

void TGridDlg::SetGridHeight(double value)
{
    if (value == gridHeight_)
        return;
    gridHeight_ = value;
    ShowText(ComboBox2, General(value));
}

void TGridDlg::SetOriginX(double value)
{
    if (value == originX_)
        return;
    originX_ = value;
    ShowText(LabeledEdit3, General(value));
}

void TGridDlg::SetOriginY(double value)
{
    if (value == originY_)
        return;
    originY_ = value;
    ShowText(LabeledEdit4, General(value));
}

void TGridDlg::SetDivisions(int n)
{
    if (n == divisions_)
        return;
    int at = ComboBox3->findText(QString::number(n));
    // A count the list does not offer becomes 5: for 7, findText gives -1, so the field takes 5
    // and the box shows item 4.
    if (at < 0) {
        n = 5;
        at = ComboBox3->findText(QStringLiteral("5"));
    }
    divisions_ = n;
    ComboBox3->setCurrentIndex(at);
}

void TGridDlg::OKBtnClick()
{
    // A box left as the dialog showed it keeps its field whole: a pitch of
    // 3.3000000000000003 shown as "3.3" comes back as it went in.
    if (EditedByUser(ComboBox1))
        gridWidth_ = ReadNumber(ComboBox1->currentText(), gridWidth_);
    if (EditedByUser(ComboBox2))
        gridHeight_ = ReadNumber(ComboBox2->currentText(), gridHeight_);
    if (EditedByUser(LabeledEdit3))
        originX_ = ReadNumber(LabeledEdit3->text(), originX_);
    if (EditedByUser(LabeledEdit4))
        originY_ = ReadNumber(LabeledEdit4->text(), originY_);
    // This box is not editable and whole numbers lose nothing when shown, so it is read without
    // asking whether the user changed it.
    std::int32_t n = 0;
    if (TryStrToInt(QStringToCp932(ComboBox3->currentText()), n))
        divisions_ = n;
    accept();
}

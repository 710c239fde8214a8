#include "dialogs/layerpropertydlg.h"

#include "dialogs/listtyping.h"
#include "dialogs/showntext.h"
#include "geometry/calculator.h"
#include "platform/dialogrunner.h"
#include "platform/encoding.h"
#include "platform/numtext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

double Evaluate(const QString& text)
{
    return EvaluateNumber(QStringToCp932(text), kCalcGuard).value_or(std::numeric_limits<double>::quiet_NaN());
}

}  // namespace

TLayerPropertyDlg::TLayerPropertyDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("LayerPropertyDlg");
    setWindowTitle(Q("レイヤ属性"));
    Edit_Name = new QLineEdit(this);
    Edit_Name->setObjectName("Edit_Name");
    Edit_Scale = new QComboBox(this);
    Edit_Scale->setObjectName("Edit_Scale");
    Edit_Scale->setEditable(true);
    for (const char* item : {"1", "10", "30", "50", "100", "200", "300", "500", "600", "1000"})
        Edit_Scale->addItem(QString::fromLatin1(item));
    Edit_Scale->setEditText(QStringLiteral("1"));
    TakeTypedTextAsIs(Edit_Scale);
    CheckBox_Show = new QCheckBox(Q("表    示"), this);
    CheckBox_Show->setObjectName("CheckBox_Show");
    CheckBox_Edit = new QCheckBox(Q("編    集"), this);
    CheckBox_Edit->setObjectName("CheckBox_Edit");
    CheckBox_Search = new QCheckBox(Q("要素点検索 （非編集でも検索できる）"), this);
    CheckBox_Search->setObjectName("CheckBox_Search");
    OKBtn = new QPushButton(Q("OK"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(Q("キャンセル"), this);
    CancelBtn->setObjectName("CancelBtn");
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(CheckBox_Show, &QCheckBox::toggled, this, [this] { CheckBox_ShowClick(); });
    connect(CheckBox_Edit, &QCheckBox::toggled, this, [this] { CheckBox_EditClick(); });

    auto* grid = new QGridLayout;
    auto* nameLabel = new QLabel(Q("名前 (&N)      "), this);
    nameLabel->setBuddy(Edit_Name);
    auto* scaleLabel = new QLabel(Q("縮尺(&S) 1 / "), this);
    scaleLabel->setBuddy(Edit_Scale);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(Edit_Name, 0, 1);
    grid->addWidget(scaleLabel, 1, 0);
    grid->addWidget(Edit_Scale, 1, 1);
    grid->addWidget(CheckBox_Show, 2, 1);
    grid->addWidget(CheckBox_Edit, 3, 1);
    grid->addWidget(CheckBox_Search, 4, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setFixedSize(QSize(335, 173).expandedTo(sizeHint()));
}

void TLayerPropertyDlg::CheckBox_ShowClick()
{
    if (CheckBox_Show->isChecked()) {
        CheckBox_Edit->setEnabled(true);
        CheckBox_Search->setEnabled(true);
        // An editable layer is searched whatever its search switch says.
        CheckBox_EditClick();
        return;
    }
    CheckBox_Edit->setChecked(false);
    CheckBox_Search->setChecked(false);
    CheckBox_Edit->setEnabled(false);
    CheckBox_Search->setEnabled(false);
}

void TLayerPropertyDlg::CheckBox_EditClick()
{
    if (!CheckBox_Show->isChecked())
        return;
    if (CheckBox_Edit->isChecked()) {
        CheckBox_Search->setChecked(true);
        CheckBox_Search->setEnabled(false);
    } else {
        CheckBox_Search->setEnabled(true);
    }
}

void TLayerPropertyDlg::Fill(const TLayerPropertyValues& values)
{
    filled_ = values;
    ShowText(Edit_Name, Cp932ToQString(values.name));
    ShowText(Edit_Scale, Cp932ToQString(FloatToStr(values.scale)));
    // A dialog shown again opens as a new one would: on the name, every
    // switch free until the rules below say otherwise.
    Edit_Name->setFocus();
    CheckBox_Show->setEnabled(true);
    if (values.writeLayer) {
        CheckBox_Show->setChecked(true);
        CheckBox_Edit->setChecked(true);
        CheckBox_Search->setChecked(true);
        for (QCheckBox* box : {CheckBox_Show, CheckBox_Edit, CheckBox_Search})
            box->setEnabled(false);
        switchesShown_ = Switches();
        return;
    }
    // Each switch set anew runs its rule, whatever it showed before.
    CheckBox_Show->setChecked(values.show);
    CheckBox_ShowClick();
    CheckBox_Edit->setChecked(values.show && values.edit);
    CheckBox_EditClick();
    CheckBox_Search->setChecked(values.show && (values.search || values.edit));
    switchesShown_ = Switches();
}

std::array<bool, 3> TLayerPropertyDlg::Switches() const
{
    return {CheckBox_Show->isChecked(), CheckBox_Edit->isChecked(), CheckBox_Search->isChecked()};
}

TLayerPropertyValues TLayerPropertyDlg::Values() const
{
    TLayerPropertyValues v = filled_;
    if (EditedByUser(Edit_Name))
        v.name = QStringToCp932(Edit_Name->text());
    if (EditedByUser(Edit_Scale))
        v.scale = Evaluate(Edit_Scale->currentText());
    // Switches left as shown keep the layer's own, also where the rules
    // of the boxes show them otherwise (a hidden layer that a file left
    // editable, an editable one it left unsearched).
    if (Switches() == switchesShown_)
        return v;
    v.show = CheckBox_Show->isChecked();
    v.edit = v.show && CheckBox_Edit->isChecked();
    v.search = v.show && CheckBox_Search->isChecked();
    return v;
}

bool EditLayerPropertyValues(TLayerPropertyDlg& dialog, TLayerPropertyValues& values)
{
    dialog.Fill(values);
    if (RunDialog(dialog) != QDialog::Accepted)
        return false;
    values = dialog.Values();
    return true;
}

bool EditLayerPropertyValues(QWidget* parent, TLayerPropertyValues& values)
{
    TLayerPropertyDlg dialog(parent);
    return EditLayerPropertyValues(dialog, values);
}

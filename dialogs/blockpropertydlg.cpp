/*
 * Shows a block insert's name, width, height and angle in edit boxes and turns the texts back into
 * numbers. shown_ keeps the values as passed in; Read either returns one of them exactly or
 * evaluates the text of its box. accept closes the dialog only when Read succeeds for width,
 * height and angle, and Values then reads the same texts again.
 */
#include "dialogs/blockpropertydlg.h"

#include "geometry/calculator.h"
#include "platform/encoding.h"
#include "platform/numtext.h"
#include "platform/prompter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

QString ShownValue(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    return Cp932ToQString(FormatFloat("0.#####", value));
}

TBlockPropertyDlg::TBlockPropertyDlg(QWidget* parent, const TBlockPropertyValues& shown)
    : QDialog(parent, Qt::Tool), shown_(shown)
{
    setObjectName("BlockPropertyDlg");
    setWindowTitle(Q("ブロック図形のプロパティ"));
    auto* grid = new QGridLayout;
    // The label goes into the given row and its edit into the row below, so rows 0 and 2 stack two
    // pairs in a column. The buddy link lets the caption's & key move the focus to the edit.
    const auto labelled = [this, grid](const char* name, const char* caption, const QString& text, int row,
                                       int column) {
        auto* edit = new QLineEdit(text, this);
        edit->setObjectName(name);
        auto* label = new QLabel(Q(caption), this);
        label->setBuddy(edit);
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row + 1, column);
        return edit;
    };
    // Shown to five decimals: a scale or a turn leaves rounding in the
    // last digits that nobody typed. A box left as shown gives back the
    // exact value (see Read), so OK without edits changes nothing.
    LabeledEditName = labelled("LabeledEditName", "名前(&N)", Cp932ToQString(shown.name), 0, 0);
    LabeledEditWidth = labelled("LabeledEditWidth", "幅 (&W)", ShownValue(shown.width), 0, 1);
    LabeledEditHeight = labelled("LabeledEditHeight", "高さ(&H)", ShownValue(shown.height), 2, 1);
    LabeledEditAngle = labelled("LabeledEditAngle", "角度(&A)", ShownValue(shown.angle), 2, 0);
    LabeledEditName->setReadOnly(true);
    {
        QPalette p = LabeledEditName->palette();
        // Gives the read-only name the button colour as its ground, to set it apart from the boxes
        // that can be typed in.
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        LabeledEditName->setPalette(p);
    }
    Button1 = new QPushButton(Q("OK"), this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    Button2 = new QPushButton(Q("キャンセル"), this);
    Button2->setObjectName("Button2");
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    resize(413, 114);
}

std::optional<double> TBlockPropertyDlg::Read(TBox which) const
{
    const QLineEdit* box = which == TBox::Width    ? LabeledEditWidth
                           : which == TBox::Height ? LabeledEditHeight
                                                   : LabeledEditAngle;
    const double shown = which == TBox::Width ? shown_.width : which == TBox::Height ? shown_.height : shown_.angle;
    // Compares texts, not numbers: 29.999999999999996 is shown as "30", and while the box reads
    // "30" the exact value comes back. Typing "30" anew counts as unedited too.
    if (box->text() == ShownValue(shown))
        return shown;
    const std::optional<double> value = EvaluateNumber(QStringToCp932(box->text()), kCalcGuard);
    // A text that does not evaluate stops here; the range is tested next. A width of 0 or -5 is
    // refused, while an angle of -30 passes, as only its magnitude is limited.
    if (!value)
        return std::nullopt;
    // A size of no extent folds the insert.
    if (which == TBox::Angle ? std::fabs(*value) >= kLargestTypedValue
                             : !(*value > 0.0 && *value < kLargestTypedValue))
        return std::nullopt;
    return value;
}

void TBlockPropertyDlg::accept()
{
    const struct {
        TBox which;
        QLineEdit* box;
        const char8_t* message;
    } boxes[] = {{TBox::Width, LabeledEditWidth, u8"幅が不正です"},
                 {TBox::Height, LabeledEditHeight, u8"高さが不正です"},
                 {TBox::Angle, LabeledEditAngle, u8"角度が不正です"}};
    // Table order is checking order: with width and angle both wrong, only the width is reported.
    for (const auto& b : boxes) {
        // Tests whether a value is present, not the value itself, so an angle of 0 passes.
        if (Read(b.which))
            continue;
        ShowMessage(Sjis(b.message));
        b.box->setFocus();
        return;
    }
    QDialog::accept();
}

TBlockPropertyValues TBlockPropertyDlg::Values() const
{
    // Starting from shown_ carries over what Read does not supply, such as the name.
    TBlockPropertyValues v = shown_;
    // The fallback matters only when a box holds an unusable text, as it may before accept has
    // succeeded.
    v.width = Read(TBox::Width).value_or(shown_.width);
    v.height = Read(TBox::Height).value_or(shown_.height);
    v.angle = Read(TBox::Angle).value_or(shown_.angle);
    return v;
}

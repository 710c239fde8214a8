#include "dialogs/blockpropertydlg.h"

#include "geometry/calculator.h"
#include "platform/encoding.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

QString ShortestDecimal(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
    if (error != std::errc())
        return QStringLiteral("0");
    return QString::fromLatin1(buffer, int(end - buffer));
}

TBlockPropertyDlg::TBlockPropertyDlg(QWidget* parent, const TBlockPropertyValues& shown)
    : QDialog(parent, Qt::Tool), shown_(shown)
{
    setObjectName("BlockPropertyDlg");
    setWindowTitle(Q("ブロック図形のプロパティ"));
    auto* grid = new QGridLayout;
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
    // Shown exactly: a size cut to whole numbers would resize the block
    // on an OK without edits.
    LabeledEditName = labelled("LabeledEditName", "名前(&N)", Cp932ToQString(shown.name), 0, 0);
    LabeledEditWidth = labelled("LabeledEditWidth", "幅 (&W)", ShortestDecimal(shown.width), 0, 1);
    LabeledEditHeight = labelled("LabeledEditHeight", "高さ(&H)", ShortestDecimal(shown.height), 2, 1);
    LabeledEditAngle = labelled("LabeledEditAngle", "角度(&A)", ShortestDecimal(shown.angle), 2, 0);
    LabeledEditName->setReadOnly(true);
    {
        QPalette p = LabeledEditName->palette();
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

double TBlockPropertyDlg::Read(const QLineEdit* box, double shown) const
{
    if (box->text() == ShortestDecimal(shown))
        return shown;
    const double value = EvaluateExpression(QStringToCp932(box->text()), kCalcGuard);
    return std::isfinite(value) ? value : 0.0;
}

TBlockPropertyValues TBlockPropertyDlg::Values() const
{
    TBlockPropertyValues v = shown_;
    v.width = Read(LabeledEditWidth, shown_.width);
    v.height = Read(LabeledEditHeight, shown_.height);
    v.angle = Read(LabeledEditAngle, shown_.angle);
    return v;
}

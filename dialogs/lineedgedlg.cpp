#include "dialogs/lineedgedlg.h"
#include "geometry/calculator.h"
#include "platform/encoding.h"
#include "platform/numtext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr const char* kKinds[TPopupLineEdgeStyleDlg::kKindCount] = {
    "なし", "<-", "->", "<|-", "-|>", "○", "●", "◎", "■", "□", "▲", "×",
};

QString NumberText(double value) { return Cp932ToQString(FloatToStr(value)); }

double Evaluate(const QString& text) { return EvaluateExpression(QStringToCp932(text), kCalcGuard); }

}  // namespace

const char* TPopupLineEdgeStyleDlg::KindText(int kind)
{
    return kind >= 0 && kind < kKindCount ? kKinds[kind] : "";
}

TPopupLineEdgeStyleDlg::TPopupLineEdgeStyleDlg(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("PopupLineEdgeStyleDlg"));
    setWindowTitle(QStringLiteral("線分端部の設定"));
    auto* grid = new QGridLayout;
    const auto makeEnd = [&](End& end, int row, const char* kindCaption, const char* angleCaption,
                             const char* sizeCaption, const char* suffix) {
        end.kinds = new QComboBox(this);
        end.kinds->setObjectName(QStringLiteral("PenEdgeComboBox") + QString::fromLatin1(suffix));
        for (const char* kind : kKinds)
            end.kinds->addItem(QString::fromUtf8(kind));
        // All twelve show without scrolling.
        end.kinds->setMaxVisibleItems(kKindCount);
        end.angle = new QLineEdit(QStringLiteral("0"), this);
        end.angle->setObjectName(QStringLiteral("PenEdgeAngleEdit") + QString::fromLatin1(suffix));
        end.size = new QLineEdit(QStringLiteral("2"), this);
        end.size->setObjectName(QStringLiteral("PenEdgeSizeEdit") + QString::fromLatin1(suffix));
        const std::pair<const char*, QWidget*> captions[] = {
            {kindCaption, end.kinds}, {angleCaption, end.angle}, {sizeCaption, end.size}};
        int column = 0;
        for (const auto& [caption, control] : captions) {
            auto* label = new QLabel(QString::fromUtf8(caption), this);
            label->setBuddy(control);
            grid->addWidget(label, row, column++);
            grid->addWidget(control, row, column++);
        }
        connect(end.kinds, &QComboBox::currentIndexChanged, this, [this, &end](int kind) {
            if (!filling_)
                KindSelected(end, kind);
        });
        connect(end.angle, &QLineEdit::textChanged, this, [this, &end](const QString& text) {
            if (!filling_)
                end.record.Angle = Evaluate(text);
        });
        connect(end.size, &QLineEdit::textChanged, this, [this, &end](const QString& text) {
            if (!filling_)
                end.record.Size = Evaluate(text);
        });
    };
    makeEnd(start_, 0, "始点(&1)", "角度(&A)", "サイズ(&L)", "1");
    makeEnd(end_, 1, "終点(&2)", "角度(&B)", "サイズ(&M)", "2");
    PenEdgeComboBox1 = start_.kinds;
    PenEdgeAngleEdit1 = start_.angle;
    PenEdgeSizeEdit1 = start_.size;
    PenEdgeComboBox2 = end_.kinds;
    PenEdgeAngleEdit2 = end_.angle;
    PenEdgeSizeEdit2 = end_.size;

    Button3 = new QPushButton(QStringLiteral("始点・終点共に端部を指定しない"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setAutoDefault(false);
    connect(Button3, &QPushButton::clicked, this, [this] { ClearBothKinds(); });
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setObjectName(QStringLiteral("OkButton"));
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    CancelButton = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setAutoDefault(false);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button3);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void TPopupLineEdgeStyleDlg::Show(End& end, const LineEndStyle& from)
{
    end.record.X = from.X;
    end.record.Y = from.Y;
    end.record.Kind = from.Kind;
    end.record.Angle = from.Angle;
    end.record.Size = from.Size;
    filling_ = true;
    end.kinds->setCurrentIndex(from.Kind >= 0 && from.Kind < kKindCount ? from.Kind : -1);
    end.angle->setText(NumberText(from.Angle));
    end.size->setText(NumberText(from.Size));
    filling_ = false;
}

void TPopupLineEdgeStyleDlg::SetStartEdge(const LineEndStyle* edge)
{
    if (edge != nullptr)
        Show(start_, *edge);
}

void TPopupLineEdgeStyleDlg::SetEndEdge(const LineEndStyle* edge)
{
    if (edge != nullptr)
        Show(end_, *edge);
}

namespace {

void CopyOut(const LineEndStyle& from, LineEndStyle* to)
{
    if (to == nullptr)
        return;
    to->X = from.X;
    to->Y = from.Y;
    to->Kind = from.Kind;
    to->Angle = from.Angle;
    to->Size = from.Size;
}

}  // namespace

void TPopupLineEdgeStyleDlg::GetStartEdge(LineEndStyle* edge) const { CopyOut(start_.record, edge); }

void TPopupLineEdgeStyleDlg::GetEndEdge(LineEndStyle* edge) const { CopyOut(end_.record, edge); }

void TPopupLineEdgeStyleDlg::KindSelected(End& end, int kind)
{
    if (kind < 0 || kind == end.record.Kind)
        return;
    end.record.Kind = kind;
    // Arrow heads open by 15 degrees, marks stand straight; both are 2 big.
    end.record.Angle = kind >= 1 && kind <= 4 ? 15.0 : 0.0;
    end.record.Size = kind == 0 ? 0.0 : 2.0;
    filling_ = true;
    end.angle->setText(NumberText(end.record.Angle));
    end.size->setText(NumberText(end.record.Size));
    filling_ = false;
}

void TPopupLineEdgeStyleDlg::ClearBothKinds()
{
    start_.record.Kind = 0;
    end_.record.Kind = 0;
    filling_ = true;
    start_.kinds->setCurrentIndex(0);
    end_.kinds->setCurrentIndex(0);
    filling_ = false;
}

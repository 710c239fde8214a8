#include "dialogs/optionframe.h"

#include "dialogs/listedit.h"
#include "geometry/calculator.h"
#include "platform/encoding.h"
#include "platform/numtext.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kBoxWidth = 60;
constexpr int kBoxHeight = 21;
constexpr int kGap = 2;
constexpr int kStripWidth = 443;
const char* const kReturnCaptionReset = ">>     ";

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

TCaptionLabel::TCaptionLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void TCaptionLabel::enterEvent(QEnterEvent* event)
{
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, p.color(QPalette::Highlight));
    setPalette(p);
    QLabel::enterEvent(event);
}

void TCaptionLabel::leaveEvent(QEvent* event)
{
    QFont f = font();
    f.setUnderline(false);
    setFont(f);
    setPalette(QPalette());
    QLabel::leaveEvent(event);
}

void TCaptionLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (OnRelease)
        OnRelease(event->button());
}

TOptionFrame::TOptionFrame(QWidget* parent, TOptionValues& values, TOptionFrameHost host, AnsiString iniFileName)
    : QFrame(parent), values_(values), host_(std::move(host)), iniFileName_(std::move(iniFileName))
{
    setObjectName("OptionFrame");
    resize(443, 530);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->setAlignment(Qt::AlignTop);

    Lists.InitValueLists(iniFileName_);

    ComboBox1 = new TDropDownList(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setMaxVisibleItems(15);
    ComboBox1->setVisible(false);
    comboAlive_ = ComboBox1;

    EditPanel = AddStrip("EditPanel", "座標", kStripHeight, false);
    ZukeiPanel = AddStrip("ZukeiPanel", "図形", kStripHeight, false);
    GraphEditPanel = AddStrip("GraphEditPanel", "グラフ", kStripHeight, false);
    LinePanel1 = AddStrip("LinePanel1", "線分", kStripHeight, false);
    LinePanel2 = AddStrip("LinePanel2", "ｵﾌｾｯﾄ", kStripHeight, false);
    LinePanel3 = AddStrip("LinePanel3", "中心線", kStripHeight, false);
    TrimPanel = AddStrip("TrimPanel", "Ｖトリム", kStripHeight, false);
    LineEditPanel = AddStrip("LineEditPanel", "線編集", kStripHeight, false);
    CirclePanel = AddStrip("CirclePanel", "円弧", kStripHeight, false);
    TextPanel = AddStrip("TextPanel", "文字", 2 * kStripHeight, true);
    TextEditPanel = AddStrip("TextEditPanel", "文字", 2 * kStripHeight, false);
    SunpouPanel = AddStrip("SunpouPanel", "寸法", kStripHeight, false);
    PolygonPanel = AddStrip("PolygonPanel", "ポリ属性", kStripHeight, false);
    PolygonLinePanel = AddStrip("PolygonLinePanel", "ポリ線", kStripHeight, false);
    PolyOffsetPanel = AddStrip("PolyOffsetPanel", "ポリゴン", kStripHeight, false);
    BoxPanel = AddStrip("BoxPanel", "矩形", kStripHeight, false);
    PrintPanel = AddStrip("PrintPanel", "印刷", kStripHeight, false);
    // Designed at the top, the coordinate strip counts as current until
    // another strip is brought up.
    current_ = EditPanel;

    TOptionValueLists& l = Lists;
    AddBox(EditPanel, "EditAngleBox", &l.listEditRotate);
    AddBox(EditPanel, "EditScaleXBox", &l.listEditScaleX);
    AddBox(EditPanel, "EditScaleYBox", &l.listEditScaleY);
    AddBox(EditPanel, "EditDxEdit", &l.listEditDx);
    AddBox(EditPanel, "EditDyEdit", &l.listEditDy);
    ToMojiButton = AddButton(EditPanel, "ToMojiButton", Q(">> 文字"), 56);

    AddBox(ZukeiPanel, "ZukeiAngleBox", &l.listEditRotate);
    AddBox(ZukeiPanel, "ZukeiScaleXBox", &l.listEditScaleX);
    AddBox(ZukeiPanel, "ZukeiScaleYBox", &l.listEditScaleY);

    AddBox(LinePanel1, "LineAngleComboBox", &l.listEditRotate);
    AddBox(LinePanel1, "LineLengthComboBox", &l.listEditDx);
    AddBox(LinePanel1, "LineWidthComboBox", &l.listBoxWidth);
    AddBox(LinePanel2, "LineOffsetComboBox", &l.listBoxWidth);
    ToPolygonAttr2Button = AddButton(LinePanel2, "ToPolygonAttr2Button", ">>", 24);
    AddBox(LinePanel3, "LineCenterLineComboBox", &l.listEditDx);
    AddBox(TrimPanel, "LineTrimComboBox", &l.listEditDx);
    AddBox(CirclePanel, "ArcRComboBox", &l.listBoxWidth);

    AddBox(TextPanel, "TextAngleComboBox", &l.listEditRotate);
    AddBox(TextPanel, "TextWEdit", &l.listFontW);
    AddBox(TextPanel, "TextHEdit", &l.listFontW);
    AddBox(TextPanel, "TextDEdit", &l.listFontD);
    AddBox(TextPanel, "TextREdit", &l.listFontW);
    AddBox(TextEditPanel, "TextEditAngleComboBox", &l.listEditRotate);
    AddBox(TextEditPanel, "TextEditWEdit", &l.listFontW);
    AddBox(TextEditPanel, "TextEditHEdit", &l.listFontW);
    AddBox(TextEditPanel, "TextEditDEdit", &l.listFontD);
    ToEditButton = AddButton(TextEditPanel, "ToEditButton", Q(">> 座標"), 56);

    AddBox(SunpouPanel, "SunpouTextAttrComboBox", &l.listTextForm1, ListKind::Text);

    AddBox(PolygonPanel, "TexAngleComboBox", &l.listEditRotate);
    AddBox(PolygonPanel, "TexWidthComboBox", &l.listTexWidth);
    AddBox(PolygonPanel, "TexHeightComboBox", &l.listTexWidth);
    ToReturnButton = AddButton(PolygonPanel, "ToReturnButton", ">>", 72);
    ToReturnButton->setEnabled(false);

    AddBox(PolygonLinePanel, "PolygonAngleComboBox", &l.listEditRotate);
    AddBox(PolygonLinePanel, "TexLineEdit", &l.listEditDx);
    ToPolygonAttr3Button = AddButton(PolygonLinePanel, "ToPolygonAttr3Button", ">>", 24);
    AddBox(PolyOffsetPanel, "TexOffsetEdit", &l.listBoxWidth);
    ToPolygonAttr4Button = AddButton(PolyOffsetPanel, "ToPolygonAttr4Button", ">>", 24);

    AddBox(BoxPanel, "BoxAngleComboBox", &l.listEditRotate);
    AddBox(BoxPanel, "BoxWidthComboBox", &l.listBoxWidth);
    AddBox(BoxPanel, "BoxHeightComboBox", &l.listBoxWidth);
    AddBox(BoxPanel, "BoxEdgeRComboBox", &l.listBoxEdgeR);
    AddBox(BoxPanel, "BoxPositionComboBox", &l.BoxPositionList, ListKind::PickOnly);
    AddBox(BoxPanel, "BoxPointCountComboBox", &l.BoxPointCountList)->setVisible(false);
    ToPolygonAttrButton = AddButton(BoxPanel, "ToPolygonAttrButton", ">>", 24);

    AddBox(PrintPanel, "Memo_Print_Zoom", &l.PrintZoomList);

    for (QPushButton* b : {ToPolygonAttrButton, ToPolygonAttr2Button, ToPolygonAttr3Button, ToPolygonAttr4Button}) {
        b->setToolTip(Q(">> ﾎﾟﾘｺﾞﾝ属性"));
        connect(b, &QPushButton::clicked, this, [this, b] { ToPolygonAttrButtonClick(b); });
    }
    connect(ToMojiButton, &QPushButton::clicked, this, [this] { ToMojiButtonClick(); });
    connect(ToEditButton, &QPushButton::clicked, this, [this] { ToEditButtonClick(); });
    connect(ToReturnButton, &QPushButton::clicked, this, [this] { ToReturnButtonClick(); });

    TGraphBtnHost graph = host_.graph;
    graph.restoreCanvasInput = [this] { Notify(); };
    GraphButtons = std::make_unique<TGraphBtnList>(GraphEditPanel, graph);
    GraphButtons->leftOffset = kTitleWidth + 2 * kGap;
}

TOptionFrame::~TOptionFrame()
{
    Lists.SaveValueLists(iniFileName_);
    // The boxes go with their strips; the list must not call into them. The
    // text strip may live on in the text-input dialog: its boxes must not
    // call into the bar.
    if (comboAlive_) {
        ComboBox1->OnClick = nullptr;
        ComboBox1->OnCloseUp = nullptr;
    }
    for (TListEdit_F* box : boxes_) {
        disconnect(box, nullptr, this, nullptr);
        box->OnButtonClick = nullptr;
    }
}

QFrame* TOptionFrame::AddStrip(const char* name, const char* title, int height, bool visible)
{
    auto* strip = new QFrame(this);
    strip->setObjectName(name);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setFixedHeight(height);
    strip->setVisible(visible);
    auto* label = new QLabel(Q(title), strip);
    label->setObjectName(QString(name) + "Title");
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Dark));
    p.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(p);
    label->setGeometry(0, 0, kTitleWidth, kStripHeight);
    layout_->addWidget(strip);
    strips_.push_back(strip);
    titles_[strip] = label;
    nextLeft_[strip] = kTitleWidth + kGap;
    return strip;
}

QLabel* TOptionFrame::Title(QFrame* strip) const
{
    const auto it = titles_.find(strip);
    return it == titles_.end() ? nullptr : it->second;
}

void TOptionFrame::Place(QFrame* strip, QWidget* control, int width)
{
    int& left = nextLeft_[strip];
    int top = (kStripHeight - kBoxHeight) / 2;
    // A two-row strip continues on its second row.
    if (strip->maximumHeight() > kStripHeight && left + width > kStripWidth) {
        left = kTitleWidth + kGap;
        top += kStripHeight;
    }
    control->setGeometry(left, top, width, kBoxHeight);
    left += width + kGap;
}

TListEdit_F* TOptionFrame::AddBox(QFrame* strip, const char* name, TStringList* list, ListKind kind)
{
    auto* box = new TListEdit_F(strip);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    Place(strip, box, kBoxWidth);
    boxes_.push_back(box);
    Binding& b = bindings_[box];
    b.list = list;
    b.kind = kind;
    box->OnButtonClick = [this, box] { DropDown(box); };
    connect(box, &QLineEdit::textChanged, this, [this, box] { BoxChanged(box); });
    // A strip housed in another window may go before the bar.
    connect(box, &QObject::destroyed, this, [this, box] {
        std::erase(boxes_, box);
        bindings_.erase(box);
    });
    if (strip != EditPanel)
        InstallReturnKey(box);
    return box;
}

QPushButton* TOptionFrame::AddButton(QFrame* strip, const char* name, const QString& caption, int width)
{
    auto* button = new QPushButton(caption, strip);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    Place(strip, button, width);
    return button;
}

TListEdit_F* TOptionFrame::Box(const std::string& name) const
{
    for (TListEdit_F* box : boxes_)
        if (box->objectName().toStdString() == name)
            return box;
    return nullptr;
}

void TOptionFrame::Notify()
{
    if (host_.restoreCanvasInput)
        host_.restoreCanvasInput();
}

void TOptionFrame::ResetPanels()
{
    for (QFrame* strip : strips_)
        strip->setEnabled(true);
    ToReturnButton->setText(kReturnCaptionReset);
    ToReturnButton->setEnabled(false);
}

void TOptionFrame::ShowStrip(QFrame* strip)
{
    ResetPanels();
    // The text strip may be housed elsewhere (the text-input dialog).
    if (strip->parentWidget() == this) {
        layout_->removeWidget(strip);
        layout_->insertWidget(0, strip);
    }
    strip->setVisible(true);
    current_ = strip;
}

void TOptionFrame::BindNumberBox(TListEdit_F* box, double* field, TValueCheck check)
{
    Binding& b = bindings_[box];
    b.number = field;
    b.text = nullptr;
    b.check = std::move(check);
}

void TOptionFrame::BindTextBox(TListEdit_F* box, AnsiString* field)
{
    Binding& b = bindings_[box];
    b.kind = ListKind::Text;
    b.text = field;
    b.number = nullptr;
}

double TOptionFrame::BoxValue(const TListEdit_F* box) const
{
    const auto it = bindings_.find(box);
    if (it == bindings_.end())
        return 0;
    return it->second.number ? *it->second.number : it->second.own;
}

void TOptionFrame::BoxChanged(TListEdit_F* box)
{
    Binding& b = bindings_[box];
    if (b.kind == ListKind::Text) {
        if (b.text)
            *b.text = QStringToCp932(box->text());
    } else {
        double value = EvaluateExpression(QStringToCp932(box->text()), kCalcGuard);
        if (b.check)
            value = b.check(value);
        (b.number ? *b.number : b.own) = value;
    }
    Notify();
}

void TOptionFrame::SetBoxValue(TListEdit_F* box, double value, bool threeDecimals)
{
    Binding& b = bindings_[box];
    if (b.check)
        value = b.check(value);
    (b.number ? *b.number : b.own) = value;
    AnsiString text;
    if (threeDecimals) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.3f", value);
        text = buffer;
    } else {
        text = FloatToStr(value);
    }
    box->setText(Cp932ToQString(text));
}

void TOptionFrame::DropDown(TListEdit_F* box)
{
    Notify();
    box->SetCombo(ComboBox1);
    const Binding& b = bindings_[box];
    ComboBox1->clear();
    if (b.list)
        for (int i = 0; i < b.list->Count(); ++i)
            ComboBox1->addItem(Cp932ToQString((*b.list)[i]));
    ComboBox1->setEditable(b.kind != ListKind::PickOnly);
}

TCaptionLabel* TOptionFrame::AddCaptionLabel(QFrame* strip, const QString& text, const QString& hint,
                                            std::function<void(Qt::MouseButton)> onRelease)
{
    auto* label = new TCaptionLabel(text, strip);
    label->setToolTip(hint);
    Place(strip, label, label->sizeHint().width());
    label->OnRelease = [this, onRelease = std::move(onRelease)](Qt::MouseButton button) {
        if (onRelease)
            onRelease(button);
        Notify();
    };
    return label;
}

void TOptionFrame::InstallReturnKey(QWidget* edit) { edit->installEventFilter(this); }

bool TOptionFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ReturnCancelKeyPress();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TOptionFrame::ReturnCancelKeyPress()
{
    if (IsCurrent(EditPanel)) {
        if (host_.applyTransformToSelection)
            host_.applyTransformToSelection();
    } else if (IsCurrent(PrintPanel)) {
        if (host_.updatePrintFrame)
            host_.updatePrintFrame();
    }
}

void TOptionFrame::ToMojiButtonClick()
{
    if (IsCurrent(EditPanel))
        ShowStrip(TextEditPanel);
}

void TOptionFrame::ToEditButtonClick()
{
    if (IsCurrent(TextEditPanel))
        ShowStrip(EditPanel);
}

void TOptionFrame::ToPolygonAttrButtonClick(QAbstractButton* button)
{
    AttrReturnButton = button;
    ToReturnButton->setEnabled(true);
    QFrame* strip = qobject_cast<QFrame*>(button->parentWidget());
    if (!IsCurrent(strip))
        return;
    ShowStrip(PolygonPanel);
    ToReturnButton->setEnabled(true);
    const char* caption = ">> ポリゴン";
    if (button == ToPolygonAttrButton)
        caption = ">> 矩形";
    else if (button == ToPolygonAttr2Button)
        caption = ">> ｵﾌｾｯﾄ";
    else if (button == ToPolygonAttr3Button)
        caption = ">> ポリ線";
    ToReturnButton->setText(Q(caption));
}

void TOptionFrame::ToReturnButtonClick()
{
    if (!IsCurrent(PolygonPanel) || !AttrReturnButton)
        return;
    if (auto* strip = qobject_cast<QFrame*>(AttrReturnButton->parentWidget()))
        ShowStrip(strip);
}

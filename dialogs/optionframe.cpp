/*
 * Builds the bar of option strips and keeps the box texts, the fields of the shared TOptionValues
 * and the host's tool in step. A typed change goes through BoxChanged, which evaluates the text,
 * applies the box's check, writes the bound field, returns canvas input to the host and runs the
 * box's follow-up. SetBoxValue goes the other way, and its new text then runs that same path;
 * WriteQuietly bypasses it. The strips share one layout, and current_ is the strip brought up
 * last, on which Enter, Tab and the attribute buttons act. Construction order matters: lists, then
 * strips, then their controls, then the connections and event filters.
 */
#include "dialogs/optionframe.h"

#include "dialogs/listedit.h"
#include "editor/optionchecks.h"
#include "geometry/calculator.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/numtext.h"
#include "platform/prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QChildEvent>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QSignalBlocker>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr int kBoxWidth = 60;
constexpr int kBoxHeight = 21;
// The longest number a box must show whole: five digits with sign and the
// three decimals of the coordinate strip's values and of measured lengths.
const char* const kLongestNumber = "-99999.999";
constexpr int kGap = 2;
const char* const kReturnCaptionReset = ">>     ";

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

TCaptionLabel::TCaptionLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

// Underline and highlight colour mark the caption as clickable while the pointer is over it.
// leaveEvent has to undo both.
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
    // An empty palette drops the label's own colours, so it inherits its parent's again, also when
    // those changed while the pointer was on it.
    setPalette(QPalette());
    QLabel::leaveEvent(event);
}

// Passes on whichever button was released; the handler decides which buttons it answers to.
void TCaptionLabel::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    if (OnRelease)
        OnRelease(event->button());
}

TOptionFrame::TOptionFrame(QWidget* parent, TOptionValues& values, TOptionFrameHost* host, AnsiString iniFileName)
    : QFrame(parent), values_(values), host_(host), iniFileName_(std::move(iniFileName))
{
    setObjectName("OptionFrame");
    resize(443, 530);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    layout_->setAlignment(Qt::AlignTop);

    // Loaded before the boxes are built. The boxes keep pointers into Lists, so these list objects
    // have to stay where they are for as long as the boxes live.
    Lists.InitValueLists(iniFileName_);

    // The one drop-down list of the bar. DropDown attaches it to the box whose button was pressed
    // and fills it afresh each time.
    ComboBox1 = new TDropDownList(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setMaxVisibleItems(15);
    ComboBox1->setVisible(false);
    comboAlive_ = ComboBox1;

    // The strips enter the layout in this order, and the Build methods below need them as parents.
    // The two text strips are two rows high.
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

    BuildCoordinateStrips();
    BuildLineStrips();

    BuildTextStrips();
    BuildPolygonStrips();
    BuildPrintStrip();

    // These buttons are made while the line, polygon and box strips are built, so they can be
    // connected only after the Build calls. The button itself is passed on, as its parent tells
    // which strip to return to.
    for (QPushButton* b : {ToPolygonAttrButton, ToPolygonAttr2Button, ToPolygonAttr3Button, ToPolygonAttr4Button}) {
        b->setToolTip(Q(">> ﾎﾟﾘｺﾞﾝ属性"));
        connect(b, &QPushButton::clicked, this, [this, b] { ToPolygonAttrButtonClick(b); });
    }
    connect(ToMojiButton, &QPushButton::clicked, this, [this] { ToMojiButtonClick(); });
    connect(ToEditButton, &QPushButton::clicked, this, [this] { ToEditButtonClick(); });
    connect(ToReturnButton, &QPushButton::clicked, this, [this] { ToReturnButtonClick(); });

    // The buttons follow the direction controls after the title.
    GraphButtons = std::make_unique<TGraphBtnList>(GraphEditPanel, static_cast<TGraphBtnHost&>(*this));
    GraphButtons->leftOffset = nextLeft_[GraphEditPanel] + kGap;

    // Tab in any control that takes the keyboard stays on the current strip.
    for (QFrame* strip : strips_)
        for (QWidget* control : strip->findChildren<QWidget*>())
            if (control->focusPolicy() != Qt::NoFocus)
                control->installEventFilter(this);
}

TOptionFrame::~TOptionFrame()
{
    // Keeps entries added during the session, such as the angles EditAngleBoxExit inserts.
    Lists.SaveValueLists(iniFileName_);
    // The boxes go with their strips; the list must not call into them. The
    // text strip may live on in the text-input dialog: its boxes must not
    // call into the bar.
    if (comboAlive_) {
        ComboBox1->OnClick = nullptr;
        ComboBox1->OnCloseUp = nullptr;
    }
    for (TListEdit_F* box : boxes_) {
        // Child widgets are destroyed after the members of this class. Without the disconnect, a
        // box's destroyed signal would reach the handler that erases from boxes_ and bindings_
        // when both are already gone.
        disconnect(box, nullptr, this, nullptr);
        box->OnButtonClick = nullptr;
    }
}

// Makes a strip with its title and registers it in strips_, titles_ and nextLeft_. Place, Title
// and the Tab handling rely on those entries.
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
    // The title covers the first row only, also on a strip of two rows.
    label->setGeometry(0, 0, kTitleWidth, kStripHeight);
    layout_->addWidget(strip);
    strips_.push_back(strip);
    titles_[strip] = label;
    // The first control goes right after the title; Place moves this on from control to control.
    nextLeft_[strip] = kTitleWidth + kGap;
    return strip;
}

QLabel* TOptionFrame::Title(QFrame* strip) const
{
    // Looks up without inserting, so a frame that is no strip of this bar gives null and leaves no
    // entry behind.
    const auto it = titles_.find(strip);
    return it == titles_.end() ? nullptr : it->second;
}

void TOptionFrame::Place(QFrame* strip, QWidget* control, int width)
{
    // A reference, so the addition at the end moves the strip's next free place. A control 60 wide
    // at 100 ends at 160, and the next one starts at 162.
    int& left = nextLeft_[strip];
    // A strip of two rows goes on to its second row at NextRow.
    const int top = (kStripHeight - kBoxHeight) / 2 + nextRow_[strip] * kStripHeight;
    control->setGeometry(left, top, width, kBoxHeight);
    left += width + kGap;
}

void TOptionFrame::PlaceEdit(QFrame* strip, QLineEdit* edit, int width, const char* longest)
{
    // The given width is a minimum. The edit grows until its own font shows the longest number
    // whole, and further for a longer sample text, so the edit needs its strip as parent, and with
    // it the inherited font, before this call.
    width = std::max(width, EditWidthToShow(*edit, QString::fromLatin1(kLongestNumber)));
    if (longest != nullptr)
        width = std::max(width, EditWidthToShow(*edit, Q(longest)));
    Place(strip, edit, width);
}

void TOptionFrame::NextRow(QFrame* strip)
{
    // Back to the first column; Place adds one strip height to the top for each row counted here.
    nextLeft_[strip] = kTitleWidth + kGap;
    ++nextRow_[strip];
}

// Makes a list edit and its binding. Until BindNumberBox or BindTextBox names a field, a number
// typed into it is kept in the binding itself, where BoxValue finds it.
TListEdit_F* TOptionFrame::AddBox(QFrame* strip, const char* name, TStringList* list, ListKind kind, int width,
                                  const char* longest)
{
    auto* box = new TListEdit_F(strip);
    box->setObjectName(name);
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    PlaceEdit(strip, box, width > 0 ? width : kBoxWidth, longest);
    boxes_.push_back(box);
    Binding& b = bindings_[box];
    b.list = list;
    b.kind = kind;
    // The press only prepares the list: DropDown attaches and fills it, and the box opens it
    // afterwards.
    box->OnButtonClick = [this, box] { DropDown(box); };
    // textChanged also comes from setText in code, which is how the setters reach BoxChanged. Code
    // that must not start this chain uses WriteQuietly.
    connect(box, &QLineEdit::textChanged, this, [this, box] { BoxChanged(box); });
    // A strip housed in another window may go before the bar.
    connect(box, &QObject::destroyed, this, [this, box] {
        // By the time destroyed is sent, the box is no longer a TListEdit_F. Its address serves as
        // a key here and nothing is called on it.
        std::erase(boxes_, box);
        bindings_.erase(box);
    });
    // The coordinate strip's boxes get their filter in BuildCoordinateStrips, where they are also
    // listed in transformBoxes_ for their own handling of Enter.
    if (strip != EditPanel)
        InstallReturnKey(box);
    return box;
}

QPushButton* TOptionFrame::AddButton(QFrame* strip, const char* name, const QString& caption, int width)
{
    auto* button = new QPushButton(caption, strip);
    button->setObjectName(name);
    // A click leaves the keyboard with the box being typed in, and the button is no Tab stop.
    button->setFocusPolicy(Qt::NoFocus);
    Place(strip, button, width);
    return button;
}

// Searches by object name and gives null for an unknown one, so the names handed to AddBox are
// keys and not just labels.
TListEdit_F* TOptionFrame::Box(const std::string& name) const
{
    for (TListEdit_F* box : boxes_)
        if (box->objectName().toStdString() == name)
            return box;
    return nullptr;
}

namespace {

// The strips' values: the box that shows each and the setter that writes
// it, as a tool writes it back.
struct TStripSlot {
    // Strip and value together are the key of a row; the same value, such as Angle, occurs on
    // several strips.
    TOptionStrip strip;
    TStripValue value;
    // A function instead of a pointer to the box, because this table is shared by all bars and the
    // boxes belong to one bar.
    QLineEdit* (*box)(const TOptionFrame& bar);
    void (TOptionFrame::*set)(double);
};

// Members declared as TListEdit_F* and as QLineEdit* have different pointer-to-member types. This
// gives both the one function type the table holds.
template <auto Member>
QLineEdit* BoxOf(const TOptionFrame& bar)
{
    return bar.*Member;
}

// Polygon and Face lead to the same boxes and setters, since both use PolygonPanel. A pair without
// a row, such as anything on GraphEdit, has no box: StripBox returns null and SetStripValue false.
const TStripSlot kStripSlots[] = {
    {TOptionStrip::Edit, TStripValue::Angle, BoxOf<&TOptionFrame::EditAngleBox>, &TOptionFrame::SetEditAngle},
    {TOptionStrip::Edit, TStripValue::ScaleX, BoxOf<&TOptionFrame::EditScaleXBox>, &TOptionFrame::SetEditScaleX},
    {TOptionStrip::Edit, TStripValue::ScaleY, BoxOf<&TOptionFrame::EditScaleYBox>, &TOptionFrame::SetEditScaleY},
    {TOptionStrip::Edit, TStripValue::MoveX, BoxOf<&TOptionFrame::EditDxEdit>, &TOptionFrame::SetEditDx},
    {TOptionStrip::Edit, TStripValue::MoveY, BoxOf<&TOptionFrame::EditDyEdit>, &TOptionFrame::SetEditDy},
    {TOptionStrip::Figure, TStripValue::Angle, BoxOf<&TOptionFrame::ZukeiAngleBox>, &TOptionFrame::SetZukeiAngle},
    {TOptionStrip::Figure, TStripValue::ScaleX, BoxOf<&TOptionFrame::ZukeiScaleXBox>, &TOptionFrame::SetZukeiScaleX},
    {TOptionStrip::Figure, TStripValue::ScaleY, BoxOf<&TOptionFrame::ZukeiScaleYBox>, &TOptionFrame::SetZukeiScaleY},
    {TOptionStrip::Line, TStripValue::Angle, BoxOf<&TOptionFrame::LineAngleComboBox>, &TOptionFrame::SetLineAngle},
    {TOptionStrip::Line, TStripValue::Length, BoxOf<&TOptionFrame::LineLengthComboBox>, &TOptionFrame::SetLineLength},
    {TOptionStrip::Line, TStripValue::Width, BoxOf<&TOptionFrame::LineWidthComboBox>, &TOptionFrame::SetLineWidth},
    {TOptionStrip::Offset, TStripValue::Offset, BoxOf<&TOptionFrame::LineOffsetComboBox>, &TOptionFrame::SetLineOffset},
    {TOptionStrip::CentreLine, TStripValue::Length, BoxOf<&TOptionFrame::LineCenterLineComboBox>,
     &TOptionFrame::SetCenterLineLength},
    {TOptionStrip::Trim, TStripValue::Length, BoxOf<&TOptionFrame::LineTrimComboBox>, &TOptionFrame::SetTrimLength},
    {TOptionStrip::Circle, TStripValue::Radius, BoxOf<&TOptionFrame::ArcRComboBox>, &TOptionFrame::SetArcRadius},
    {TOptionStrip::Box, TStripValue::Angle, BoxOf<&TOptionFrame::BoxAngleComboBox>, &TOptionFrame::SetBoxAngle},
    {TOptionStrip::Box, TStripValue::Width, BoxOf<&TOptionFrame::BoxWidthComboBox>, &TOptionFrame::SetBoxWidth},
    {TOptionStrip::Box, TStripValue::Height, BoxOf<&TOptionFrame::BoxHeightComboBox>, &TOptionFrame::SetBoxHeight},
    {TOptionStrip::Box, TStripValue::Radius, BoxOf<&TOptionFrame::BoxEdgeRComboBox>, &TOptionFrame::SetBoxEdgeR},
    {TOptionStrip::Polygon, TStripValue::Angle, BoxOf<&TOptionFrame::TexAngleComboBox>, &TOptionFrame::SetTexAngle},
    {TOptionStrip::Polygon, TStripValue::Width, BoxOf<&TOptionFrame::TexWidthComboBox>, &TOptionFrame::SetTexWidth},
    {TOptionStrip::Polygon, TStripValue::Height, BoxOf<&TOptionFrame::TexHeightComboBox>, &TOptionFrame::SetTexHeight},
    {TOptionStrip::Face, TStripValue::Angle, BoxOf<&TOptionFrame::TexAngleComboBox>, &TOptionFrame::SetTexAngle},
    {TOptionStrip::Face, TStripValue::Width, BoxOf<&TOptionFrame::TexWidthComboBox>, &TOptionFrame::SetTexWidth},
    {TOptionStrip::Face, TStripValue::Height, BoxOf<&TOptionFrame::TexHeightComboBox>, &TOptionFrame::SetTexHeight},
    {TOptionStrip::PolygonLine, TStripValue::Angle, BoxOf<&TOptionFrame::PolygonAngleComboBox>,
     &TOptionFrame::SetPolygonLineAngle},
    {TOptionStrip::PolygonLine, TStripValue::Width, BoxOf<&TOptionFrame::TexLineEdit>, &TOptionFrame::SetPolygonLineWidth},
    {TOptionStrip::PolyOffset, TStripValue::Offset, BoxOf<&TOptionFrame::TexOffsetEdit>, &TOptionFrame::SetPolygonOffset},
    {TOptionStrip::Text, TStripValue::Angle, BoxOf<&TOptionFrame::TextAngleComboBox>, &TOptionFrame::SetTextAngle},
    {TOptionStrip::Text, TStripValue::Width, BoxOf<&TOptionFrame::TextWEdit>, &TOptionFrame::SetTextWidth},
    {TOptionStrip::Text, TStripValue::Height, BoxOf<&TOptionFrame::TextHEdit>, &TOptionFrame::SetTextHeight},
    {TOptionStrip::Text, TStripValue::Spacing, BoxOf<&TOptionFrame::TextDEdit>, &TOptionFrame::SetTextSpacing},
    {TOptionStrip::Text, TStripValue::Pitch, BoxOf<&TOptionFrame::TextREdit>, &TOptionFrame::SetTextPitch},
    {TOptionStrip::Dimension, TStripValue::Width, BoxOf<&TOptionFrame::SunpouWEdit>, &TOptionFrame::SetSunpouWidth},
    {TOptionStrip::Dimension, TStripValue::Height, BoxOf<&TOptionFrame::SunpouHEdit>, &TOptionFrame::SetSunpouHeight},
    {TOptionStrip::Dimension, TStripValue::Spacing, BoxOf<&TOptionFrame::SunpouDEdit>, &TOptionFrame::SetSunpouSpacing},
    {TOptionStrip::Print, TStripValue::OriginX, BoxOf<&TOptionFrame::Memo_Print_Ox>, &TOptionFrame::SetPrintOriginX},
    {TOptionStrip::Print, TStripValue::OriginY, BoxOf<&TOptionFrame::Memo_Print_Oy>, &TOptionFrame::SetPrintOriginY},
};

const TStripSlot* StripSlot(TOptionStrip strip, TStripValue value)
{
    for (const TStripSlot& slot : kStripSlots)
        if (slot.strip == strip && slot.value == value)
            return &slot;
    return nullptr;
}

}  // namespace

QLineEdit* TOptionFrame::StripBox(TOptionStrip strip, TStripValue value) const
{
    const TStripSlot* slot = StripSlot(strip, value);
    return slot != nullptr ? slot->box(*this) : nullptr;
}

// Writes a value as a tool does. The pair must be in the table and StripValueTaken must accept the
// number; otherwise nothing changes and the result is false. The setter receives the accepted
// value, which may differ from the number passed in.
bool TOptionFrame::SetStripValue(TOptionStrip strip, TStripValue value, double number)
{
    const TStripSlot* slot = StripSlot(strip, value);
    if (slot == nullptr)
        return false;
    const std::optional<double> taken = StripValueTaken(values_, strip, value, number);
    if (!taken)
        return false;
    (this->*slot->set)(*taken);
    return true;
}

// Returns canvas input to the host after a change on the bar. It is a separate request from
// GiveKeyboardToCanvas, which moves the keyboard; without a host both do nothing.
void TOptionFrame::Notify()
{
    if (host_)
        host_->restoreCanvasInput();
}

void TOptionFrame::GiveKeyboardToCanvas()
{
    if (host_)
        host_->giveKeyboardToCanvas();
}

void TOptionFrame::EditDrawing(const std::function<void()>& edit)
{
    Notify();
    edit();
    // The buttons take no keyboard, so a box typed in before still holds
    // it; the user is done with the bar, and the drawing's keys (Undo of
    // this very edit) must reach the drawing, not the box's own text.
    GiveKeyboardToCanvas();
}

void TOptionFrame::ExecuteAction(TActionId action)
{
    if (host_)
        host_->executeAction(action);
}

// Also puts the way back from the polygon strip into its resting state. Whoever needs
// ToReturnButton must enable and caption it after this has run.
void TOptionFrame::ResetPanels()
{
    for (QFrame* strip : strips_)
        strip->setEnabled(true);
    ToReturnButton->setText(kReturnCaptionReset);
    ToReturnButton->setEnabled(false);
}

void TOptionFrame::ShowStrip(QFrame* strip, TPanels panels)
{
    if (panels == TPanels::Reset)
        ResetPanels();
    // The text strip may be housed elsewhere (the text-input dialog).
    if (strip->parentWidget() == this) {
        // Taking the strip out and putting it in at index 0 brings it to the top. The other strips
        // keep their order below it and stay visible or hidden as they were.
        layout_->removeWidget(strip);
        layout_->insertWidget(0, strip);
    }
    strip->setVisible(true);
    MakeCurrent(strip);
}

void TOptionFrame::MakeCurrent(QFrame* strip)
{
    current_ = strip;
    TellShownHeight(ShownHeight());
}

void TOptionFrame::TellShownHeight(int height)
{
    // The signal goes out on a real change only. The new height is stored before it is sent, so a
    // call made from within a slot already compares with the new value.
    if (height == shownHeight_)
        return;
    shownHeight_ = height;
    emit ShownHeightChanged(height);
}

void TOptionFrame::childEvent(QChildEvent* event)
{
    QFrame::childEvent(event);
    // The current strip taken into another window (the text strip into
    // the text-input dialog) leaves the host one row, or the strips below,
    // shown earlier, would show in its rows. Qt tells of the removal while
    // the strip still has the bar as its parent.
    if (event->child() != current_ || current_ == nullptr)
        return;
    if (event->removed())
        TellShownHeight(kStripHeight);
    else if (event->added())
        TellShownHeight(ShownHeight());
}

int TOptionFrame::ShownHeight() const
{
    // A strip housed elsewhere (the text strip in the text-input dialog)
    // leaves the bar's host its one row.
    if (current_ == nullptr || current_->parentWidget() != this)
        return kStripHeight;
    // AddStrip fixed the strip's height, so its minimum height is its real one even before the
    // layout has run.
    return std::max(kStripHeight, current_->minimumHeight());
}

// Goes by layout order, not by current_. The two differ while the current strip is housed in
// another window: it is then not in this layout and the next strip counts as the top one.
QFrame* TOptionFrame::TopStrip() const
{
    for (int i = 0; i < layout_->count(); ++i)
        if (auto* strip = qobject_cast<QFrame*>(layout_->itemAt(i)->widget()))
            return strip;
    return nullptr;
}

TOptionStrip TOptionFrame::StripName(const QFrame* strip) const
{
    // TextEditPanel has no entry and gives Unchanged, as any foreign frame does. PolygonPanel is
    // reported as Polygon, also while it shows the face attributes.
    const std::pair<QFrame*, TOptionStrip> names[] = {
        {EditPanel, TOptionStrip::Edit},         {ZukeiPanel, TOptionStrip::Figure},
        {GraphEditPanel, TOptionStrip::GraphEdit}, {LinePanel1, TOptionStrip::Line},
        {LinePanel2, TOptionStrip::Offset},      {LinePanel3, TOptionStrip::CentreLine},
        {TrimPanel, TOptionStrip::Trim},         {LineEditPanel, TOptionStrip::LineEdit},
        {CirclePanel, TOptionStrip::Circle},     {TextPanel, TOptionStrip::Text},
        {SunpouPanel, TOptionStrip::Dimension},  {PolygonPanel, TOptionStrip::Polygon},
        {PolygonLinePanel, TOptionStrip::PolygonLine}, {PolyOffsetPanel, TOptionStrip::PolyOffset},
        {BoxPanel, TOptionStrip::Box},           {PrintPanel, TOptionStrip::Print},
    };
    for (const auto& [frame, name] : names)
        if (frame == strip)
            return name;
    return TOptionStrip::Unchanged;
}

// Like ShowStrip, but leaves the enabled states and the return button alone and accepts null.
void TOptionFrame::MoveStripToTop(QFrame* strip)
{
    if (strip == nullptr)
        return;
    if (strip->parentWidget() == this) {
        layout_->removeWidget(strip);
        layout_->insertWidget(0, strip);
    }
    strip->setVisible(true);
    MakeCurrent(strip);
}

void TOptionFrame::TakeBackStrip(QFrame* strip)
{
    // A strip that is already home, or that is none of this bar's, is left where it is, so calling
    // this twice does no harm.
    if (strip == nullptr || strip->parentWidget() == this ||
        std::find(strips_.begin(), strips_.end(), strip) == strips_.end())
        return;
    strip->setParent(this);
    const bool current = strip == current_;
    // The current strip returns to the top. Any other goes to the end, so it does not push the
    // current one down.
    layout_->insertWidget(current ? 0 : layout_->count(), strip);
    // setParent hides a widget, so the current strip has to be shown again explicitly.
    strip->setVisible(current);
    TellShownHeight(ShownHeight());
}

// Neither reads the field nor writes the box. The builders put the starting text in themselves,
// and it has to agree with the field's starting value. The check, if given, runs on typed values
// and on values set from code.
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
    // The kind makes BoxChanged copy the text to the field instead of evaluating it as a number.
    b.kind = ListKind::Text;
    b.text = field;
    b.number = nullptr;
}

// Returns what the box last stored, not what its text reads now. An unknown box gives 0 without
// creating a binding.
double TOptionFrame::BoxValue(const TListEdit_F* box) const
{
    const auto it = bindings_.find(box);
    if (it == bindings_.end())
        return 0;
    return it->second.number ? *it->second.number : it->second.own;
}

// The field is written before the host and the follow-up are told, so both see the new value. The
// text is not corrected here: with a check that turns values not above zero into 0, typing -5
// stores 0 while the box still reads -5.
void TOptionFrame::BoxChanged(TListEdit_F* box)
{
    Binding& b = bindings_[box];
    if (b.kind == ListKind::Text) {
        if (b.text)
            *b.text = QStringToCp932(box->text());
    } else {
        double value = EvaluateText(box->text());
        if (b.check)
            value = b.check(value);
        (b.number ? *b.number : b.own) = value;
    }
    Notify();
    // A copy, as what it runs may write the box again (a refused value).
    if (const auto then = b.then)
        then();
}

// A box has one follow-up; a second call replaces the first. It runs after each change that
// BoxChanged sees, after the field was written.
void TOptionFrame::AfterChange(TListEdit_F* box, std::function<void()> then) { bindings_[box].then = std::move(then); }

double TOptionFrame::EvaluateText(const QString& text) const
{
    // No typed text may store infinity or NaN: what overflows is no value.
    const double value = EvaluateExpression(QStringToCp932(text), kCalcGuard);
    return std::isfinite(value) ? value : 0.0;
}

// No signal leaves the box, so neither its field nor the host learns of the new text. The caller
// has to bring the field in line itself.
void TOptionFrame::WriteQuietly(QLineEdit* box, const QString& text)
{
    const QSignalBlocker quiet(box);
    box->setText(text);
}

void TOptionFrame::SetBoxValue(TListEdit_F* box, double value, bool threeDecimals)
{
    if (!std::isfinite(value))
        value = 0.0;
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
    // A value written from elsewhere (a measurement, a picked figure) may be
    // wider than the box; a box nobody is typing in shows its start, where
    // the digits that matter are, not the scrolled-in tail.
    if (!box->hasFocus())
        box->setCursorPosition(0);
}

void TOptionFrame::DropDown(TListEdit_F* box)
{
    Notify();
    // Comes before the OnCloseUp below, because attaching the list takes over its events and would
    // replace a handler set earlier.
    box->SetCombo(ComboBox1);
    // Closing the list ends the choice: the keyboard goes to the drawing
    // rather than staying with the list parked out of sight.
    ComboBox1->OnCloseUp = [this, box] {
        box->ListCloseUp();
        GiveKeyboardToCanvas();
    };
    const Binding& b = bindings_[box];
    // The list may still hold the entries of the box that used it last, so it is emptied even for
    // a box without a list of its own.
    ComboBox1->clear();
    if (b.list)
        for (int i = 0; i < b.list->Count(); ++i)
            ComboBox1->addItem(Cp932ToQString((*b.list)[i]));
    // A pick-only box takes no typing, which keeps texts out of it that its list does not hold.
    ComboBox1->SetEditable(b.kind != ListKind::PickOnly);
}

TCaptionLabel* TOptionFrame::AddCaptionLabel(QFrame* strip, const QString& text, const QString& hint,
                                            std::function<void(Qt::MouseButton)> onRelease, bool notifies)
{
    auto* label = new TCaptionLabel(text, strip);
    label->setToolTip(hint);
    // The width follows from the text in the current font, so the text must be set before the
    // label is placed.
    Place(strip, label, label->sizeHint().width());
    // With an empty handler the caption only shows its text and hint. Otherwise the handler's work
    // is done before the host is told, so the host sees the new values.
    if (onRelease)
        label->OnRelease = [this, onRelease = std::move(onRelease), notifies](Qt::MouseButton button) {
            onRelease(button);
            if (notifies)
                Notify();
        };
    return label;
}

// Qt holds a filter once per object. The constructor's later pass over the strips' controls may
// install it again without a key being handled twice.
void TOptionFrame::InstallReturnKey(QWidget* edit) { edit->installEventFilter(this); }

namespace {

// Tab goes forward, Shift+Tab back; with Ctrl or Alt it is the windows' own
// key, and other keys are none.
std::optional<bool> TabDirection(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return std::nullopt;
    // Qt usually reports Shift+Tab as its own key, Backtab; the line for Tab covers the case where
    // it arrives as Tab with Shift held.
    if (key.key() == Qt::Key_Backtab)
        return false;
    if (key.key() == Qt::Key_Tab)
        return !(key.modifiers() & Qt::ShiftModifier);
    return std::nullopt;
}

// A strip's controls in the order they are read: row by row, left to right.
std::pair<int, int> ReadingPlace(const QWidget& control)
{
    // The division puts controls whose tops differ by a few pixels into the same row. Pairs
    // compare row first, then x, so the last control of row 0 comes before the first of row 1.
    return {control.y() / TOptionFrame::kStripHeight, control.x()};
}

}  // namespace

// The controls Tab may visit, in reading order. A strip housed in another window has none here, so
// its Tab order is left to that window.
std::vector<QWidget*> TOptionFrame::TabStops(QFrame* strip) const
{
    std::vector<QWidget*> stops;
    if (strip == nullptr || strip->parentWidget() != this)
        return stops;
    for (QWidget* control : strip->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // isVisibleTo asks about the control's own state relative to the strip, so the answer
        // holds while the bar itself is not shown. Controls hidden on purpose, such as the point
        // count box, drop out.
        if ((control->focusPolicy() & Qt::TabFocus) != Qt::TabFocus || !control->isEnabled() ||
            !control->isVisibleTo(strip) || control == ComboBox1)
            continue;
        // On screen, a control that the host cuts off (a narrow window) is
        // none the user could type into knowingly.
        if (isVisible() && control->visibleRegion().isEmpty())
            continue;
        stops.push_back(control);
    }
    // Sorted by position and not by creation; stable, so controls at the same place keep the order
    // in which they were made.
    std::ranges::stable_sort(stops, {}, [](const QWidget* w) { return ReadingPlace(*w); });
    return stops;
}

// Finds the control that sits directly on a strip, starting from it or from a widget inside it:
// for a list edit's inner button it returns the list edit. The result is null when the widget is
// not on a strip that is now on the bar.
QWidget* TOptionFrame::ControlOnStrip(QWidget* widget) const
{
    QWidget* control = widget;
    // Climbs until the grandparent is the bar; the parent is then the candidate strip. Without
    // that the climb ends at the top window, whose missing parent gives null.
    while (control != nullptr && control->parentWidget() != nullptr && control->parentWidget()->parentWidget() != this)
        control = control->parentWidget();
    if (control == nullptr || control->parentWidget() == nullptr)
        return nullptr;
    auto* strip = qobject_cast<QFrame*>(control->parentWidget());
    // Being a frame on the bar is not enough; it has to be one that AddStrip registered.
    return strip != nullptr && std::ranges::find(strips_, strip) != strips_.end() ? control : nullptr;
}

// Moves the keyboard within the strip on the press. When no stop is left in that direction, it
// only records this in tabLeaving_, and TabReleased does the leaving: moving to the drawing now
// would send the key's release there. The result is false only for a widget that is on no strip of
// the bar.
bool TOptionFrame::TabPressed(QWidget* from, bool forward)
{
    // The control of a strip on the bar that holds the keyboard; the text
    // strip housed in the text-input dialog keeps that dialog's order.
    QWidget* control = ControlOnStrip(from);
    if (control == nullptr)
        return false;
    auto* strip = static_cast<QFrame*>(control->parentWidget());
    // A held Tab repeats its press, so a decision to leave made by an earlier press is dropped
    // before the new one is worked out.
    tabLeaving_.reset();
    // A strip that is not current offers no stops, so Tab pressed there leads to the drawing.
    const std::vector<QWidget*> stops = strip == current_ ? TabStops(strip) : std::vector<QWidget*>();
    const std::pair<int, int> here = ReadingPlace(*control);
    QWidget* target = nullptr;
    if (forward) {
        // Compares places rather than looking for the control in the list, so it also works from a
        // control that is no stop itself. The strict comparison keeps a control from following
        // itself.
        const auto next = std::ranges::find_if(stops, [&](const QWidget* w) { return ReadingPlace(*w) > here; });
        target = next != stops.end() ? *next : nullptr;
    } else {
        const auto previous =
            std::ranges::find_if(stops.rbegin(), stops.rend(), [&](const QWidget* w) { return ReadingPlace(*w) < here; });
        target = previous != stops.rend() ? *previous : nullptr;
    }
    if (target != nullptr)
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    else
        tabLeaving_ = forward;
    return true;
}

// Acts only when the press found no further stop. It reports the release as handled in both cases,
// so the control never sees half of a Tab.
bool TOptionFrame::TabReleased()
{
    if (!tabLeaving_)
        return true;
    const bool forward = *tabLeaving_;
    tabLeaving_.reset();
    LeaveForTheDrawing(forward);
    return true;
}

void TOptionFrame::LeaveForTheDrawing(bool forward)
{
    GiveKeyboardToCanvas();
    // With no drawing to go to, the keyboard goes round the strip.
    QWidget* focus = QApplication::focusWidget();
    // The keyboard has left the bar, so there is nothing more to do. Nothing having it counts as
    // no success, and the strip gets it back below.
    if (focus != nullptr && !isAncestorOf(focus))
        return;
    // Forward starts again at the first stop and backward at the last. When there is no stop at
    // all, the focused control gives the keyboard up.
    const std::vector<QWidget*> stops = TabStops(current_);
    if (!stops.empty())
        (forward ? stops.front() : stops.back())->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    else if (focus != nullptr)
        focus->clearFocus();
}

// Handles the keyboard and the title clicks of the watched controls. The order of the tests
// counts: Tab is dealt with before Enter, and the font box's key release is noted before Enter may
// end the event. Returning true keeps the event from the control.
bool TOptionFrame::eventFilter(QObject* watched, QEvent* event)
{
    const bool transformBox = std::ranges::find(transformBoxes_, watched) != transformBoxes_.end();
    if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        // The window's own Tab order passes the strips that are not current
        // too (they stay below the current one, out of sight): the keyboard
        // that comes into one of them by Tab goes on to the drawing.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        QWidget* control = ControlOnStrip(static_cast<QWidget*>(watched));
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && control != nullptr &&
            control->parentWidget() != current_) {
            LeaveForTheDrawing(reason == Qt::TabFocusReason);
            // The control never learns that it got the focus, since the keyboard has already been
            // sent on.
            return true;
        }
    }
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) && watched->isWidgetType()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (const std::optional<bool> forward = TabDirection(*key)) {
            auto* from = static_cast<QWidget*>(watched);
            if (event->type() == QEvent::KeyPress) {
                // A press on the text strip while another window houses it is not handled here; it
                // goes on below and ends as an ordinary key of that window.
                if (TabPressed(from, *forward))
                    return true;
            } else if (isAncestorOf(from)) {
                return TabReleased();
            }
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // With no base point set this returns false, and the box then gets the key as well. On
            // the other controls Enter is consumed whether or not the strip does anything with it.
            if (transformBox)
                return TransformBoxEnter();
            ReturnCancelKeyPress();
            return true;
        }
    } else if (event->type() == QEvent::KeyRelease) {
        // A held key sends releases marked as auto-repeat. Only the real one counts, or holding a
        // key would end the entry early.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (watched == TextFontComboBox && !key->isAutoRepeat())
            TextFontComboBoxKeyUp();
        // The press did the strip's work; its release ends the typing, and
        // the next keys reach the drawing. Taken on the release, so that
        // the drawing does not see this Enter as its own.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !key->isAutoRepeat()) {
            GiveKeyboardToCanvas();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && watched == TextFontComboBox) {
        // A name typed anew: its first key let go takes an undo step.
        fontTyped_ = false;
    } else if (event->type() == QEvent::FocusOut && watched == EditAngleBox) {
        EditAngleBoxExit();
    } else if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) &&
               watched == ZukeiScaleXBox) {
        // The X box taking the keyboard begins an entry, the keyboard going
        // elsewhere ends it; another window or the box's own list taking it
        // for a while does neither.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        const bool toList = event->type() == QEvent::FocusOut && comboAlive_ &&
                            QApplication::focusWidget() == ComboBox1;
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !toList)
            scaleYFollowsX_ = false;
    } else if (event->type() == QEvent::MouseButtonRelease &&
               std::ranges::find(chooserTitles_, watched) != chooserTitles_.end()) {
        // The title labels of the graph and dimension strips serve as buttons that open the
        // chooser for the graph button file.
        Label_GraphClick();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void TOptionFrame::ReturnCancelKeyPress()
{
    // On strips other than these two, Enter has no work to do, since their values were stored
    // while being typed.
    if (IsCurrent(EditPanel)) {
        if (host_)
            host_->applyTransformToSelection();
    } else if (IsCurrent(PrintPanel)) {
        ApplyPrintBoxes();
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
    // Remembered even when the strip turns out not to be current. ToReturnButtonClick later finds
    // the strip to go back to through this button's parent.
    AttrReturnButton = button;
    ToReturnButton->setEnabled(true);
    QFrame* strip = qobject_cast<QFrame*>(button->parentWidget());
    if (!IsCurrent(strip))
        return;
    ShowStrip(PolygonPanel);
    // ShowStrip may reset the panels, which disables this button and gives it its resting caption.
    // Enabling it and setting the new caption therefore come after that call.
    ToReturnButton->setEnabled(true);
    // The starting value is the caption for the fourth button, the one on the polygon offset
    // strip; the tests below replace it for the other three.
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
    // Does nothing unless the polygon strip was reached through one of the attribute buttons.
    if (!IsCurrent(PolygonPanel) || !AttrReturnButton)
        return;
    if (auto* strip = qobject_cast<QFrame*>(AttrReturnButton->parentWidget()))
        ShowStrip(strip);
}

// ---- Building the strips ----

TCaptionLabel* TOptionFrame::Caption(QFrame* strip, const char* name, const char* text, const char* hint,
                                     std::function<void(Qt::MouseButton)> onRelease, bool notifies)
{
    TCaptionLabel* label = AddCaptionLabel(strip, Q(text), Q(hint), std::move(onRelease), notifies);
    label->setObjectName(name);
    return label;
}

QCheckBox* TOptionFrame::AddCheck(QFrame* strip, const char* name, const char* text, bool ticked,
                                  std::function<void(bool)> onClick)
{
    auto* check = new QCheckBox(Q(text), strip);
    check->setObjectName(name);
    check->setChecked(ticked);
    check->setFocusPolicy(Qt::NoFocus);
    Place(strip, check, check->sizeHint().width());
    // clicked, unlike toggled, is not sent by setChecked. Code that sets a tick must therefore
    // write the matching field itself, and can do so without running this handler.
    if (onClick)
        connect(check, &QCheckBox::clicked, this, std::move(onClick));
    return check;
}

// An edit without list and binding: typing stores nothing. The print strip reads such edits when
// Enter is pressed.
QLineEdit* TOptionFrame::AddPlainEdit(QFrame* strip, const char* name, const char* text)
{
    auto* edit = new QLineEdit(Q(text), strip);
    edit->setObjectName(name);
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    PlaceEdit(strip, edit, kBoxWidth);
    InstallReturnKey(edit);
    return edit;
}

void TOptionFrame::BuildCoordinateStrips()
{
    TOptionValueLists& l = Lists;
    // Wraps an action so that the left button alone starts it; any other button released on the
    // caption changes nothing but is still reported to the host where the caption notifies.
    const auto left = [](std::function<void()> f) {
        return [f = std::move(f)](Qt::MouseButton button) {
            if (button == Qt::LeftButton)
                f();
        };
    };

    SpeedButton8 = AddButton(EditPanel, "SpeedButton8", Q("範囲"), 36);
    SpeedButton8->setToolTip(Q("範囲選択"));
    SpeedButton8->setStatusTip(Q("矩形範囲をマウス２点で指定し、範囲を指定する。"));
    connect(SpeedButton8, &QPushButton::clicked, this, [this] { ExecuteAction(TActionId::ModeSelectAction); });
    // Created without the notification, as choosing the direction is no change of a number box.
    Label_Direction = Caption(EditPanel, "Label_Direction", "方向", "<L> 任意",
                              left([this] { SetDirectionMode(0); }), false);
    EditDirButton = AddButton(EditPanel, "EditDirButton", QString(), 24);
    EditDirButton->setFlat(true);
    EditDirButton->setToolTip(Q("マウス移動方向"));
    connect(EditDirButton, &QPushButton::clicked, this, [this] { EditDirButtonClick(); });
    Label_Rotate = Caption(EditPanel, "Label_Rotate", "回転[度]", "<L> 0°", left([this] { SetEditAngle(0); }));
    EditAngleBox = AddBox(EditPanel, "EditAngleBox", &l.listEditRotate);
    // Writes both boxes through their setters, so each field and each text changes together.
    Label_Scale = Caption(EditPanel, "Label_Scale", "倍率", "<L> 1.0 , 1.0", left([this] {
                              SetEditScaleX(1.0);
                              SetEditScaleY(1.0);
                          }));
    Label_ScaleX = Caption(EditPanel, "Label_ScaleX", "X", "<L> 1.0", left([this] { SetEditScaleX(1.0); }));
    EditScaleXBox = AddBox(EditPanel, "EditScaleXBox", &l.listEditScaleX);
    Label_ScaleY = Caption(EditPanel, "Label_ScaleY", "Y", "<L> 1.0", left([this] { SetEditScaleY(1.0); }));
    EditScaleYBox = AddBox(EditPanel, "EditScaleYBox", &l.listEditScaleY);
    Label_Move = Caption(EditPanel, "Label_Move", "移動", "<L> 0.0 , 0.0", left([this] {
                             SetEditDx(0);
                             SetEditDy(0);
                         }));
    Label_MoveX = Caption(EditPanel, "Label_MoveX", "X", "<L> 0 mm", left([this] { SetEditDx(0); }));
    EditDxEdit = AddBox(EditPanel, "EditDxEdit", &l.listEditDx);
    Label_MoveY = Caption(EditPanel, "Label_MoveY", "Y", "<L> 0 mm", left([this] { SetEditDy(0); }));
    EditDyEdit = AddBox(EditPanel, "EditDyEdit", &l.listEditDy);
    EditActionButton = AddButton(EditPanel, "EditActionButton", Q("移動"), 36);
    EditActionButton->setToolTip(Q("変換"));
    connect(EditActionButton, &QPushButton::clicked, this, [this] {
        // Runs through EditDrawing, so after the edit the keyboard is with the drawing and the
        // next Undo reaches it.
        EditDrawing([this] {
            if (host_)
                host_->applyTransformToSelection();
        });
    });
    EditCopyActionButton = AddButton(EditPanel, "EditCopyActionButton", Q("複写"), 36);
    EditCopyActionButton->setToolTip(Q("変換"));
    connect(EditCopyActionButton, &QPushButton::clicked, this, [this] {
        EditDrawing([this] {
            if (host_)
                host_->applyTransformToCopy();
        });
    });
    FromPosButton = AddButton(EditPanel, "FromPosButton", Q("基点"), 36);
    FromPosButton->setToolTip(Q("基準点指定"));
    connect(FromPosButton, &QPushButton::clicked, this, [this] { ExecuteAction(TActionId::EditSetFromPosAction); });
    ToMojiButton = AddButton(EditPanel, "ToMojiButton", Q(">> 文字"), 56);

    BindNumberBox(EditAngleBox, &values_.angle);
    BindNumberBox(EditScaleXBox, &values_.sx);
    BindNumberBox(EditScaleYBox, &values_.sy);
    BindNumberBox(EditDxEdit, &values_.dX);
    BindNumberBox(EditDyEdit, &values_.dY);
    // Written quietly because a change would run BoxChanged, and with it the host, while the bar
    // is still being built.
    WriteQuietly(EditAngleBox, "0");
    WriteQuietly(EditScaleXBox, "1.0");
    WriteQuietly(EditScaleYBox, "1.0");
    WriteQuietly(EditDxEdit, "0");
    WriteQuietly(EditDyEdit, "0");
    // Enter in one of these boxes goes to TransformBoxEnter, which asks for a complete base point
    // before anything is transformed.
    transformBoxes_ = {EditAngleBox, EditScaleXBox, EditScaleYBox, EditDxEdit, EditDyEdit};
    for (QObject* box : transformBoxes_)
        box->installEventFilter(this);

    Label_Zukei_Rotate = Caption(ZukeiPanel, "Label_Zukei_Rotate", "回転 [度]", "<L> 0°",
                                 left([this] { SetZukeiAngle(0); }));
    ZukeiAngleBox = AddBox(ZukeiPanel, "ZukeiAngleBox", &l.listEditRotate);
    AddAngle90Button = AddButton(ZukeiPanel, "AddAngle90Button", Q("90度毎"), 48);
    connect(AddAngle90Button, &QPushButton::clicked, this, [this] { AddAngle90ButtonClick(); });
    Label_Zukei_Scale = Caption(ZukeiPanel, "Label_Zukei_Scale", "倍率", "<L> 1.0 , 1.0", left([this] {
                                    SetZukeiScaleX(1.0);
                                    SetZukeiScaleY(1.0);
                                }));
    Label1_Zukei_X = Caption(ZukeiPanel, "Label1_Zukei_X", "X", "<L> 1.0", left([this] { SetZukeiScaleX(1.0); }));
    ZukeiScaleXBox = AddBox(ZukeiPanel, "ZukeiScaleXBox", &l.listEditScaleX);
    Label1_Zukei_Y = Caption(ZukeiPanel, "Label1_Zukei_Y", "Y", "<L> 1.0", left([this] { SetZukeiScaleY(1.0); }));
    ZukeiScaleYBox = AddBox(ZukeiPanel, "ZukeiScaleYBox", &l.listEditScaleY);
    ZukeiColorCheckBox = AddCheck(ZukeiPanel, "ZukeiColorCheckBox", "書き込み属性", false, [this](bool on) {
        Notify();
        values_.useWriteAttributes = on;
    });
    ZukeiColorCheckBox->setToolTip(Q("書き込み属性を有効にする"));
    WriteQuietly(ZukeiAngleBox, "0");
    WriteQuietly(ZukeiScaleXBox, "1.0");
    WriteQuietly(ZukeiScaleYBox, "1.0");
    BindNumberBox(ZukeiAngleBox, &values_.zukeiAngle);
    AfterChange(ZukeiAngleBox, [this] {
        const double angle = values_.zukeiAngle;
        // Both limits are excluded: 359.9 stays, 360 and -360 are refused. This also runs on
        // values written by SetZukeiAngle.
        if (angle > -360.0 && angle < 360.0)
            return;
        MessageDlg(Sjis("回転角度 ") + FloatToStr(angle) + Sjis("は、-360 < A < 360 で指定してください"),
                   MessageKind::Information, MessageButtons::Ok);
        // The quiet write keeps this follow-up from running again for its own correction, so the
        // field has to be reset by hand.
        values_.zukeiAngle = 0.0;
        WriteQuietly(ZukeiAngleBox, "0");
    });
    BindNumberBox(ZukeiScaleXBox, &values_.zukeiScaleX);
    // A first X entry scales both ways: Y at 1.0 takes X. Typed key by key,
    // the entry passes through texts such as "0", "-" or nothing before it
    // reads what the user means, so Y, once it took X, goes on taking X
    // until the entry is done and ends with its finished value. A change
    // made while the box does not hold the keyboard (a setter, a pick from
    // the list) finishes its entry at once.
    AfterChange(ZukeiScaleXBox, [this] {
        // With Y at 1.0, typing 25 into X gives Y first 2, then 25, because the flag lets it
        // follow although it is no longer 1.0. Once the entry has ended, changing X to 3 leaves Y
        // at 25.
        if (values_.zukeiScaleY != 1.0 && !scaleYFollowsX_)
            return;
        values_.zukeiScaleY = values_.zukeiScaleX;
        // Quietly, because a normal write would run Y's own follow-up, which clears the flag and
        // would stop the following after the first key.
        WriteQuietly(ZukeiScaleYBox, Cp932ToQString(FloatToStr(values_.zukeiScaleY)));
        scaleYFollowsX_ = ZukeiScaleXBox->hasFocus();
    });
    BindNumberBox(ZukeiScaleYBox, &values_.zukeiScaleY);
    // A Y of the user's own is the user's.
    AfterChange(ZukeiScaleYBox, [this] { scaleYFollowsX_ = false; });

    Label_Direction2 = Caption(GraphEditPanel, "Label_Direction2", "方向", "<L> 任意",
                               left([this] { SetDirectionMode(0); }), false);
    EditDirButton2 = AddButton(GraphEditPanel, "EditDirButton2", QString(), 24);
    EditDirButton2->setFlat(true);
    EditDirButton2->setToolTip(Q("マウス移動方向"));
    connect(EditDirButton2, &QPushButton::clicked, this, [this] { EditDirButtonClick(); });
    for (QFrame* strip : {GraphEditPanel, SunpouPanel}) {
        // Watched for the mouse here. Titles take no keyboard, so the constructor's pass over the
        // controls does not cover them.
        Title(strip)->installEventFilter(this);
        chooserTitles_.push_back(Title(strip));
    }
    ShowDirectionGlyphs();
}

void TOptionFrame::BuildLineStrips()
{
    TOptionValueLists& l = Lists;
    const auto left = [](std::function<void()> f) {
        return [f = std::move(f)](Qt::MouseButton button) {
            if (button == Qt::LeftButton)
                f();
        };
    };

    AnCheckBox = AddCheck(LinePanel1, "AnCheckBox", "∠15°", false, [this](bool on) {
        values_.lineAngleSnap = on;
        Notify();
    });
    // The handler looks the box member up when clicked. The box itself is made only after its
    // caption, since Place sets the controls from left to right in the order they are made.
    Label_Line_Angle = Caption(LinePanel1, "Label_Line_Angle", "角度 [度]", "<L> 0°",
                               left([this] { SetBoxValue(LineAngleComboBox, 0); }));
    LineAngleComboBox = AddBox(LinePanel1, "LineAngleComboBox", &l.listEditRotate);
    Label_Line_Length = Caption(LinePanel1, "Label_Line_Length", "長さ", "<L> 0 mm",
                                left([this] { SetBoxValue(LineLengthComboBox, 0); }));
    LineLengthComboBox = AddBox(LinePanel1, "LineLengthComboBox", &l.listEditDx);
    // The width caption resets the width itself, to its default.
    Line_Width_Label = Caption(LinePanel1, "Line_Width_Label", "幅", "<L> 0 mm",
                               left([this] { SetBoxValue(LineWidthComboBox, 100); }));
    LineWidthComboBox = AddBox(LinePanel1, "LineWidthComboBox", &l.listBoxWidth);
    CenterCheckBox = AddCheck(LinePanel1, "CenterCheckBox", "中央基点", false, [this](bool on) {
        values_.lineCenter = on;
        Notify();
    });
    WriteQuietly(LineAngleComboBox, "0");
    WriteQuietly(LineLengthComboBox, "0");
    WriteQuietly(LineWidthComboBox, "100");
    BindNumberBox(LineAngleComboBox, &values_.lineAngle);
    BindNumberBox(LineLengthComboBox, &values_.lineLength);
    BindNumberBox(LineWidthComboBox, &values_.lineWidth);

    Label_Line_Offset = Caption(LinePanel2, "Label_Line_Offset", "オフセット", "<L> 0 mm",
                                left([this] { SetLineOffsetOrNone(0); }));
    LineOffsetComboBox = AddBox(LinePanel2, "LineOffsetComboBox", &l.listBoxWidth);
    // This box and the one on the rectangle strip show the same setting; SetDrawAsPolygon keeps
    // the two ticks equal.
    IsSolidCheckBox2 = AddCheck(LinePanel2, "IsSolidCheckBox2", "ポリゴン", false, [this](bool on) {
        SetDrawAsPolygon(on);
        Notify();
    });
    IsSolidCheckBox2->setToolTip(Q("ポリゴンとして描画"));
    ToPolygonAttr2Button = AddButton(LinePanel2, "ToPolygonAttr2Button", ">>", 24);
    WriteQuietly(LineOffsetComboBox, "0");
    BindNumberBox(LineOffsetComboBox, &values_.lineOffset);

    Label_CenterLine = Caption(LinePanel3, "Label_CenterLine", "長さ", "<L> 0 mm",
                               left([this] { SetCenterLineLength(0); }));
    LineCenterLineComboBox = AddBox(LinePanel3, "LineCenterLineComboBox", &l.listEditDx);
    WriteQuietly(LineCenterLineComboBox, "0");
    BindNumberBox(LineCenterLineComboBox, &values_.centerLineLength);

    Label_TrimLength = Caption(TrimPanel, "Label_TrimLength", "長さ", "<L> 0 mm",
                               left([this] { SetTrimLength(0); }));
    LineTrimComboBox = AddBox(TrimPanel, "LineTrimComboBox", &l.listEditDx);
    LineTrimRMentoriCheckBox = AddCheck(TrimPanel, "LineTrimRMentoriCheckBox", "Ｒ面取り", false,
                                        [this](bool on) { values_.trimRChamfer = on; });
    WriteQuietly(LineTrimComboBox, "0");
    BindNumberBox(LineTrimComboBox, &values_.trimLength);

    // The pattern's caption resets nothing: the pattern has no value to
    // go back to.
    Label_Hatch_Pattern = Caption(LineEditPanel, "Label_Hatch_Pattern", "ファイル", "<L> 0 mm", {});
    // Shows the file chosen with the button beside it. It is read-only, takes no focus and is
    // painted in button colour, so it does not look like something to type in.
    Edit_Hatch_Pattern = new QLineEdit(LineEditPanel);
    ShowHatchFile(AnsiString());
    Edit_Hatch_Pattern->setObjectName("Edit_Hatch_Pattern");
    Edit_Hatch_Pattern->setReadOnly(true);
    Edit_Hatch_Pattern->setFocusPolicy(Qt::NoFocus);
    {
        QPalette p = Edit_Hatch_Pattern->palette();
        p.setColor(QPalette::Base, p.color(QPalette::Button));
        Edit_Hatch_Pattern->setPalette(p);
    }
    Place(LineEditPanel, Edit_Hatch_Pattern, 2 * kBoxWidth);
    SpeedButton_Hatch_Pattern = AddButton(LineEditPanel, "SpeedButton_Hatch_Pattern", Q("..."), 24);
    SpeedButton_Hatch_Pattern->setToolTip(Q("パターンファイルの選択"));
    connect(SpeedButton_Hatch_Pattern, &QPushButton::clicked, this, [this] { SpeedButton_Hatch_PatternClick(); });

    Label_Arc_R = Caption(CirclePanel, "Label_Arc_R", "半径", "<L> 0 mm", left([this] { SetArcRadius(0); }));
    ArcRComboBox = AddBox(CirclePanel, "ArcRComboBox", &l.listBoxWidth);
    WriteQuietly(ArcRComboBox, "0");
    BindNumberBox(ArcRComboBox, &values_.arcRadius);
    // A radius switches the tool at once: one click places a circle of it;
    // none goes back to the ordinary circle tool.
    AfterChange(ArcRComboBox, [this] {
        // Runs on each change of the text, so typing 25 asks for the tool at 2 and again at 25.
        if (values_.arcRadius > 0.0) {
            ExecuteAction(TActionId::DrawArcSetupPosAction);
            return;
        }
        // A negative entry such as -5 is stored as 0 too, though the box goes on showing what was
        // typed.
        values_.arcRadius = 0.0;
        if (host_)
            host_->startCircleTool();
    });
}

void TOptionFrame::BuildPolygonStrips()
{
    TOptionValueLists& l = Lists;
    const auto left = [](std::function<void()> f) {
        return [f = std::move(f)](Qt::MouseButton button) {
            if (button == Qt::LeftButton)
                f();
        };
    };
    // The check for the texture sizes: -3 becomes 0 in the field and 12 stays 12.
    const auto notAboveZeroIsZero = [](double v) { return v > 0.0 ? v : 0.0; };

    OutLineCheckBox = AddCheck(PolygonPanel, "OutLineCheckBox", "アウトライン", true, [this](bool on) {
        values_.outlineOn = on;
        Notify();
    });
    FillCheckBox = AddCheck(PolygonPanel, "FillCheckBox", "塗りつぶし", true, [this](bool on) {
        values_.fillOn = on;
        Notify();
    });
    TexCheckBox = AddCheck(PolygonPanel, "TexCheckBox", "テクスチャ ", false, [this](bool on) {
        values_.textureOn = on;
        Notify();
    });
    Label_TexAngle = Caption(PolygonPanel, "Label_TexAngle", "角度 [度]", "<L> 0°",
                             left([this] { SetBoxValue(TexAngleComboBox, 0); }));
    TexAngleComboBox = AddBox(PolygonPanel, "TexAngleComboBox", &l.listEditRotate);
    Label_Tex_Width = Caption(PolygonPanel, "Label_Tex_Width", "幅", "<L> 0",
                              left([this] { SetBoxValue(TexWidthComboBox, 0); }));
    TexWidthComboBox = AddBox(PolygonPanel, "TexWidthComboBox", &l.listTexWidth);
    Label_Tex_Height = Caption(PolygonPanel, "Label_Tex_Height", "高さ", "<L> 0",
                               left([this] { SetBoxValue(TexHeightComboBox, 0); }));
    TexHeightComboBox = AddBox(PolygonPanel, "TexHeightComboBox", &l.listTexWidth);
    ToReturnButton = AddButton(PolygonPanel, "ToReturnButton", ">>", 72);
    ToReturnButton->setEnabled(false);
    // Quiet starting texts, written before the fields are bound.
    for (TListEdit_F* box : {TexAngleComboBox, TexWidthComboBox, TexHeightComboBox})
        WriteQuietly(box, "0");
    BindNumberBox(TexAngleComboBox, &values_.texAngle);
    BindNumberBox(TexWidthComboBox, &values_.texWidth, notAboveZeroIsZero);
    BindNumberBox(TexHeightComboBox, &values_.texHeight, notAboveZeroIsZero);

    auto* twoPoints = new QLabel(Q("２点間"), PolygonLinePanel);
    twoPoints->setObjectName("Label6");
    Place(PolygonLinePanel, twoPoints, twoPoints->sizeHint().width());
    Label_Polygon_Angle = Caption(PolygonLinePanel, "Label_Polygon_Angle", "角度", "<L> 0°", {});
    PolygonAngleComboBox = AddBox(PolygonLinePanel, "PolygonAngleComboBox", &l.listEditRotate);
    Label_Polygon_Width = Caption(PolygonLinePanel, "Label_Polygon_Width", "幅", "<L> 0 mm", {});
    TexLineEdit = AddBox(PolygonLinePanel, "TexLineEdit", &l.listEditDx);
    PL15AngleCheckBox = AddCheck(PolygonLinePanel, "PL15AngleCheckBox", "∠15°", false, [this](bool on) {
        values_.bandAngleSnap = on;
        Notify();
    });
    ToPolygonAttr3Button = AddButton(PolygonLinePanel, "ToPolygonAttr3Button", ">>", 24);
    WriteQuietly(PolygonAngleComboBox, "0");
    WriteQuietly(TexLineEdit, "75");
    BindNumberBox(PolygonAngleComboBox, &values_.polygonAngle);
    BindNumberBox(TexLineEdit, &values_.bandWidth);

    Label_Polygon_Offset = Caption(PolyOffsetPanel, "Label_Polygon_Offset", "オフセット", "", {});
    TexOffsetEdit = AddBox(PolyOffsetPanel, "TexOffsetEdit", &l.listBoxWidth);
    ToPolygonAttr4Button = AddButton(PolyOffsetPanel, "ToPolygonAttr4Button", ">>", 24);
    WriteQuietly(TexOffsetEdit, "100");
    BindNumberBox(TexOffsetEdit, &values_.polygonOffset);

    Title(BoxPanel)->setToolTip(Q("ﾎﾟﾘｺﾞﾝ >>"));
    Label_Box_Angle = Caption(BoxPanel, "Label_Box_Angle", "角度 [度]", "<L> 0°",
                              left([this] { SetBoxValue(BoxAngleComboBox, 0); }));
    BoxAngleComboBox = AddBox(BoxPanel, "BoxAngleComboBox", &l.listEditRotate);
    auto* size = new QLabel(Q("サイズ"), BoxPanel);
    size->setObjectName("Label8");
    Place(BoxPanel, size, size->sizeHint().width());
    // Takes the address of the box member, not the box, because each caption is created one line
    // before its box. The pointer is followed when the caption is clicked, and by then the member
    // is set.
    const auto leftOrRight = [](TOptionFrame* f, TListEdit_F** box, double right) {
        return [f, box, right](Qt::MouseButton button) {
            if (button == Qt::LeftButton)
                f->SetBoxValue(*box, 0);
            else if (button == Qt::RightButton)
                f->SetBoxValue(*box, right);
        };
    };
    Label_Box_Width = Caption(BoxPanel, "Label_Box_Width", "幅", "<L>0 mm <R>100 mm",
                              leftOrRight(this, &BoxWidthComboBox, 100));
    BoxWidthComboBox = AddBox(BoxPanel, "BoxWidthComboBox", &l.listBoxWidth);
    Label_Box_Height = Caption(BoxPanel, "Label_Box_Height", "高さ", "<L>0 mm <R>100 mm",
                               leftOrRight(this, &BoxHeightComboBox, 100));
    BoxHeightComboBox = AddBox(BoxPanel, "BoxHeightComboBox", &l.listBoxWidth);
    Label9 = Caption(BoxPanel, "Label9", "Ｒ", "<L>0 mm <R>5 mm", leftOrRight(this, &BoxEdgeRComboBox, 5));
    BoxEdgeRComboBox = AddBox(BoxPanel, "BoxEdgeRComboBox", &l.listBoxEdgeR);
    // The base caption puts the base position back to the middle.
    Label7 = Caption(BoxPanel, "Label7", "基点", "", left([this] {
                         // Position 8 is the middle. SetBoxPosition stores the index only, so the
                         // text is written separately, and quietly, as the index is already known.
                         SetBoxPosition(8);
                         WriteQuietly(BoxPositionComboBox, Q("中・中"));
                     }));
    // The position is picked by its wording and never typed, so the follow-up below can turn the
    // text back into an index by looking it up in the same list.
    BoxPositionComboBox = AddBox(BoxPanel, "BoxPositionComboBox", &l.BoxPositionList, ListKind::PickOnly);
    BoxPositionComboBox->setReadOnly(true);
    IsSolidCheckBox1 = AddCheck(BoxPanel, "IsSolidCheckBox1", "ポリゴン", false, [this](bool on) {
        SetDrawAsPolygon(on);
        Notify();
    });
    ToPolygonAttrButton = AddButton(BoxPanel, "ToPolygonAttrButton", ">>", 24);
    // Not shown: last, so that they take no room among the shown ones.
    BoxPointCountComboBox = AddBox(BoxPanel, "BoxPointCountComboBox", &l.BoxPointCountList);
    BoxPointCountComboBox->setVisible(false);
    BoxGroupCheckBox = AddCheck(BoxPanel, "BoxGroupCheckBox", "グループ化", true, [this](bool on) {
        values_.boxGroup = on;
        Notify();
    });
    BoxGroupCheckBox->setVisible(false);
    for (TListEdit_F* box : {BoxAngleComboBox, BoxWidthComboBox, BoxHeightComboBox, BoxEdgeRComboBox})
        WriteQuietly(box, "0");
    WriteQuietly(BoxPositionComboBox, Q("中・中"));
    WriteQuietly(BoxPointCountComboBox, "4");
    BindNumberBox(BoxAngleComboBox, &values_.boxAngle);
    BindNumberBox(BoxWidthComboBox, &values_.boxWidth);
    BindNumberBox(BoxHeightComboBox, &values_.boxHeight);
    BindNumberBox(BoxEdgeRComboBox, &values_.boxEdgeR);
    // Each size reports which of the two it is, because BoxSizeChanged treats the changed one and
    // the other one differently.
    AfterChange(BoxWidthComboBox, [this] { BoxSizeChanged(true); });
    AfterChange(BoxHeightComboBox, [this] { BoxSizeChanged(false); });
    AfterChange(BoxPointCountComboBox, [this] {
        // A count no int holds is no count at all, not the largest one.
        const double count = BoxValue(BoxPointCountComboBox);
        if (count > -2147483648.0 && count < 2147483648.0)
            SetBoxPointCount(TruncToInt(count));
    });
    AfterChange(BoxPositionComboBox, [this] {
        // A text the list does not hold gives -1, which SetBoxPosition ignores, so the previous
        // position stays.
        SetBoxPosition(Lists.BoxPositionList.IndexOf(QStringToCp932(BoxPositionComboBox->text())));
    });
}

void TOptionFrame::BuildPrintStrip()
{
    CheckBox_Print_Color = AddCheck(PrintPanel, "CheckBox_Print_Color", "カラー印刷", true, [this](bool on) {
        values_.printColor = on;
        Notify();
        // Colour excludes black lines, so switching it on unticks and disables the other box.
        // Unticking from code sends no click, so the field is cleared here as well.
        if (on) {
            CheckBox_Print_BlackLine->setChecked(false);
            values_.printBlackLines = false;
        }
        CheckBox_Print_BlackLine->setEnabled(!on);
    });
    CheckBox_Print_BlackLine = AddCheck(PrintPanel, "CheckBox_Print_BlackLine", "線を黒で印刷", false,
                                        [this](bool on) { values_.printBlackLines = on; });
    // Matches the starting state, in which colour printing is ticked.
    CheckBox_Print_BlackLine->setEnabled(false);
    Label4 = Caption(PrintPanel, "Label4", "原点", "", [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton) {
            SetPrintOriginX(0);
            SetPrintOriginY(0);
        }
    });
    Label_Print_X0 = Caption(PrintPanel, "Label_Print_X0", "X", "", [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            SetPrintOriginX(0);
    });
    Memo_Print_Ox = AddPlainEdit(PrintPanel, "Memo_Print_Ox", "0");
    Label_Print_Y0 = Caption(PrintPanel, "Label_Print_Y0", "Y", "", [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            SetPrintOriginY(0);
    });
    Memo_Print_Oy = AddPlainEdit(PrintPanel, "Memo_Print_Oy", "0");
    for (QLineEdit* edit : {Memo_Print_Ox, Memo_Print_Oy}) {
        edit->setToolTip(Q("[Enter]で更新します。"));
        // Typing an origin does not store it. The fields keep their old values until
        // ApplyPrintBoxes reads the edits.
        connect(edit, &QLineEdit::textChanged, this, [this] { Notify(); });
    }
    auto* zoom = new QLabel(Q("倍率"), PrintPanel);
    zoom->setObjectName("Label3");
    Place(PrintPanel, zoom, zoom->sizeHint().width());
    Label_Print_Scale = Caption(PrintPanel, "Label_Print_Scale", "XY", "", [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton)
            SetPrintZoom(1);
    });
    // Typing into the zoom only gives the mouse back; Enter or a pick from
    // the list takes it.
    Memo_Print_Zoom = AddBox(PrintPanel, "Memo_Print_Zoom", &Lists.PrintZoomList);
    WriteQuietly(Memo_Print_Zoom, "1.0");
    Memo_Print_Zoom->setToolTip(Q("0.1以上2.0以下で指定してください。[Enter]で更新します。"));
    // A pick from the list acts like Enter, but only while the print strip is current.
    Memo_Print_Zoom->OnClick = [this] {
        if (IsCurrent(PrintPanel))
            ApplyPrintBoxes();
    };
    // The print buttons differ in caption, width and action only; canvas input is given back
    // before the action runs.
    const auto button = [this](const char* name, const char* caption, int width, TActionId action) {
        QPushButton* b = AddButton(PrintPanel, name, Q(caption), width);
        connect(b, &QPushButton::clicked, this, [this, action] {
            Notify();
            ExecuteAction(action);
        });
        return b;
    };
    PrintButton = button("PrintButton", "印刷出力", 56, TActionId::PrintAction);
    PrintFileButton = button("PrintFileButton", "ﾌｧｲﾙ出力", 56, TActionId::PrintFileAction);
    PrinterSetupButton = button("PrinterSetupButton", "ﾌﾟﾘﾝﾀ設定", 56, TActionId::FilePrinterSetupAction);
    PrinterSetupButton->setToolTip(Q("プリンタの設定"));
    SpeedButton_Print_OxOy = button("SpeedButton_Print_OxOy", "原点", 36, TActionId::SetPrintAreaAction);
    SpeedButton_Print_OxOy->setToolTip(Q("原点の変更"));
}

// ---- The coordinate strip and the base point ----

void TOptionFrame::SetEditAngle(double value) { SetBoxValue(EditAngleBox, value, true); }
void TOptionFrame::SetEditScaleX(double value) { SetBoxValue(EditScaleXBox, value, true); }
void TOptionFrame::SetEditScaleY(double value) { SetBoxValue(EditScaleYBox, value, true); }
void TOptionFrame::SetEditDx(double value) { SetBoxValue(EditDxEdit, value, true); }
void TOptionFrame::SetEditDy(double value) { SetBoxValue(EditDyEdit, value, true); }

void TOptionFrame::SetBasePointX(double x)
{
    // A non-finite coordinate becomes 0 but still counts as set.
    values_.baseX = std::isfinite(x) ? x : 0.0;
    values_.baseXSet = true;
    // The action needs both halves of the point. Setting X enables it only if Y was set before,
    // and SetBasePointY asks the same about X, so the order of the two calls does not matter.
    if (host_)
        host_->setActionEnabled(TActionId::EditSetToPosAction, values_.baseYSet);
}

void TOptionFrame::SetBasePointY(double y)
{
    values_.baseY = std::isfinite(y) ? y : 0.0;
    values_.baseYSet = true;
    if (host_)
        host_->setActionEnabled(TActionId::EditSetToPosAction, values_.baseXSet);
}

void TOptionFrame::ResetBasePoint(bool keep)
{
    // When ForgetBasePoint reports true, the action stays enabled and the transform boxes keep
    // their values.
    if (ForgetBasePoint(values_, keep)) {
        if (host_)
            host_->setActionEnabled(TActionId::EditSetToPosAction, true);
        return;
    }
    if (host_)
        host_->setActionEnabled(TActionId::EditSetToPosAction, false);
    // Written with signals on, so BoxChanged puts the same values into the bound fields; a quiet
    // write would leave the old transform in effect.
    EditAngleBox->setText("0");
    EditDxEdit->setText("0");
    EditDyEdit->setText("0");
    EditScaleXBox->setText("1.0");
    EditScaleYBox->setText("1.0");
}

// The result tells the event filter whether the key is used up. With only one of the two
// coordinates set the base point is still incomplete, and the user is told so.
bool TOptionFrame::TransformBoxEnter()
{
    if (values_.baseXSet && values_.baseYSet) {
        if (host_)
            host_->applyTransformToSelection();
        return true;
    }
    MessageDlg(Sjis("基点が設定されていません。指定してください"), MessageKind::Information, MessageButtons::Ok);
    return false;
}

void TOptionFrame::EditAngleBoxExit()
{
    const AnsiString angle = FloatToStr(values_.angle);
    // A new angle goes to the top of the list, and one already listed is not added again. Other
    // angle boxes, such as those of the line and rectangle strips, offer the same list, so they
    // show it too.
    if (Lists.listEditRotate.IndexOf(angle) < 0)
        Lists.listEditRotate.Insert(0, angle);
}

void TOptionFrame::SetDirectionMode(int mode)
{
    // A mode outside 0 to 3 becomes 0, the free direction, so the icon code below can rely on the
    // range.
    values_.moveDirection = mode >= 0 && mode <= 3 ? mode : 0;
    ShowDirectionGlyphs();
}

// Steps 0, 1, 2, 3 and back to 0.
void TOptionFrame::EditDirButtonClick() { SetDirectionMode((values_.moveDirection + 1) % 4); }

void TOptionFrame::ShowDirectionGlyphs()
{
    // Free: arrows four ways; horizontal; vertical; the larger part: both
    // axes with a corner.
    QPixmap glyph(16, 16);
    glyph.fill(Qt::transparent);
    {
        // The painter lives in a block of its own, so it has finished with the pixmap before the
        // icons are made from it.
        QPainter p(&glyph);
        p.setPen(QPen(Qt::black, 1.5));
        const int mode = values_.moveDirection;
        const auto arrow = [&p](QPointF from, QPointF to) {
            p.drawLine(from, to);
            // The direction scaled to a length of 4, with n at right angles to it. From (8,8) to
            // (1,8), d is (-4,0) and n is (0,-4), so the two barbs end at (5,4.8) and (5,11.2).
            // The two points must differ, or this divides by zero.
            const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y()) * 4.0;
            const QPointF n(-d.y(), d.x());
            p.drawLine(to, to - d + n * 0.8);
            p.drawLine(to, to - d - n * 0.8);
        };
        // Mode 0 meets both this test and the next one and so gets all four arrows; mode 1 gets
        // the horizontal pair and mode 2 the vertical pair.
        if (mode == 0 || mode == 1) {
            arrow({8, 8}, {1, 8});
            arrow({8, 8}, {15, 8});
        }
        if (mode == 0 || mode == 2) {
            arrow({8, 8}, {8, 1});
            arrow({8, 8}, {8, 15});
        }
        if (mode == 3) {
            arrow({3, 13}, {15, 13});
            arrow({3, 13}, {3, 1});
            p.drawRect(QRectF(3, 9, 4, 4));
        }
    }
    for (QPushButton* b : {EditDirButton, EditDirButton2}) {
        if (!b)
            continue;
        b->setIcon(QIcon());
        b->setIcon(QIcon(glyph));
        b->setProperty("directionMode", values_.moveDirection);
    }
}

// ---- The figure-placement strip ----

void TOptionFrame::SetZukeiAngle(double angle)
{
    // If the text changes, the box's follow-up checks the range, so an angle of 360 or more is
    // refused with a message here just as when it is typed.
    SetBoxValue(ZukeiAngleBox, angle, true);
    Notify();
}

// Written to the box like a typed value, so a Y still at 1.0 takes this X as well. To have
// different scales, set X first and then Y.
void TOptionFrame::SetZukeiScaleX(double scale) { SetBoxValue(ZukeiScaleXBox, scale, true); }
void TOptionFrame::SetZukeiScaleY(double scale) { SetBoxValue(ZukeiScaleYBox, scale, true); }

void TOptionFrame::AddAngle90ButtonClick()
{
    // Reads the box as a plain number, not as an expression; a text that is none counts as 0.
    double angle = StrToFloatDef(QStringToCp932(ZukeiAngleBox->text()), 0.0);
    if (!std::isfinite(angle))
        angle = 0.0;
    angle += 90.0;
    // Repeated clicks give 90, 180, 270 and then 0, since 270 + 90 = 360 is outside the range.
    // From -300 a click gives -210.
    if (!(angle > -360.0 && angle < 360.0))
        angle = 0.0;
    SetZukeiAngle(angle);
}

// ---- The graph strip ----

void TOptionFrame::LoadGraphButtons(const AnsiString& fileName)
{
    // A missing file is passed over without a message; only a file that exists and cannot be
    // loaded is reported.
    if (!FileExists(fileName))
        return;
    if (!GraphButtons->LoadFromIni(fileName))
        ShowMessage(Sjis("グラフの読み込みに失敗しました"));
}

void TOptionFrame::Label_GraphClick()
{
    AnsiString path;
    const AnsiString filter = Sjis("ボタン設定ファイル(*.txt)|*.txt");
    // Without a host, or when the user cancels, the present buttons stay.
    if (host_ && host_->chooseOpenFile(ProgramFolder() + "GraphBtn", filter, "txt", path))
        LoadGraphButtons(path);
}

void TOptionFrame::setCurrentPreset(std::shared_ptr<const TVertex> preset)
{
    // Ownership is shared, so the chosen preset stays alive through values_ even if the button it
    // came from is replaced.
    values_.currentGraphElement = std::move(preset);
}

void TOptionFrame::setEdgeToolFlag(bool on) { values_.graphEdgeElementChosen = on; }
void TOptionFrame::drawVertex() { ExecuteAction(TActionId::DrawVertAction); }
void TOptionFrame::drawEdge() { ExecuteAction(TActionId::DrawEdgeAction); }
void TOptionFrame::deleteVertex() { ExecuteAction(TActionId::DeleteVertexAction); }

// ---- The line strips and the circle strip ----

void TOptionFrame::SetLineLength(double value) { SetBoxValue(LineLengthComboBox, CutDownToDecimals(value, 1e3)); }
void TOptionFrame::SetLineAngle(double value) { SetBoxValue(LineAngleComboBox, CutDownToDecimals(value, 1e3)); }
void TOptionFrame::SetLineOffset(double value) { SetBoxValue(LineOffsetComboBox, CutDownToDecimals(value, 1e3)); }
void TOptionFrame::SetArcRadius(double value) { SetBoxValue(ArcRComboBox, CutDownToDecimals(value, 1e3)); }
// The width is passed on as given, while the line length, angle, offset and the radius above go
// through CutDownToDecimals first.
void TOptionFrame::SetLineWidth(double value) { SetBoxValue(LineWidthComboBox, value); }

namespace {

// A length of 0 means none, and the box says so.
void SetLengthOrNone(TOptionFrame& frame, TListEdit_F* box, double& field, double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    // An unchanged value leaves the text alone: setting 0 when the field is 0 keeps a starting
    // text of "0" instead of replacing it with the words for none.
    if (value == field)
        return;
    if (value > 0.0) {
        frame.SetBoxValue(box, value);
        return;
    }
    // Reached for 0 and for negative values, so -3 ends as 0 too. The words then replace the
    // number in the box.
    field = 0.0;
    box->setText(QString::fromUtf8("設定なし"));
}

}  // namespace

void TOptionFrame::SetLineOffsetOrNone(double value)
{
    SetLengthOrNone(*this, LineOffsetComboBox, values_.lineOffset, value);
}

void TOptionFrame::SetCenterLineLength(double value)
{
    SetLengthOrNone(*this, LineCenterLineComboBox, values_.centerLineLength, value);
}

void TOptionFrame::SetTrimLength(double value) { SetLengthOrNone(*this, LineTrimComboBox, values_.trimLength, value); }

void TOptionFrame::SetDrawAsPolygon(bool on)
{
    // Both strips carry this tick. setChecked sends no click, so the two boxes do not set each
    // other off.
    IsSolidCheckBox1->setChecked(on);
    IsSolidCheckBox2->setChecked(on);
    values_.drawAsPolygon = on;
}

void TOptionFrame::ResetCircleOptions()
{
    // Quietly: the radius box's change would start a circle tool in the
    // middle of the action that resets it.
    values_.arcRadius = 0.0;
    values_.circleTilt = 0.0;
    values_.circleStart = 0.0;
    // A full turn, the counterpart of start 0: together they describe the whole circle.
    values_.circleSweep = 360.0;
    WriteQuietly(ArcRComboBox, "0");
}

void TOptionFrame::SpeedButton_Hatch_PatternClick()
{
    AnsiString path;
    const AnsiString filter = Sjis("ハッチングファイル (*.hat)|*.hat");
    // The folder and the filter are only where the dialog starts. On a cancel the host keeps its
    // pattern and the box its text.
    if (host_ && host_->chooseOpenFile(ProgramFolder() + Sjis("ツール"), filter, ".hat", path)) {
        host_->setHatchFile(path);
        ShowHatchFile(path);
    }
    Notify();
}

void TOptionFrame::ShowHatchFile(const AnsiString& path)
{
    // A path ending in "brick.hat" shows "brick"; an empty path shows the text for no file chosen.
    Edit_Hatch_Pattern->setText(path.empty() ? Q("選択されていません")
                                             : Cp932ToQString(ChangeFileExt(ExtractFileName(path), "")));
}

// ---- The polygon strips ----

void TOptionFrame::PreparePolygonPanel()
{
    // The strip serves polygons and faces alike. This restores the title and the texture controls
    // that PrepareFacePanel changes and hides.
    Title(PolygonPanel)->setText(Q("ポリ属性"));
    for (QWidget* w : std::initializer_list<QWidget*>{Label_TexAngle, TexAngleComboBox, Label_Tex_Width,
                                                       TexWidthComboBox, Label_Tex_Height, TexHeightComboBox})
        w->setVisible(true);
    // The ticks are read into the fields again, so what the strip shows is what applies from here
    // on.
    values_.textureOn = TexCheckBox->isChecked();
    values_.outlineOn = OutLineCheckBox->isChecked();
    values_.fillOn = FillCheckBox->isChecked();
    values_.bandAngleSnap = PL15AngleCheckBox->isChecked();
    // Plain numbers here, not expressions.
    const auto number = [](const QLineEdit* box, double fallback) {
        double value = 0;
        if (!TryStrToFloat(QStringToCp932(box->text().trimmed()), value) || !std::isfinite(value))
            return fallback;
        return value;
    };
    // The fallbacks match the texts the two boxes start with, "100" and "75". An unreadable text
    // changes the field but is left standing in the box.
    values_.polygonOffset = number(TexOffsetEdit, 100.0);
    values_.bandWidth = number(TexLineEdit, 75.0);
}

// Faces do without the texture angle and size, so those six controls are hidden and drop out of
// the Tab order. The values in their fields are not touched.
void TOptionFrame::PrepareFacePanel()
{
    Title(PolygonPanel)->setText(Q("面属性"));
    for (QWidget* w : std::initializer_list<QWidget*>{Label_TexAngle, TexAngleComboBox, Label_Tex_Width,
                                                       TexWidthComboBox, Label_Tex_Height, TexHeightComboBox})
        w->setVisible(false);
}

void TOptionFrame::SetTextureOn(bool on)
{
    // The field is written here because setChecked does not run the tick's click handler.
    values_.textureOn = on;
    TexCheckBox->setChecked(on);
}

void TOptionFrame::SetFillOn(bool on)
{
    values_.fillOn = on;
    FillCheckBox->setChecked(on);
}

void TOptionFrame::SetTexWidth(double value)
{
    // A refused value leaves both the box and the field as they were.
    if (const auto taken = StripValueTaken(values_, TOptionStrip::Polygon, TStripValue::Width, value))
        SetBoxValue(TexWidthComboBox, *taken);
}

void TOptionFrame::SetTexHeight(double value)
{
    if (const auto taken = StripValueTaken(values_, TOptionStrip::Polygon, TStripValue::Height, value))
        SetBoxValue(TexHeightComboBox, *taken);
}

void TOptionFrame::SetTexAngle(double value) { SetBoxValue(TexAngleComboBox, AngleWithinTurn(value)); }

void TOptionFrame::SetPolygonOffset(double value) { SetBoxValue(TexOffsetEdit, value); }
void TOptionFrame::SetPolygonLineWidth(double value) { SetBoxValue(TexLineEdit, value); }

void TOptionFrame::SetPolygonLineAngle(double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    // The box gets a shortened form of the angle, and if that changes the text, BoxChanged reads
    // it back into the field. This direct write counts when the text stays the same.
    values_.polygonAngle = value;
    PolygonAngleComboBox->setText(Cp932ToQString(FloatToStr(CutDownToDecimals(value, 1e5))));
}

// ---- The rectangle strip ----

void TOptionFrame::BoxSizeChanged(bool width)
{
    // A reference, so a size not above zero can be cleared in its own field. Typing 100 as width
    // with no height yet starts nothing; a height of 50 then starts the action for placing a box
    // of set size. Clearing either one goes back to the ordinary rectangle tool.
    double& changed = width ? values_.boxWidth : values_.boxHeight;
    const double other = width ? values_.boxHeight : values_.boxWidth;
    if (!(changed > 0.0)) {
        changed = 0.0;
        if (host_)
            host_->startBoxTool();
    } else if (other > 0.0) {
        ExecuteAction(TActionId::DrawBoxSetupPosAction);
    }
}

void TOptionFrame::ResetBoxOptions()
{
    // Quietly: a size box's change would start a rectangle tool in the
    // middle of the action that resets it.
    values_.boxAngle = 0.0;
    values_.boxWidth = 0.0;
    values_.boxHeight = 0.0;
    values_.boxEdgeR = 0.0;
    for (TListEdit_F* box : {BoxAngleComboBox, BoxWidthComboBox, BoxHeightComboBox, BoxEdgeRComboBox})
        WriteQuietly(box, "0");
    // These setters write quietly or only set a tick, so they start no tool either.
    SetBoxPointCount(4);
    SetBoxGroup(true);
    SetBoxPosition(8);
    WriteQuietly(BoxPositionComboBox, Q("中・中"));
}

void TOptionFrame::SetBoxAngle(double value) { SetBoxValue(BoxAngleComboBox, AngleWithinTurn(value)); }

void TOptionFrame::SetBoxWidth(double value)
{
    // Asked before the box is touched, so a refused width neither changes the text nor switches
    // the tool.
    if (const auto taken = StripValueTaken(values_, TOptionStrip::Box, TStripValue::Width, value))
        SetBoxValue(BoxWidthComboBox, *taken);
}

void TOptionFrame::SetBoxHeight(double value)
{
    if (const auto taken = StripValueTaken(values_, TOptionStrip::Box, TStripValue::Height, value))
        SetBoxValue(BoxHeightComboBox, *taken);
}

void TOptionFrame::SetBoxEdgeR(double value)
{
    if (const auto taken = StripValueTaken(values_, TOptionStrip::Box, TStripValue::Radius, value))
        SetBoxValue(BoxEdgeRComboBox, *taken);
}

void TOptionFrame::SetBoxPointCount(int n)
{
    // Fewer than three corners make no polygon, so the last good count stays. While 12 is typed,
    // the 1 is ignored and the 12 is taken.
    if (n <= 2)
        return;
    values_.boxPointCount = n;
    // The box's own follow-up calls this method; a write with signals would call it again from
    // within itself.
    WriteQuietly(BoxPointCountComboBox, QString::number(n));
}

void TOptionFrame::SetBoxPosition(int index)
{
    // Nine positions, 0 to 8. The text in the box is not changed here, so a caller that does not
    // come from the box has to write it.
    if (index >= 0 && index <= 8)
        values_.boxPosition = index;
}

void TOptionFrame::SetBoxGroup(bool on)
{
    // Clicks keep the tick and the field equal, so an equal tick means there is nothing to store.
    if (on == BoxGroupCheckBox->isChecked())
        return;
    BoxGroupCheckBox->setChecked(on);
    values_.boxGroup = on;
}

// ---- The print strip ----

bool TOptionFrame::PrintZoomInRange(double zoom) { return zoom >= 0.1 && zoom <= 2.0; }

void TOptionFrame::SetPrintZoom(double zoom)
{
    // 0.5 is shown as "0.500". A zoom of 3 is out of range and resets to 1 instead of being cut
    // down to 2.
    if (PrintZoomInRange(zoom)) {
        values_.printZoom = zoom;
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.3f", zoom);
        Memo_Print_Zoom->setText(buffer);
    } else {
        values_.printZoom = 1.0;
        Memo_Print_Zoom->setText("1");
    }
    // The frame is drawn with the origin as the edits read now, including one typed but not yet
    // entered; the origin fields are not changed by this.
    if (host_)
        host_->updatePrintFrame(EvaluateText(Memo_Print_Ox->text()), EvaluateText(Memo_Print_Oy->text()),
                                values_.printZoom, false);
    Notify();
}

namespace {

void SetOrigin(QLineEdit* box, double& field, double value)
{
    // A value the field already has leaves the text alone, and so does a non-finite one.
    if (!std::isfinite(value) || value == field)
        return;
    // The field keeps full precision while the text is rounded: 12.34567 shows as "12.346". These
    // edits have no binding, so the rounded text reaches the field only when ApplyPrintBoxes reads
    // it.
    field = value;
    // Large enough for any finite double: up to 309 digits before the point, the point, three
    // decimals, a sign and the closing zero make 315.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    box->setText(buffer);
}

}  // namespace

void TOptionFrame::SetPrintOriginX(double value) { SetOrigin(Memo_Print_Ox, values_.printOriginX, value); }
void TOptionFrame::SetPrintOriginY(double value) { SetOrigin(Memo_Print_Oy, values_.printOriginY, value); }

// The step that takes over what was typed on the print strip, run by Enter or by a pick of the
// zoom. All three texts are evaluated before the first field is written.
void TOptionFrame::ApplyPrintBoxes()
{
    const double originX = EvaluateText(Memo_Print_Ox->text());
    const double originY = EvaluateText(Memo_Print_Oy->text());
    double zoom = EvaluateText(Memo_Print_Zoom->text());
    // A zoom typed as 5, or an empty box that reads as 0, is replaced by 1 both in the field and
    // in the box, so the two agree afterwards.
    if (!PrintZoomInRange(zoom)) {
        zoom = 1.0;
        Memo_Print_Zoom->setText("1");
    }
    values_.printOriginX = originX;
    values_.printOriginY = originY;
    values_.printZoom = zoom;
    if (host_)
        host_->updatePrintFrame(originX, originY, zoom, true);
    Notify();
}

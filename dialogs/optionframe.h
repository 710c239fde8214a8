#pragma once
// TOptionFrame: the tool option bar. It holds every value that the drawing and
// editing tools take besides the clicked points, one strip per tool family.
// The main window docks it in a 25-pixel host strip and brings a tool's strip
// to the top when the tool starts; only the top strip shows there. A value is
// stored in the bar the moment it changes, and the mouse goes back to the
// active document window; the tools read the bar's values when they run.
// The values live in one TOptionValues (editor/optionvalues.h) that the main
// window owns and binds the bar to: the bar writes it, the tools read it.
//
// The strips' own values, captions and checks are added per strip on top of
// the conventions here: BindNumberBox / BindTextBox tie a box to the field it
// stores into, AddCaptionLabel makes a caption that resets a value.

#include "dialogs/graphbuttons.h"
#include "dialogs/optionlists.h"
#include "editor/actionids.h"
#include "editor/optionstrip.h"
#include "editor/optionvalues.h"
#include "platform/ansistring.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QToolButton;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TDropDownList;
class TListEdit_F;

// What the bar reaches outside itself: the main window and, through it, the
// active document window. The main window implements it; a bar made without
// one (a test of the strips alone) reaches nothing.
class TOptionFrameHost {
public:
    virtual ~TOptionFrameHost() = default;
    // Gives the active document window its mouse input back (input on,
    // mouse events of its drawing area re-bound, scroll bars enabled). The
    // keyboard stays where it is: a box being typed in keeps it.
    virtual void restoreCanvasInput() = 0;
    // The user has done with the bar (Enter in a box, the drop-down list
    // closed): the keyboard goes to the active document window's drawing.
    virtual void giveKeyboardToCanvas() = 0;
    // The coordinate strip's rotation, scales and distances about the base
    // point, applied to the selection itself or to a copy of it.
    virtual void applyTransformToSelection() = 0;
    virtual void applyTransformToCopy() = 0;
    // The print frame follows the print strip's origin and zoom; with
    // redraw the active document is rendered anew.
    virtual void updatePrintFrame(double originX, double originY, double zoom, bool redraw) = 0;
    // The main window's actions that the bar's buttons run (range
    // selection, base point, the graph tools, printing, the tools of given
    // size) or whose Enabled state the bar decides ("配置点指定").
    virtual void executeAction(TActionId action) = 0;
    virtual void setActionEnabled(TActionId action, bool on) = 0;
    // The rectangle tool dragging its rectangle and the ordinary circle
    // tool, both keeping the bar's settings.
    virtual void startBoxTool() = 0;
    virtual void startCircleTool() = 0;
    // Asks for a file to open in the main window's open dialog, whose own
    // settings are put back afterwards. True, path set, when confirmed.
    virtual bool chooseOpenFile(const AnsiString& initialFolder, const AnsiString& filter,
                                const AnsiString& defaultExt, AnsiString& path) = 0;
    // The hatch pattern file that the hatch tool runs.
    virtual void setHatchFile(const AnsiString& path) = 0;
    // The text strip's attributes given to the selected texts of the active
    // document window at once (a key let go in the text strip's font box).
    // continuesTyping: a further key of a name being typed, which changes
    // the texts within the undo step its first key took.
    virtual void applyTextAttributes(bool continuesTyping) = 0;
};

// The line-end picker that the dimension strip's end-point button opens:
// modal at a screen point, with the start and end marks loaded; true on OK
// with both written back. The program's own is the line-end dialog; tests
// install one of their own.
class TLineEndPicker {
public:
    virtual ~TLineEndPicker() = default;
    virtual bool Edit(QWidget* parent, const QPoint& at, LineEndStyle& start, LineEndStyle& end) = 0;
};

TLineEndPicker& CurrentLineEndPicker();

// A caption before an option box: underlined in the active-caption colour
// while the mouse is over it; a release runs its handler.
class TCaptionLabel : public QLabel {
    Q_OBJECT
public:
    TCaptionLabel(const QString& text, QWidget* parent);
    std::function<void(Qt::MouseButton)> OnRelease;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TOptionFrame : public QFrame, private TGraphBtnHost {
    Q_OBJECT
public:
    static constexpr int kStripHeight = 25;
    static constexpr int kTitleWidth = 51;

    // Builds the strips, loads the value lists from the ini file and makes
    // the graph button bar. The bar writes into values; values and host
    // (which may be null) must outlive it.
    TOptionFrame(QWidget* parent, TOptionValues& values, TOptionFrameHost* host, AnsiString iniFileName);
    // Saves the value lists.
    ~TOptionFrame() override;

    // The strips, in their designed order.
    QFrame* EditPanel;
    QFrame* ZukeiPanel;
    QFrame* GraphEditPanel;
    QFrame* LinePanel1;
    QFrame* LinePanel2;
    QFrame* LinePanel3;
    QFrame* TrimPanel;
    QFrame* LineEditPanel;
    QFrame* CirclePanel;
    QFrame* TextPanel;
    QFrame* TextEditPanel;
    QFrame* SunpouPanel;
    QFrame* PolygonPanel;
    QFrame* PolygonLinePanel;
    QFrame* PolyOffsetPanel;
    QFrame* BoxPanel;
    QFrame* PrintPanel;
    const std::vector<QFrame*>& Strips() const { return strips_; }
    // The strip's title label (its text is changed by some tools).
    QLabel* Title(QFrame* strip) const;

    // The shared drop-down that every option box borrows.
    TDropDownList* ComboBox1;
    TOptionValueLists Lists;
    std::unique_ptr<TGraphBtnList> GraphButtons;

    QPushButton* ToMojiButton;
    QPushButton* ToEditButton;
    QPushButton* ToPolygonAttrButton;   // rectangle strip
    QPushButton* ToPolygonAttr2Button;  // offset strip
    QPushButton* ToPolygonAttr3Button;  // polygon-line strip
    QPushButton* ToPolygonAttr4Button;  // polygon-offset strip
    QPushButton* ToReturnButton;
    // The ">>" button last used to open the polygon attribute strip.
    QAbstractButton* AttrReturnButton = nullptr;

    // The values the bar writes; among them those of the glue-tab and
    // roof-joint tools, which have no control.
    TOptionValues& Values() const { return values_; }

    // Enables every strip; the return button reads ">>     " and is disabled.
    void ResetPanels();
    // Brings the strip up: ResetPanels (unless the panels are kept as they
    // stand), then visible and first. Strips shown earlier stay visible
    // below it.
    enum class TPanels : bool { Reset, Kept };
    void ShowStrip(QFrame* strip, TPanels panels = TPanels::Reset);
    // Moves the strip to the top as it stands, the other strips left as
    // they are (a figure picked in a select mode brings its strip so).
    void MoveStripToTop(QFrame* strip);
    // A strip housed in another window (the text strip in the text-input
    // dialog) back on the bar: first and shown when it is the current
    // strip, else last.
    void TakeBackStrip(QFrame* strip);
    // The strip that stands first on the bar, shown or not (the one
    // brought up last; the coordinate strip as designed, hidden, until one
    // was), and a strip's name as the tools name it (Unchanged: none; the
    // text-edit strip has none of its own).
    QFrame* TopStrip() const;
    TOptionStrip StripName(const QFrame* strip) const;
    // The strip last brought up; the coordinate strip until one was.
    QFrame* CurrentStrip() const { return current_; }
    bool IsCurrent(const QFrame* strip) const { return current_ == strip; }
    // How much of the bar its host shows: all rows of the current strip
    // (the text-edit strip has two), one row while the current strip is
    // not on the bar. ShownHeightChanged tells the host when it changes.
    int ShownHeight() const;

    // Gives the mouse back to the active document window; the keyboard
    // stays where it is.
    void Notify();

    // The option box of that name; null when there is none.
    TListEdit_F* Box(const std::string& name) const;
    // The box that shows a strip's value; null when the strip has none.
    QLineEdit* StripBox(TOptionStrip strip, TStripValue value) const;
    // A value written into a strip as its own setter writes it (checked,
    // stored and shown; the box's change then runs as typing runs it).
    // False when the strip refuses the value or has no such value.
    bool SetStripValue(TOptionStrip strip, TStripValue value, double number);
    const std::vector<TListEdit_F*>& Boxes() const { return boxes_; }

    // A numeric box's change: its text evaluated as an expression (not an
    // expression: 0), passed through check, stored into field, then Notify.
    // A box that is not bound keeps the value itself (BoxValue).
    using TValueCheck = std::function<double(double)>;
    void BindNumberBox(TListEdit_F* box, double* field, TValueCheck check = {});
    // A text box stores its text unchanged, with no check.
    void BindTextBox(TListEdit_F* box, AnsiString* field);
    double BoxValue(const TListEdit_F* box) const;
    // The setter convention: check, store, and write the value into the box
    // (shortest decimal form, or with three decimals); a changed text runs
    // the box's change handler as typing does.
    void SetBoxValue(TListEdit_F* box, double value, bool threeDecimals = false);

    // A caption label on the strip; a release runs onRelease and then
    // notifies (unless notifies is false). A caption without a handler only
    // changes its look under the mouse.
    TCaptionLabel* AddCaptionLabel(QFrame* strip, const QString& text, const QString& hint,
                                   std::function<void(Qt::MouseButton)> onRelease, bool notifies = true);
    // Enter in the edit is swallowed and applies the current strip's values;
    // its release gives the keyboard to the drawing.
    void InstallReturnKey(QWidget* edit);

    void ToMojiButtonClick();
    void ToEditButtonClick();
    void ToPolygonAttrButtonClick(QAbstractButton* button);
    void ToReturnButtonClick();

    // Enter in an option box (the Enter handling of every strip but the
    // coordinate strip).
    void ReturnCancelKeyPress();

    // ---- The coordinate strip and the base point ----
    QPushButton* SpeedButton8 = nullptr;          // "範囲": range selection
    TCaptionLabel* Label_Direction = nullptr;
    QPushButton* EditDirButton = nullptr;         // the direction mode, cycled
    TCaptionLabel* Label_Rotate = nullptr;
    TListEdit_F* EditAngleBox = nullptr;
    TCaptionLabel* Label_Scale = nullptr;
    TCaptionLabel* Label_ScaleX = nullptr;
    TListEdit_F* EditScaleXBox = nullptr;
    TCaptionLabel* Label_ScaleY = nullptr;
    TListEdit_F* EditScaleYBox = nullptr;
    TCaptionLabel* Label_Move = nullptr;
    TCaptionLabel* Label_MoveX = nullptr;
    TListEdit_F* EditDxEdit = nullptr;
    TCaptionLabel* Label_MoveY = nullptr;
    TListEdit_F* EditDyEdit = nullptr;
    QPushButton* EditActionButton = nullptr;      // "移動"
    QPushButton* EditCopyActionButton = nullptr;  // "複写"
    QPushButton* FromPosButton = nullptr;         // "基点": the base-point action

    // Store the value and write it with three decimals.
    void SetEditAngle(double value);
    void SetEditScaleX(double value);
    void SetEditScaleY(double value);
    void SetEditDx(double value);
    void SetEditDy(double value);
    // One coordinate of the base point; "配置点指定" is enabled once both
    // are known.
    void SetBasePointX(double x);
    void SetBasePointY(double y);
    bool BasePointXSet() const { return values_.baseXSet; }
    bool BasePointYSet() const { return values_.baseYSet; }
    // keep (with both coordinates known) keeps the base point; otherwise it
    // is forgotten and the five transform boxes go back to their defaults.
    void ResetBasePoint(bool keep);
    void ClearBasePoint() { ResetBasePoint(false); }
    // 0 free, 1 horizontal, 2 vertical, 3 the larger part; both direction
    // buttons show it.
    void SetDirectionMode(int mode);
    void EditDirButtonClick();
    // Enter in one of the five transform boxes: true when it was taken.
    bool TransformBoxEnter();
    // Leaving the rotation box offers the rotation in its list from then on.
    void EditAngleBoxExit();

    // ---- The figure-placement strip ----
    TCaptionLabel* Label_Zukei_Rotate = nullptr;
    TListEdit_F* ZukeiAngleBox = nullptr;
    QPushButton* AddAngle90Button = nullptr;      // "90度毎"
    TCaptionLabel* Label_Zukei_Scale = nullptr;
    TCaptionLabel* Label1_Zukei_X = nullptr;
    TListEdit_F* ZukeiScaleXBox = nullptr;
    TCaptionLabel* Label1_Zukei_Y = nullptr;
    TListEdit_F* ZukeiScaleYBox = nullptr;
    QCheckBox* ZukeiColorCheckBox = nullptr;      // "書き込み属性"
    void SetZukeiAngle(double angle);
    void SetZukeiScaleX(double scale);
    void SetZukeiScaleY(double scale);
    void AddAngle90ButtonClick();

    // ---- The graph strip ----
    TCaptionLabel* Label_Direction2 = nullptr;
    QPushButton* EditDirButton2 = nullptr;
    // Builds the graph buttons from a button-settings file: a missing file
    // is ignored; one that cannot be used says so and keeps the buttons.
    void LoadGraphButtons(const AnsiString& fileName);
    // The graph strip's title was clicked: a button file is chosen.
    void Label_GraphClick();

    // ---- The line strips and the circle strip ----
    QCheckBox* AnCheckBox = nullptr;              // "∠15°"
    TCaptionLabel* Label_Line_Angle = nullptr;
    TListEdit_F* LineAngleComboBox = nullptr;
    TCaptionLabel* Label_Line_Length = nullptr;
    TListEdit_F* LineLengthComboBox = nullptr;
    TCaptionLabel* Line_Width_Label = nullptr;
    TListEdit_F* LineWidthComboBox = nullptr;
    QCheckBox* CenterCheckBox = nullptr;          // "中央基点"
    TCaptionLabel* Label_Line_Offset = nullptr;
    TListEdit_F* LineOffsetComboBox = nullptr;
    QCheckBox* IsSolidCheckBox2 = nullptr;        // "ポリゴン" of the offset strip
    TCaptionLabel* Label_CenterLine = nullptr;
    TListEdit_F* LineCenterLineComboBox = nullptr;
    TCaptionLabel* Label_TrimLength = nullptr;
    TListEdit_F* LineTrimComboBox = nullptr;
    QCheckBox* LineTrimRMentoriCheckBox = nullptr;  // "Ｒ面取り"
    TCaptionLabel* Label_Hatch_Pattern = nullptr;
    QLineEdit* Edit_Hatch_Pattern = nullptr;      // the chosen pattern's name
    QPushButton* SpeedButton_Hatch_Pattern = nullptr;
    TCaptionLabel* Label_Arc_R = nullptr;
    TListEdit_F* ArcRComboBox = nullptr;

    // Store the value cut down to a thousandth and write it.
    void SetLineLength(double value);
    void SetLineAngle(double value);
    void SetLineOffset(double value);
    void SetArcRadius(double value);
    // The double line's width, as typed.
    void SetLineWidth(double value);
    // A value above 0 is shown and stored; anything else shows "設定なし"
    // and stores 0 (none). The value already held changes nothing.
    void SetLineOffsetOrNone(double value);
    void SetCenterLineLength(double value);
    void SetTrimLength(double value);
    // Both "ポリゴン" boxes (offset and rectangle strips) and the value.
    void SetDrawAsPolygon(bool on);
    // Radius 0, circle angles 0, 0 and 360.
    void ResetCircleOptions();
    bool GetLineAngleSnap() const { return values_.lineAngleSnap; }
    double GetLineWidth() const { return values_.lineWidth; }
    double GetLineOffset() const { return values_.lineOffset; }
    double GetCenterLineLength() const { return values_.centerLineLength; }
    double GetTrimLength() const { return values_.trimLength; }
    // Chooses the hatch pattern file.
    void SpeedButton_Hatch_PatternClick();
    // Names the hatch pattern file in its box: the file's name without
    // folder and extension, or "選択されていません" while none is chosen.
    // The box only shows it: the file the fills run is the main window's.
    void ShowHatchFile(const AnsiString& path);

    // ---- The polygon attribute, polygon-line and polygon-offset strips ----
    QCheckBox* OutLineCheckBox = nullptr;         // "アウトライン"
    QCheckBox* FillCheckBox = nullptr;            // "塗りつぶし"
    QCheckBox* TexCheckBox = nullptr;             // "テクスチャ "
    TCaptionLabel* Label_TexAngle = nullptr;
    TListEdit_F* TexAngleComboBox = nullptr;
    TCaptionLabel* Label_Tex_Width = nullptr;
    TListEdit_F* TexWidthComboBox = nullptr;
    TCaptionLabel* Label_Tex_Height = nullptr;
    TListEdit_F* TexHeightComboBox = nullptr;
    TCaptionLabel* Label_Polygon_Angle = nullptr;
    TListEdit_F* PolygonAngleComboBox = nullptr;
    TCaptionLabel* Label_Polygon_Width = nullptr;
    TListEdit_F* TexLineEdit = nullptr;           // the band's width
    QCheckBox* PL15AngleCheckBox = nullptr;       // "∠15°"
    TCaptionLabel* Label_Polygon_Offset = nullptr;
    TListEdit_F* TexOffsetEdit = nullptr;
    // Title "ポリ属性" with the texture boxes shown; the check boxes and the
    // band and offset boxes (plain numbers) read into the values.
    void PreparePolygonPanel();
    // The face tools' variant: title "面属性", the texture controls hidden.
    void PrepareFacePanel();
    void SetTextureOn(bool on);
    void SetFillOn(bool on);
    double GetTexWidth() const { return values_.TexWidth(); }
    double GetTexHeight() const { return values_.TexHeight(); }
    double GetTexAngle() const { return values_.TexAngle(); }
    void SetTexWidth(double value);
    void SetTexHeight(double value);
    void SetTexAngle(double value);
    void SetPolygonOffset(double value);
    void SetPolygonLineWidth(double value);
    void SetPolygonLineAngle(double value);

    // ---- The rectangle strip ----
    TCaptionLabel* Label_Box_Angle = nullptr;
    TListEdit_F* BoxAngleComboBox = nullptr;
    TCaptionLabel* Label_Box_Width = nullptr;
    TListEdit_F* BoxWidthComboBox = nullptr;
    TCaptionLabel* Label_Box_Height = nullptr;
    TListEdit_F* BoxHeightComboBox = nullptr;
    TCaptionLabel* Label9 = nullptr;              // "Ｒ"
    TListEdit_F* BoxEdgeRComboBox = nullptr;
    TCaptionLabel* Label7 = nullptr;              // "基点"
    TListEdit_F* BoxPositionComboBox = nullptr;
    TListEdit_F* BoxPointCountComboBox = nullptr;  // not shown
    QCheckBox* BoxGroupCheckBox = nullptr;         // not shown
    QCheckBox* IsSolidCheckBox1 = nullptr;        // "ポリゴン" of the rectangle strip
    void ResetBoxOptions();
    void SetBoxAngle(double value);
    void SetBoxWidth(double value);
    void SetBoxHeight(double value);
    void SetBoxEdgeR(double value);
    void SetBoxPointCount(int n);
    void SetBoxPosition(int index);
    void SetBoxGroup(bool on);

    // ---- The print strip ----
    QCheckBox* CheckBox_Print_Color = nullptr;      // "カラー印刷"
    QCheckBox* CheckBox_Print_BlackLine = nullptr;  // "線を黒で印刷"
    TCaptionLabel* Label4 = nullptr;                // "原点"
    TCaptionLabel* Label_Print_X0 = nullptr;
    QLineEdit* Memo_Print_Ox = nullptr;
    TCaptionLabel* Label_Print_Y0 = nullptr;
    QLineEdit* Memo_Print_Oy = nullptr;
    TCaptionLabel* Label_Print_Scale = nullptr;
    TListEdit_F* Memo_Print_Zoom = nullptr;
    QPushButton* PrintButton = nullptr;             // "印刷出力"
    QPushButton* PrintFileButton = nullptr;         // "ﾌｧｲﾙ出力"
    QPushButton* PrinterSetupButton = nullptr;      // "ﾌﾟﾘﾝﾀ設定"
    QPushButton* SpeedButton_Print_OxOy = nullptr;  // the origin, set by a click
    // The zoom the print frame takes: 0.1 to 2.0; anything else is 1.0.
    static bool PrintZoomInRange(double zoom);
    void SetPrintZoom(double zoom);
    void SetPrintOriginX(double value);
    void SetPrintOriginY(double value);
    // Enter or a list pick on the print strip: origin and zoom are taken.
    void ApplyPrintBoxes();

    // ---- The text, text-edit and dimension strips ----
    TCaptionLabel* Label_Text_Font = nullptr;
    QComboBox* TextFontComboBox = nullptr;
    TCaptionLabel* Label_Text_Angle = nullptr;
    TListEdit_F* TextAngleComboBox = nullptr;
    QPushButton* TexeDir90Button = nullptr;       // "90度毎"
    QPushButton* SpeedButton6 = nullptr;          // "縦書" / "横書"
    TCaptionLabel* Label_Font_W = nullptr;
    TListEdit_F* TextWEdit = nullptr;
    TCaptionLabel* Label_Font_H = nullptr;
    TListEdit_F* TextHEdit = nullptr;
    TCaptionLabel* Label_Font_D = nullptr;
    TListEdit_F* TextDEdit = nullptr;
    TCaptionLabel* Label2 = nullptr;              // "改行"
    TListEdit_F* TextREdit = nullptr;
    QPushButton* SpeedButton1 = nullptr;          // "＋"
    QPushButton* SpeedButton2 = nullptr;          // "－"
    QToolButton* TextPosLeftButton = nullptr;
    QToolButton* TextPosCenterButton = nullptr;
    QToolButton* TextPosRightButton = nullptr;
    QToolButton* TextPosTopButton = nullptr;
    QToolButton* TextPosVCenterButton = nullptr;
    QToolButton* TextPosBottomButton = nullptr;

    TCaptionLabel* Label_TextEdit_Font = nullptr;
    QComboBox* TextEditFontComboBox = nullptr;
    TCaptionLabel* Label_TextEdit_Angle = nullptr;
    TListEdit_F* TextEditAngleComboBox = nullptr;
    QPushButton* SpeedButton3 = nullptr;          // "90度毎"
    TCaptionLabel* Label_FontEdit_W = nullptr;
    TListEdit_F* TextEditWEdit = nullptr;
    TCaptionLabel* Label_FontEdit_H = nullptr;
    TListEdit_F* TextEditHEdit = nullptr;
    TCaptionLabel* Label_FontEdit_D = nullptr;
    TListEdit_F* TextEditDEdit = nullptr;
    QPushButton* TextEditButton = nullptr;        // "変換"

    QCheckBox* AnCheckBox2 = nullptr;             // "∠15°"
    QCheckBox* CenterCheckBox2 = nullptr;         // "中央基点"
    TCaptionLabel* Label13 = nullptr;             // "フォント"
    QComboBox* SunpouFontComboBox = nullptr;
    TCaptionLabel* Label24 = nullptr;             // "書式"
    TListEdit_F* SunpouTextAttrComboBox = nullptr;
    QToolButton* TantenSpeedButton = nullptr;     // the end marks
    QPushButton* SpeedButton7 = nullptr;          // "属性変更"
    TCaptionLabel* Label14 = nullptr;             // "W"
    QLineEdit* SunpouWEdit = nullptr;
    TCaptionLabel* Label16 = nullptr;             // "H"
    QLineEdit* SunpouHEdit = nullptr;
    TCaptionLabel* Label19 = nullptr;             // "D"
    QLineEdit* SunpouDEdit = nullptr;
    QLineEdit* SunpouOffset1Edit = nullptr;
    QLineEdit* SunpouOffset2Edit = nullptr;
    QLineEdit* SunpouOffset3Edit = nullptr;       // the overshoot beyond offset 2
    QLineEdit* SunpouAngle1Edit = nullptr;
    QLineEdit* SunpouAngle2Edit = nullptr;

    // Width and height: ignored unless above 0. Spacing: a negative value
    // gives 0.5. Angle: outside -360..360 gives 0; both angle boxes show it.
    void SetTextWidth(double value);
    void SetTextHeight(double value);
    void SetTextSpacing(double value);
    void SetTextAngle(double value);
    void SetTextFont(const AnsiString& name);
    // Not above 0 gives 1.5 x H.
    void SetTextPitch(double value);
    // Stored when 0..8; the buttons stay as they are.
    void SetTextPosition(int index);
    void SetTextEditWidth(double value);
    void SetTextEditHeight(double value);
    void SetTextEditSpacing(double value);
    void SetTextEditFont(const AnsiString& name);
    // The pressed button of each group (0 left/top, 1 centre/middle,
    // 2 right/bottom), 0 when none; the base position of the two.
    int GetTextHPos() const;
    int GetTextVPos() const;
    static int TextPositionIndex(int h, int v);
    // The pitch from the height held so far, then W 3, H 3, D 0.5, angle 0
    // and the default font.
    void ResetTextPanel();
    // The defaults stored without touching the boxes; the font box is
    // emptied (the stored font with it) until a font is set again.
    void ClearTextValues();
    // A picked text's values on both text strips, the text-edit strip
    // brought up.
    void ShowTextValues(double width, double height, double spacing, double angle, const AnsiString& font);
    void TextPosButtonClick(QToolButton* button);
    // A key let go in the text strip's font box: with a font name stored,
    // the strip's attributes go to the selected texts at once; the keys of
    // one name typed (from the box taking the keyboard) are one undo step.
    void TextFontComboBoxKeyUp();
    // "＋" / "－": W and H by one; a result not above 0 is not taken.
    void ChangeTextSize(double step);
    // "90度毎" on either strip: the text-edit angle plus 90, within a turn.
    void TexeDir90ButtonClick();
    // "縦書": the vertical variant of the font, angle -90, and back.
    void SpeedButton6Click();

    void SetSunpouWidth(double value);
    void SetSunpouHeight(double value);
    void SetSunpouSpacing(double value);
    void SetSunpouFont(const AnsiString& name);
    void SetSunpouTextAttr(const AnsiString& format);
    void SetSunpouOffset1(double value);
    // Offset 3 keeps its distance to offset 2.
    void SetSunpouOffset2(double value);
    // The overshoot beyond offset 2.
    void SetSunpouOffset3(double value);
    void SetSunpouAngle1(double value);
    void SetSunpouAngle2(double value);
    bool GetSunpouAngleSnap() const { return values_.sunpouAngleSnap; }
    // The marks of new dimensions' ends, the button's glyph repainted.
    void SetSunpouLineEnds(const LineEndStyle& start, const LineEndStyle& end);
    // The end-point button: the picker on both marks, the glyph repainted
    // after OK.
    void EditTanten();
    // The glyph of the two end marks on a line.
    static QPixmap PaintTantenGlyph(const QSize& size, const LineEndStyle& start, const LineEndStyle& end);

signals:
    void ShownHeightChanged(int height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    enum class ListKind { Editable, PickOnly, Text };
    struct Binding {
        TStringList* list = nullptr;
        ListKind kind = ListKind::Editable;
        double own = 0;
        double* number = nullptr;
        AnsiString* text = nullptr;
        TValueCheck check;
        // What the box does after storing and notifying.
        std::function<void()> then;
    };

    QFrame* AddStrip(const char* name, const char* title, int height, bool visible);
    // The strip brought up becomes the current one; the host is told when
    // the rows it shows change.
    void MakeCurrent(QFrame* strip);
    // The host told of the rows it shows, when they change.
    void TellShownHeight(int height);
    // Tab and Shift+Tab in a control of the bar: on to the next or back to
    // the previous control of the current strip that takes the keyboard
    // and can be seen, row by row; past either end of the strip to the
    // drawing. Never into a strip that is not current, which the host
    // does not show. The keyboard leaves for the drawing on the key's
    // release, so that the drawing does not take that Tab as its own.
    bool TabPressed(QWidget* from, bool forward);
    bool TabReleased();
    // The keyboard to the drawing; with none, round to the current strip's
    // first (forward) or last control.
    void LeaveForTheDrawing(bool forward);
    // The control of a strip on the bar that holds the widget (itself or
    // its ancestor); null for a widget elsewhere, as in the text strip
    // housed in the text-input dialog.
    QWidget* ControlOnStrip(QWidget* widget) const;
    std::vector<QWidget*> TabStops(QFrame* strip) const;
    // A box is as wide as designed (the common width when 0), or wider
    // where its font needs more to show its longest value whole: a number
    // of five digits with sign and three decimals, or the longest text it
    // takes.
    TListEdit_F* AddBox(QFrame* strip, const char* name, TStringList* list, ListKind kind = ListKind::Editable,
                        int width = 0, const char* longest = nullptr);
    QPushButton* AddButton(QFrame* strip, const char* name, const QString& caption, int width);
    void Place(QFrame* strip, QWidget* control, int width);
    void PlaceEdit(QFrame* strip, QLineEdit* edit, int width, const char* longest = nullptr);
    void BoxChanged(TListEdit_F* box);
    void AfterChange(TListEdit_F* box, std::function<void()> then);
    // Writes a box's text without running its change handler, for values
    // already stored.
    void WriteQuietly(QLineEdit* box, const QString& text);
    TCaptionLabel* Caption(QFrame* strip, const char* name, const char* text, const char* hint,
                           std::function<void(Qt::MouseButton)> onRelease, bool notifies = true);
    QCheckBox* AddCheck(QFrame* strip, const char* name, const char* text, bool ticked,
                        std::function<void(bool)> onClick);
    QLineEdit* AddPlainEdit(QFrame* strip, const char* name, const char* text);
    void BuildCoordinateStrips();
    void BuildLineStrips();
    void BuildPolygonStrips();
    void BuildPrintStrip();
    void BuildTextStrips();
    // The next controls of a strip of several rows go on its next row.
    void NextRow(QFrame* strip);
    QComboBox* AddFontBox(QFrame* strip, const char* name, AnsiString* field, int width);
    QLineEdit* AddNumberEdit(QFrame* strip, const char* name, const char* text, std::function<void(double)> store);
    QToolButton* AddPosButton(QFrame* strip, const char* name, const char* hint, int h, int v);
    void ShowDirectionGlyphs();
    void ExecuteAction(TActionId action);
    void GiveKeyboardToCanvas();
    // A button that edits the drawing: the mouse given back, the edit run,
    // then the keyboard given to the drawing.
    void EditDrawing(const std::function<void()>& edit);
    void BoxSizeChanged(bool width);
    double EvaluateText(const QString& text) const;
    void DropDown(TListEdit_F* box);

    // The graph button bar's requests.
    void restoreCanvasInput() override { Notify(); }
    void setCurrentPreset(std::shared_ptr<const TVertex> preset) override;
    void setEdgeToolFlag(bool on) override;
    void drawVertex() override;
    void drawEdge() override;
    void deleteVertex() override;

    TOptionValues& values_;
    TOptionFrameHost* host_;
    AnsiString iniFileName_;
    QVBoxLayout* layout_;
    std::vector<QFrame*> strips_;
    std::map<const QFrame*, QLabel*> titles_;
    std::map<const QFrame*, int> nextLeft_;
    std::map<const QFrame*, int> nextRow_;
    QButtonGroup* textHGroup_ = nullptr;
    QButtonGroup* textVGroup_ = nullptr;
    // A key of the name in the text strip's font box was applied since the
    // box took the keyboard.
    bool fontTyped_ = false;
    // The figure strip's Y scale shows what the X entry being typed wrote
    // into it, and goes on taking X until that entry is done.
    bool scaleYFollowsX_ = false;
    // A Tab pressed past the end of the current strip (forward or back):
    // its release gives the keyboard to the drawing.
    std::optional<bool> tabLeaving_;
    int shownHeight_ = kStripHeight;
    std::vector<TListEdit_F*> boxes_;
    std::map<const TListEdit_F*, Binding> bindings_;
    QFrame* current_ = nullptr;
    // The shared list moves into the strip of the box that opened it last,
    // which may be the text strip housed in another window.
    QPointer<TDropDownList> comboAlive_;
    std::vector<QObject*> transformBoxes_;
    std::vector<QObject*> chooserTitles_;
};

// A control of the bar named by its member, for tables of controls that a
// launcher shows, hides, enables or disables:
// StripControl<&TOptionFrame::AnCheckBox>.
using TStripControl = QWidget* (*)(const TOptionFrame& bar);

template <auto Member>
QWidget* StripControl(const TOptionFrame& bar)
{
    return bar.*Member;
}

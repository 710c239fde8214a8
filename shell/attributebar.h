#pragma once
// The attribute toolbar "属性": it shows and sets the pen, brush and font
// colour, the line type, the line width, the line ends, fill and outline and
// the texture. Each attribute has a main button, which applies the current
// value to the selection, and a setting button, which opens its picker. The
// buttons' glyphs show the current values; the Edit menu's "属性の選択(&K)"
// reaches the setting handlers too.
//
// The colours, line type and width are the active page's own attributes and
// the pickers' current values; the line ends and the pen-width table belong
// to the main window.

#include "dialogs/attributepickers.h"
#include "dialogs/figuredialoghost.h"
#include "dialogs/texturelistdlg.h"
#include "editor/childhost.h"
#include "platform/seam.h"

#include <QImage>
#include <QObject>
#include <QToolButton>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QMenu;
class QToolBar;
class TChildForm;
class TDPMainForm;
class TGPage;
class TPageData;

// The texture list dialog: shown modally on the document of the window
// given, it answers the chosen picture index, or -1 when it is closed
// otherwise. The program's own shows the texture list
// (dialogs/texturelistdlg.h) on that window, parent being the main window;
// tests may install one of their own.
class TTextureDialog {
public:
    virtual ~TTextureDialog() = default;
    virtual int Choose(QWidget* parent, TChildForm& form) = 0;
};

TTextureDialog& CurrentTextureDialog();
using ScopedTextureDialog = ScopedSeam<TTextureDialog>;


// The question which text attributes to apply ("フォント名", "文字幅",
// "文字高さ", "文字間隔"): true on OK with the four answers. The program's own
// runs TOKPropertyDlg (dialogs/attrselectdlg.h) through RunDialog; tests
// may install one of their own.
class TTextAttributeQuestion {
public:
    virtual ~TTextAttributeQuestion() = default;
    struct Answers {
        bool font = false;
        bool width = false;
        bool height = false;
        bool spacing = false;
    };
    virtual bool Ask(QWidget* parent, Answers& answers) = 0;
};

TTextAttributeQuestion& CurrentTextAttributeQuestion();
using ScopedTextAttributeQuestion = ScopedSeam<TTextAttributeQuestion>;

// The glyph of the texture button for picture n of a document, fitted into
// the image list's size on white; the pictures decoded are kept (by their
// bytes), so that repainting the glyph after activation or undo decodes
// nothing again.
class TTextureGlyphs {
public:
    // The glyph of picture n (null image when it cannot be decoded).
    QImage Glyph(const TPageData& document, int n, int width, int height);
    // Drops the kept picture.
    void Forget();
    int Decodes() const { return decodes_; }

private:
    std::string bytes_;  // the entry the kept glyph was made from
    QImage glyph_;
    int decodes_ = 0;
};
// The plain road: decodes the picture every time.
QImage FittedTextureGlyph(const TPageData& document, int n, int width, int height);

// The texture button: a right press shows it pressed; a left release
// applies the texture tiled, a right release fitted.
class TTextureButton : public QToolButton {
    Q_OBJECT
public:
    using QToolButton::QToolButton;
    std::function<void(Qt::MouseButton)> released;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TAttributeBar : public QObject, public TPickerHost {
    Q_OBJECT
public:
    // The image list's size and its images: 0 pen, 1 brush, 2 font with the
    // colour bar, 3..6 spare, 7 no texture, 8 the current texture.
    static constexpr int kImageSize = 16;
    static constexpr int kImageCount = 9;
    // The sample glyphs of the line type, width and ends.
    static constexpr int kSampleWidth = 40;
    static constexpr int kSampleHeight = 16;

    // Fills the toolbar, the Edit menu's submenu and the attribute actions'
    // handlers of main, which must outlive it.
    TAttributeBar(TDPMainForm& main, QToolBar& toolbar, QMenu& editMenu);
    ~TAttributeBar() override;

    TPopupColorDlg* PopupColorDlg() const { return colorPicker_.get(); }
    TPopupLineStyleDlg* PopupLineStyleDlg() const { return stylePicker_.get(); }
    TPopupLineWidthDlg* PopupLineWidthDlg() const { return widthPicker_.get(); }
    const QImage& Image(int n) const { return images_[std::size_t(n)]; }
    QMenu* AttributeMenu() const { return menu_; }
    TTextureGlyphs& TextureGlyphs() { return textureGlyphs_; }
    // What a figure attribute dialog opened for the window asks of the
    // main window: all of it for that window, which the host holds while
    // it lives.
    std::unique_ptr<TFigureDialogHost> FigureDialogHostOf(TChildForm& form);

    QToolButton* AttrPenColorButton = nullptr;
    QToolButton* AttrPenColorSettingButton = nullptr;
    QToolButton* AttrBrushColorButton = nullptr;
    QToolButton* AttrBrushColorSettingButton = nullptr;
    QToolButton* AttrFontColorButton = nullptr;
    QToolButton* AttrFontColorSettingButton = nullptr;
    QToolButton* AttrOutlineOnButton = nullptr;
    QToolButton* AttrBrushOnButton = nullptr;
    QToolButton* AttrBrushNonButton = nullptr;
    QToolButton* AttrPenStyleButton = nullptr;
    QToolButton* AttrPenStyleSettingButton = nullptr;
    QToolButton* AttrPenWidthButton = nullptr;
    QToolButton* AttrPenWidthSettingButton = nullptr;
    QToolButton* AttrPenEdgeButton = nullptr;
    QToolButton* AttrPenEdgeSettingButton = nullptr;
    TTextureButton* AttrTextureButton = nullptr;
    QToolButton* AttrTextureSettingButton = nullptr;

    // The pen width (mm) of a picker index: the table's entry for 1..10,
    // entry 0 for any other.
    double WidthOfIndex(int index) const;
    // The picker index whose width lies nearest a width (the current index
    // for a width that is no number).
    int NearestWidthIndex(double width) const;
    // The current pen width: the one taken from a drawing as it stood, until
    // the user chooses another in the picker; else the picker's.
    double CurrentPenWidth() const;
    // What new figures and pages take.
    TPickerAttributes PickerAttributes() const;
    // The page of the window shows on the pen-style and pen-width buttons,
    // the texture button and the colour swatches.
    void ShowPageAttributes(TChildForm& form);
    // Attributes taken from a figure of a window, or from a drawing opened,
    // become current: the pickers take the colours, the line type and the
    // pen width, the main window the line ends, and the buttons show them
    // all. The window they come from has its page's set already, and no
    // page is written here: the active window may be another one.
    void TakeAttributes(const TPageData& document, const TTakenAttributes& taken);
    // Another document window became the active one: the texture glyph
    // forgets its picture.
    void SwitchedToWindow();

    // ---- glyphs
    void PaintColorSwatch(int n, TColor color);
    void UpdatePenColorSwatch(TColor color);
    void UpdateBrushColorSwatch(TColor color);
    void UpdateFontColorSwatch(TColor color);
    static void PaintPenStyleSample(DrawingSurface& bitmap, int style);
    static void PaintPenWidthSample(DrawingSurface& bitmap, int index);
    static void PaintLineEndSample(DrawingSurface& bitmap, const LineEndStyle& start, const LineEndStyle& end);
    void UpdatePenStyleButton(int style);
    void UpdatePenWidthButton(int index);
    void UpdatePenEdgeButton(const LineEndStyle& start, const LineEndStyle& end);
    // Picture n of the document (none: n below 0 or naming no picture).
    void UpdateTextureButton(const TPageData* document, int n);

    // ---- the handlers
    void AttrPenColorActionExecute();
    void AttrBrushColorActionExecute();
    void AttrFontColorActionExecute();
    void AttrSetPenColorActionExecute();
    void AttrSetBrushColorActionExecute();
    void AttrSetFontColorActionExecute();
    void AttrPenStyleActionExecute();
    void AttrSetPenStyleActionExecute();
    void AttrPenWidthActionExecute();
    void AttrPenWidthSettingButtonClick();
    void AttrPenEdgeStyleActionExecute();
    void AttrPenEdgeSettingButtonClick();
    void AttrBrushOnActionExecute();
    void AttrOutlineOnActionExecute();
    void AttrBrushNonActionExecute();
    void AttrTextureSettingButtonClick();
    // The text-edit strip's button: the chosen text attributes to the
    // selected texts.
    void AttrFontStyleActionExecute();
    void InsertTex1ActionExecute();
    void InsertTex2ActionExecute();

    // ---- the pickers' placing
    void ShowColorPicker(QToolButton* button, int tag);
    void ShowLineStylePicker(QToolButton* button);
    void ShowLineWidthPicker(QToolButton* button);

    // ---- texture pictures
    // The texture dialog on the window's document; the chosen index or -1.
    int ChooseTexture(TChildForm& form);
    // The texture list on the window's document; the chosen index or -1.
    // Whatever the list does goes to that window, whichever window is in
    // front by then, and to none once it has closed.
    int RunTextureList(TChildForm& form);
    // The picture dialog in the folder; a ".bmp", ".jpg" or ".png" file
    // (any letter case) joins the pictures of the active document, or of
    // the window's (held while the dialog is up), and marks it modified.
    bool AddTextureImage(const AnsiString& folder);
    bool AddTextureImage(TChildForm& form, const AnsiString& folder);
    // Removes picture n of the active document, or of the window's, which
    // is then modified; false when there is no document window or n names
    // no picture.
    bool DeleteTextureImage(int n);
    bool DeleteTextureImage(TChildForm& form, int n);
    // A picture of the window's drawing changed under its number: the
    // internal clipboard is emptied when that drawing filled it (its
    // figures may hold the old picture).
    void ForgetClipboardOf(const TChildForm& form);
    // The window's drawing drawn anew whole, and its texture's glyph when it
    // is the window in front.
    void RedrawWithTexture(TChildForm& form);

    // TPickerHost
    void RestoreCanvasInput() override;
    void PickerDeactivated(QWidget* picker) override;
    void ColorChosen(TColorTarget target, TColor color) override;
    void ColorSetFromOutside(TColorTarget target, TColor color) override;
    void LineStyleChosen(int style) override;
    void LineWidthChosen(int index) override;

private:
    QToolButton* AddButton(QToolBar& toolbar, const char* name, TActionId action);
    QToolButton* AddSettingButton(QToolBar& toolbar, const char* name, const char* hint);
    void Connect(TActionId id, void (TAttributeBar::*handler)());
    void ShowPicker(TAttributePopup& picker, QToolButton* button);
    void ShowImage(QToolButton* button, int n);
    void ShowSample(QToolButton* button, const DrawingSurface& bitmap);
    // The active window and its page's setter run only with a window.
    TChildForm* Form() const;
    void ApplyColor(TColorTarget target);
    // The page takes the picker's colour for the target.
    void GivePickerColor(TGPage& page, TColorTarget target) const;
    void SetFillAndOutline(int which);

    TDPMainForm& main_;
    std::unique_ptr<TPopupColorDlg> colorPicker_;
    std::unique_ptr<TPopupLineStyleDlg> stylePicker_;
    std::unique_ptr<TPopupLineWidthDlg> widthPicker_;
    // The pen width taken from a drawing, which the table need not hold;
    // none once the user chose a width in the picker.
    std::optional<double> takenWidth_;
    // The pickers are being set from the taken attributes: the active
    // page is not theirs to write.
    bool takingAttributes_ = false;
    std::array<QImage, kImageCount> images_;
    TTextureGlyphs textureGlyphs_;
    QMenu* menu_ = nullptr;
};

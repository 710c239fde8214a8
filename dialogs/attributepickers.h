#pragma once
// The attribute pickers: small popups under the attribute toolbar's buttons
// in which the user picks the pen, brush or font colour from the palette,
// the line type or the pen-width index. Each keeps the last value chosen,
// which new figures take. They are painted through our drawing surface so
// that swatches, rows and edges sit on exact pixels.
//
// The start-up instances are popups: the next click anywhere ends them. The
// modal variants (used by the attribute-selection dialog) run as a dialog
// and close with OK on a choice.

#include "platform/colortext.h"
#include "platform/surface.h"
#include "render/palette.h"

#include <QDialog>
#include <QRect>
#include <array>
#include <memory>
#include <span>
#include <vector>

// Which colour the colour picker edits; any other tag picks like Pen.
enum class TColorTarget { Pen = 0, Brush = 1, Font = 2 };

// What the pickers tell the main window (it implements this; a picker made
// without one tells nobody).
class TPickerHost {
public:
    virtual ~TPickerHost() = default;
    // The mouse input goes back to the active document window.
    virtual void RestoreCanvasInput() = 0;
    // The picker lost the focus.
    virtual void PickerDeactivated(QWidget* picker) = 0;
    // A colour was chosen in the popup: the swatch shows it and the colour
    // is applied to the selection.
    virtual void ColorChosen(TColorTarget target, TColor color) = 0;
    // A colour was set from outside (the attribute-taking tool): the active
    // page takes it and the swatch shows it.
    virtual void ColorSetFromOutside(TColorTarget target, TColor color) = 0;
    // A line type or width index was chosen: the button shows it and it is
    // applied to the selection.
    virtual void LineStyleChosen(int style) = 0;
    virtual void LineWidthChosen(int index) = 0;
};

// The raised and sunken frames of the pickers' marks, two pixels deep,
// around the rectangle (left, top, right, bottom; right and bottom outside).
void DrawSunkenEdge(DrawingSurface& surface, int left, int top, int right, int bottom);
void DrawRaisedEdge(DrawingSurface& surface, int left, int top, int right, int bottom);
// The button-face colour the pickers and glyphs are painted on.
TColor ButtonFaceColor();

// What the three pickers share: the items (swatches or rows), the painted
// background, Hot, the current mark and the keys.
class TAttributePopup : public QDialog {
    Q_OBJECT
public:
    // Whether the picker runs modally (the attribute-selection dialog) or
    // as the start-up popup.
    bool Modal() const { return modal_; }

    // Hot: the 1-based item under the mouse or keyboard cursor.
    int Hot() const { return hot_; }
    // The item rectangles (right and bottom outside), item k for value k + 1.
    const std::vector<QRect>& Items() const { return items_; }
    // The picture as the window shows it now: background, current mark and,
    // after a move, the hot mark.
    QImage Picture() const;
    // Opens the popup with its top-left corner at a screen point.
    void PopupAt(const QPoint& screenPoint);

protected:
    TAttributePopup(QWidget* owner, TPickerHost* host, bool modal, int width, int height);

    // The 1-based current value (nothing marked outside 1..items).
    virtual int CurrentItem() const = 0;
    // The value of an item was chosen.
    virtual void ChooseItem(int n) = 0;
    // The hot item moved there by the mouse (hint and so on).
    virtual void HoverItem(int) {}
    virtual void NoItemHovered() {}
    // Hot after a move key; the same Hot when the key is not one.
    virtual int HotAfterKey(int key, int hot) const = 0;
    // Activation: Hot and the caption.
    virtual void Activating() {}
    // Where a point chooses or marks item k (0-based): its rectangle grown
    // by grow pixels on every side.
    virtual QRect ItemReach(std::size_t k, int grow) const;

    void SetItems(std::vector<QRect> items) { items_ = std::move(items); }
    DrawingSurface& Background() { return background_; }
    TPickerHost* Host() const { return host_; }
    void SetHot(int hot) { hot_ = hot; }
    // Ends the popup (hidden) or the modal run (OK).
    void Finish(bool chosen);

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int ItemAt(const QPoint& p, int grow) const;
    static bool HandledKey(int key);

    TPickerHost* host_;
    bool modal_;
    DrawingSurface background_;
    std::vector<QRect> items_;
    int hot_ = 1;
    bool hotMarked_ = false;
};

// The colour picker: 6 rows of 8 swatches for palette entries 1 to 48.
class TPopupColorDlg : public TAttributePopup {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 184;
    static constexpr int kClientHeight = 135;
    static constexpr int kRows = 6;
    static constexpr int kColumns = 8;
    static constexpr const char* kHintFormat = "%s - red: %d, green: %d, blue: %d";

    // The palette is loaded afresh (the palette file or the built-in colours).
    explicit TPopupColorDlg(QWidget* owner, TPickerHost* host = nullptr, bool modal = false);

    // What is picked: 0 pen, 1 brush, 2 font, anything else pen.
    void SetTag(int tag) { tag_ = tag; }
    int Tag() const { return tag_; }

    const TDPalette& Palette() const { return *palette_; }
    TColor PenColor = clBlack;
    TColor BrushColor = clWhite;
    TColor FontColor = clBlack;

    // A colour from outside: a palette entry from index 1 on becomes the
    // current index and its colour is taken; any other colour is taken as
    // it is, the index unchanged. The main window takes it over.
    void SetPenColor(TColor color);
    void SetBrushColor(TColor color);
    void SetFontColor(TColor color);

    // Chooses palette index n for the tag.
    void Choose(int n);
    // The hint shown over the last swatch hovered (empty: hidden).
    const QString& HintText() const { return hint_; }
    // Swatches shown: entries 1 on, at most 48, only those the palette has.
    int SwatchCount() const { return int(Items().size()); }

protected:
    int CurrentItem() const override;
    void ChooseItem(int n) override { Choose(n); }
    void HoverItem(int n) override;
    void NoItemHovered() override;
    int HotAfterKey(int key, int hot) const override;
    void Activating() override;

private:
    void PaintBackground();
    void TakeColor(TColorTarget target, TColor color);

    std::unique_ptr<TDPalette> palette_;
    int tag_ = 0;
    QString hint_;
};

// The line-type picker: types 1 to 9, one row each.
class TPopupLineStyleDlg : public TAttributePopup {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 141;
    static constexpr int kClientHeight = 201;
    static constexpr int kRows = 9;

    explicit TPopupLineStyleDlg(QWidget* owner, TPickerHost* host = nullptr, bool modal = false);

    // 1..9; anything else selects 1.
    void SetStyle(int style);
    int GetStyle() const { return style_; }
    // The row labels, type 1 first (UTF-8).
    static const char* Label(int style);

protected:
    int CurrentItem() const override { return style_; }
    void ChooseItem(int n) override;
    int HotAfterKey(int key, int hot) const override;
    QRect ItemReach(std::size_t k, int grow) const override;

private:
    int style_ = 1;
};

// The line-width picker: indices 1 to 10 into the main window's pen-width
// table, one row each.
class TPopupLineWidthDlg : public TAttributePopup {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 132;
    static constexpr int kClientHeight = 216;
    static constexpr int kRows = 10;

    // The rows show the table of this moment (11 widths, index 0 unshown).
    TPopupLineWidthDlg(QWidget* owner, std::span<const double> penWidths, TPickerHost* host = nullptr,
                       bool modal = false);

    // 1..10; anything else selects 1.
    void SetWidthIndex(int index);
    int GetWidthIndex() const { return index_; }
    // The label of the row of an index, "0.1 mm".
    const QString& Label(int index) const { return labels_[std::size_t(index - 1)]; }

protected:
    int CurrentItem() const override { return index_; }
    void ChooseItem(int n) override;
    int HotAfterKey(int key, int hot) const override;
    QRect ItemReach(std::size_t k, int grow) const override;

private:
    int index_ = 1;
    std::array<QString, kRows> labels_;
};

// The picture of a line type as the pickers and the type button show it:
// three one-pixel lines of the type across the middle of the box (left,
// top, right, bottom) from left + 2 to right - 2: white above, black, grey
// below, the pattern restarted for each.
void PaintLineTypeSample(DrawingSurface& surface, int left, int top, int right, int bottom, int style);
// The width sample: a black bar n - 1 pixels high across the middle, from
// left + 2 to right - 2 (a one-pixel line for index 1).
void PaintLineWidthSample(DrawingSurface& surface, int left, int top, int right, int bottom, int index);

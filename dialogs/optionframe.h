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
#include "editor/optionvalues.h"
#include "platform/ansistring.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QPushButton;
class QVBoxLayout;
class TDropDownList;
class TListEdit_F;

// What the bar reaches outside itself: the main window and, through it, the
// active document window. Empty members do nothing.
struct TOptionFrameHost {
    // Gives the active document window its input back (input on, mouse
    // events of its drawing area re-bound, scroll bars enabled).
    std::function<void()> restoreCanvasInput;
    // Enter in a box while the coordinate strip is current.
    std::function<void()> applyTransformToSelection;
    // Enter in a box while the print strip is current: the print frame
    // follows the origin and zoom boxes.
    std::function<void()> updatePrintFrame;
    // The graph button bar's tools and preset; its restoreCanvasInput is the
    // bar's own notification.
    TGraphBtnHost graph;
};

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

class TOptionFrame : public QFrame {
    Q_OBJECT
public:
    static constexpr int kStripHeight = 25;
    static constexpr int kTitleWidth = 51;

    // Builds the strips, loads the value lists from the ini file and makes
    // the graph button bar. The bar writes into values, which must outlive
    // it.
    TOptionFrame(QWidget* parent, TOptionValues& values, TOptionFrameHost host, AnsiString iniFileName);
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
    // Brings the strip up: ResetPanels, then visible and first. Strips shown
    // earlier stay visible below it.
    void ShowStrip(QFrame* strip);
    // The strip last brought up; the coordinate strip until one was.
    QFrame* CurrentStrip() const { return current_; }
    bool IsCurrent(const QFrame* strip) const { return current_ == strip; }

    // Gives the mouse back to the active document window.
    void Notify();

    // The option box of that name; null when there is none.
    TListEdit_F* Box(const std::string& name) const;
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

    // A caption label on the strip; a release runs onRelease (which may be
    // empty) and then notifies.
    TCaptionLabel* AddCaptionLabel(QFrame* strip, const QString& text, const QString& hint,
                                   std::function<void(Qt::MouseButton)> onRelease);
    // Enter in the edit is swallowed and applies the current strip's values.
    void InstallReturnKey(QWidget* edit);

    void ToMojiButtonClick();
    void ToEditButtonClick();
    void ToPolygonAttrButtonClick(QAbstractButton* button);
    void ToReturnButtonClick();

    // Enter in an option box (the Enter handling of every strip but the
    // coordinate strip).
    void ReturnCancelKeyPress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class ListKind { Editable, PickOnly, Text };
    struct Binding {
        TStringList* list = nullptr;
        ListKind kind = ListKind::Editable;
        double own = 0;
        double* number = nullptr;
        AnsiString* text = nullptr;
        TValueCheck check;
    };

    QFrame* AddStrip(const char* name, const char* title, int height, bool visible);
    TListEdit_F* AddBox(QFrame* strip, const char* name, TStringList* list, ListKind kind = ListKind::Editable);
    QPushButton* AddButton(QFrame* strip, const char* name, const QString& caption, int width);
    void Place(QFrame* strip, QWidget* control, int width);
    void BoxChanged(TListEdit_F* box);
    void DropDown(TListEdit_F* box);

    TOptionValues& values_;
    TOptionFrameHost host_;
    AnsiString iniFileName_;
    QVBoxLayout* layout_;
    std::vector<QFrame*> strips_;
    std::map<const QFrame*, QLabel*> titles_;
    std::map<const QFrame*, int> nextLeft_;
    std::vector<TListEdit_F*> boxes_;
    std::map<const TListEdit_F*, Binding> bindings_;
    QFrame* current_ = nullptr;
    // The shared list moves into the strip of the box that opened it last,
    // which may be the text strip housed in another window.
    QPointer<TDropDownList> comboAlive_;
};

#pragma once
// TGraphBtnList: the buttons of the graph strip of the tool option bar, built
// from a button-settings file (an ini text, one section a button, in file
// order, at most 20). Each button makes its preset current (a template
// vertex whose name prefixes new vertex names and whose labels and weights
// the graph tools copy) and starts its graph tool.
//
// The list lives on a plain panel that the option bar hosts; what a click
// does beyond the panel goes through TGraphBtnHost, which the main window
// and the option bar fill.

#include "platform/ansistring.h"

#include <QObject>

#include <memory>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class QWidget;
class TVertex;

// What the buttons reach outside the panel; the option bar serves it.
class TGraphBtnHost {
public:
    virtual ~TGraphBtnHost() = default;
    // Gives the mouse back to the active document window (first on every click).
    virtual void restoreCanvasInput() = 0;
    // The option bar's current graph preset. The bar keeps the pointer it is
    // given, so a preset stays valid after a later load replaced the buttons.
    virtual void setCurrentPreset(std::shared_ptr<const TVertex> preset) = 0;
    // The option bar's edge-tool flag.
    virtual void setEdgeToolFlag(bool on) = 0;
    // The three graph tools of the main window.
    virtual void drawVertex() = 0;
    virtual void drawEdge() = 0;
    virtual void deleteVertex() = 0;
};

class TGraphBtnList : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxButtons = 20;

    // The panel owns and shows the buttons; neither it nor the host is
    // owned, and the host must outlive the list.
    TGraphBtnList(QWidget* panel, TGraphBtnHost& host);
    ~TGraphBtnList() override;

    // Builds the buttons of the settings file. False, nothing changed, when
    // the file does not exist or cannot be read. The whole file is read before the old
    // buttons go: a value that is not a number takes its default, a lone
    // key at the end of a Label or Weight list is left out.
    bool LoadFromIni(const AnsiString& path);

    // The click of a button (by its index on the panel).
    void ButtonClick(QAbstractButton* button);

    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    QAbstractButton* Button(int i) const;
    // The preset of button i; null out of range.
    std::shared_ptr<const TVertex> Preset(int i) const;

    int leftOffset = 60;  // the strip's caption "グラフ" takes its left end
    int topOffset = 0;

private:
    QWidget* panel_;
    TGraphBtnHost& host_;
    QButtonGroup* group_;
    std::vector<QAbstractButton*> buttons_;
    std::vector<std::shared_ptr<TVertex>> presets_;
};

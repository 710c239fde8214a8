#pragma once
// TLayerPropertyDlg: one layer's name, scale (the n of 1/n) and switches.
// Unticking "表    示" unticks and locks the other two; ticking "編    集"
// ticks and locks the search switch; the write layer's three stay ticked.
// OK, Cancel, Escape and the close box always close: a scale that cannot
// be taken is the opener's to refuse, with the other values taken.

#include "editor/childhost.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TLayerPropertyDlg : public QDialog {
public:
    explicit TLayerPropertyDlg(QWidget* parent);

    // Shows the values (the switches through their click rules).
    void Fill(const TLayerPropertyValues& values);
    // The values the boxes hold: a box left as Fill showed it gives back
    // exactly what was filled in (a name in bytes that are no CP932, a
    // scale that its text does not carry whole), and switches left as
    // shown the switches filled in; an edited scale is its text evaluated,
    // NaN for a text that is no finite number (so that no ratio to it can
    // be taken); switches changed leave a hidden layer neither editable
    // nor searchable.
    TLayerPropertyValues Values() const;

    QLineEdit* Edit_Name;
    QComboBox* Edit_Scale;
    QCheckBox* CheckBox_Show;
    QCheckBox* CheckBox_Edit;
    QCheckBox* CheckBox_Search;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    void CheckBox_ShowClick();
    void CheckBox_EditClick();

    // The three switches as ticked: shown, editable, searchable.
    std::array<bool, 3> Switches() const;

    TLayerPropertyValues filled_;
    std::array<bool, 3> switchesShown_{};
};

// Fills a property dialog with values, runs it (platform/dialogrunner.h)
// and on OK gives its values back; true on OK.
bool EditLayerPropertyValues(QWidget* parent, TLayerPropertyValues& values);
// The same with a dialog kept for more than one edit (a window that edits
// layer after layer builds its dialog once); Fill sets every box anew.
bool EditLayerPropertyValues(TLayerPropertyDlg& dialog, TLayerPropertyValues& values);

#pragma once
// TBlockPropertyDlg: the name of a block insert and its width, height and
// angle, which the user may type anew. The caller fills the values, shows
// the dialog and reads them back after OK.

#include "editor/childhost.h"
#include "platform/ansistring.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

class TBlockPropertyDlg : public QDialog {
public:
    TBlockPropertyDlg(QWidget* parent, const TBlockPropertyValues& shown);

    // The values after OK: a box whose text is as it was shown gives back
    // exactly the value shown in; an edited one its text evaluated as an
    // expression.
    TBlockPropertyValues Values() const;

    // OK takes the boxes only when each edited one holds a usable value:
    // a finite number, a width and a height above 0 and below 1e15, an
    // angle below 1e15 either way (beyond it no digit of a turn is left,
    // nor of a millimetre in a size). Otherwise a
    // message names the first box that does not, which gets the keyboard,
    // and the dialog stays open with the texts as typed.
    void accept() override;

    QLineEdit* LabeledEditName;
    QLineEdit* LabeledEditWidth;
    QLineEdit* LabeledEditHeight;
    QLineEdit* LabeledEditAngle;
    QPushButton* Button1;  // "OK"
    QPushButton* Button2;  // "キャンセル"

private:
    enum class TBox { Width, Height, Angle };
    // The box's value; nothing when it is edited to no usable value.
    std::optional<double> Read(TBox which) const;

    TBlockPropertyValues shown_;
};

// A value as the boxes show it: rounded to five decimals, halves away from
// zero, without trailing zeros ("73", "58.2037", "30" for 29.999999999999996);
// 0 for one that is no finite number.
QString ShownValue(double value);

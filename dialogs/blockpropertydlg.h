#pragma once
// TBlockPropertyDlg: the name of a block insert and its width, height and
// angle, which the user may type anew. The caller fills the values, shows
// the dialog and reads them back after OK.

#include "editor/childhost.h"
#include "platform/ansistring.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class TBlockPropertyDlg : public QDialog {
public:
    TBlockPropertyDlg(QWidget* parent, const TBlockPropertyValues& shown);

    // The values after OK: a box whose text is as it was shown gives back
    // exactly the value shown in; an edited one its text evaluated as an
    // expression (0 for one that is no finite number).
    TBlockPropertyValues Values() const;

    QLineEdit* LabeledEditName;
    QLineEdit* LabeledEditWidth;
    QLineEdit* LabeledEditHeight;
    QLineEdit* LabeledEditAngle;
    QPushButton* Button1;  // "OK"
    QPushButton* Button2;  // "キャンセル"

private:
    double Read(const QLineEdit* box, double shown) const;

    TBlockPropertyValues shown_;
};

// A value as the boxes show it: rounded to five decimals, halves away from
// zero, without trailing zeros ("73", "58.2037", "30" for 29.999999999999996);
// 0 for one that is no finite number.
QString ShownValue(double value);

#pragma once
// The toolbar dialog: which of the seven command toolbars show, one check
// box each. It opens where it was last closed ([twForm] of the ini file),
// else with its right edge on the main window's right edge as the ini file
// last kept it ([mForm]) and 219 pixels below its top; a place off every
// screen counts as none. Every close writes its place back.

#include "platform/ansistring.h"

#include <QDialog>
#include <QPoint>

class QCheckBox;
class QPushButton;

class TToolSetupDlg : public QDialog {
    Q_OBJECT
public:
    TToolSetupDlg(QWidget* owner, const AnsiString& iniFileName);

    // Where the dialog opens for the ini file's values, its own size given.
    static QPoint PlaceFromIni(const AnsiString& iniFileName, QSize size);

    QCheckBox* CheckBox_File = nullptr;
    QCheckBox* CheckBox_Edit = nullptr;
    QCheckBox* CheckBox_Show = nullptr;
    QCheckBox* CheckBox_Insert = nullptr;
    QCheckBox* CheckBox_Color = nullptr;
    QCheckBox* CheckBox_Sen = nullptr;
    QCheckBox* CheckBox_Polygon = nullptr;
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    void done(int result) override;

private:
    AnsiString iniFileName_;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

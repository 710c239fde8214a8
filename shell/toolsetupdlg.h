#pragma once
// The toolbar dialog: which of the seven command toolbars show, one check
// box each. It opens where it was last closed ([twForm] of the ini file),
// else with its frame's right edge on the main window's frame's right edge,
// the main window where the ini file last kept it ([mForm]: the frame's
// left and top, the client's width), and 219 pixels below its top; a place
// off every screen counts as none. Every close writes its place back.

#include "platform/ansistring.h"

#include <QDialog>
#include <QMargins>
#include <QPoint>
#include <QSize>

class QCheckBox;
class QPushButton;

class TToolSetupDlg : public QDialog {
    Q_OBJECT
public:
    TToolSetupDlg(QWidget* owner, const AnsiString& iniFileName);

    // Where the dialog's frame opens for the ini file's values, given the
    // dialog's client size, the margins of its frame and those of the main
    // window's frame.
    static QPoint PlaceFromIni(const AnsiString& iniFileName, QSize size, const QMargins& frame,
                               const QMargins& mainFrame);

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

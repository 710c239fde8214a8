#pragma once
// TSheetSizeDlg: the paper of a drawing, its width, height, origin and
// drawing scale (the n of 1/n). A value holder: the opener fills it through
// the setters, shows it, and after OK reads the fields back ("デフォルト"
// closes it without storing anything). A setter does nothing for the value
// it holds; a value out of its bounds is refused with a message and the
// field and box stay as they were.

#include <QDialog>

class QComboBox;
class QPushButton;
class TTypedLimitEdit;

class TSheetSizeDlg : public QDialog {
public:
    explicit TSheetSizeDlg(QWidget* parent);

    void SetPrintableWidth(double value);
    void SetPrintableHeight(double value);
    void SetSheetWidth(double value);
    void SetSheetHeight(double value);
    void SetOriginX(double value);
    void SetOriginY(double value);
    void SetScale(double value);

    double SheetWidth() const { return sheetWidth_; }
    double SheetHeight() const { return sheetHeight_; }
    double OriginX() const { return originX_; }
    double OriginY() const { return originY_; }
    double Scale() const { return scale_; }
    double PrintableWidth() const { return printableWidth_; }
    double PrintableHeight() const { return printableHeight_; }

    // OK: reads the boxes the user edited (a text that is no number gives
    // the field's value), checks them, stores them all when every check
    // passed (a scale typed cut down to one decimal) and closes with OK in
    // every case. A box left as the dialog showed it keeps its field whole.
    void OKBtnClick();
    // The printer's setup; when confirmed, the printer's paper and its
    // printable area become the sheet's.
    void PrintRefButtonClick();

    TTypedLimitEdit* LabeledEdit1;  // width
    TTypedLimitEdit* LabeledEdit2;  // height
    TTypedLimitEdit* LabeledEdit3;  // origin X, not shown
    TTypedLimitEdit* LabeledEdit4;  // origin Y, not shown
    QComboBox* ComboBox1;           // scale
    QPushButton* PrintRefButton;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;  // "デフォルト"

private:
    double sheetWidth_ = 0.0;
    double sheetHeight_ = 0.0;
    double originX_ = 0.0;
    double originY_ = 0.0;
    double scale_ = 0.0;
    double printableWidth_ = 0.0;
    double printableHeight_ = 0.0;
};

#pragma once
// TGridDlg: the grid of a drawing, its pitch in both directions (in drawing
// units: paper mm times the scale), every how many lines a darker major
// line is drawn, and its origin. A value holder: the opener fills it
// through the setters (each doing nothing for the value it holds), shows
// it, and after OK reads the fields back; OK stores what the boxes the user
// edited read without checking them (a text that is no number keeps the
// field); a box left as the dialog showed it keeps its field whole.

#include <QDialog>

class QComboBox;
class QPushButton;
class TTypedLimitEdit;

class TGridDlg : public QDialog {
public:
    explicit TGridDlg(QWidget* parent);

    void SetGridWidth(double value);
    void SetGridHeight(double value);
    void SetOriginX(double value);
    void SetOriginY(double value);
    // A count the list does not offer becomes 5.
    void SetDivisions(int n);

    double GridWidth() const { return gridWidth_; }
    double GridHeight() const { return gridHeight_; }
    double OriginX() const { return originX_; }
    double OriginY() const { return originY_; }
    int Divisions() const { return divisions_; }

    void OKBtnClick();

    QComboBox* ComboBox1;  // width
    QComboBox* ComboBox2;  // height
    QComboBox* ComboBox3;  // divisions
    TTypedLimitEdit* LabeledEdit3;
    TTypedLimitEdit* LabeledEdit4;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

private:
    double gridWidth_ = 0.0;
    double gridHeight_ = 0.0;
    int divisions_ = 0;
    double originX_ = 0.0;
    double originY_ = 0.0;
};

#pragma once
#include "render/palette.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

// The palette dialog: shows entries 1 to 48 of its own copy of a palette
// with their red, green and blue components, lets the user change the colours
// of entries 1 to 47 with a colour dialog (double click), and on OK writes the
// copy to the palette file, which the palettes built from the next start on
// load. "デフォルト" deletes the palette file.
class TColorSetDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 48;  // grid rows below the header: entries 1..48
    enum Column { NoColumn, SwatchColumn, RedColumn, GreenColumn, BlueColumn, NameColumn, ColumnCount };

    TColorSetDlg(QWidget* owner, const TDPalette& palette);

    // The dialog's copy of the palette.
    const TDPalette& Palette() const { return palette_; }
    QTableWidget* Grid() const { return grid_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* DefaultButton() const { return default_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillGrid();
    void ShowEntry(int entry);
    void CellDoubleClicked(int gridRow, int column);
    void Confirm();
    void RestoreDefault();

    TDPalette palette_;
    QTableWidget* grid_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* default_ = nullptr;
};

// The settings command's work: shows the palette dialog on a copy of palette
// and, when it was closed with OK, tells the user that the change applies
// from the next start. True when the palette file was written.
bool EditPaletteSettings(QWidget* owner, const TDPalette& palette);

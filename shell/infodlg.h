#pragma once
#include "platform/ansistring.h"
#include "platform/deffolder.h"

#include <QDialog>
#include <array>

class QLineEdit;
class QToolButton;
class QPushButton;

// The reference-folder dialog: the two texture folders, the picture folder
// and the figure folder, each chosen with a folder browser. OK writes them to
// [default_path] of the ini file at once and into the main window's folders.
class TInfoDlg : public QDialog {
    Q_OBJECT
public:
    // Rows in the order they are shown.
    enum Row { TileRow, FitRow, GazouRow, ZukeiRow, RowCount };

    TInfoDlg(QWidget* owner, TDefFolder& folders, const AnsiString& iniFileName = TDefFolder::GetIniFileName());

    // The folder a row will store on OK.
    const AnsiString& Folder(Row row) const { return working_[row]; }
    QLineEdit* Edit(Row row) const { return edits_[row]; }
    QToolButton* BrowseButton(Row row) const { return browse_[row]; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Browse(Row row);
    void Confirm();

    TDefFolder& folders_;
    AnsiString iniFileName_;
    std::array<AnsiString, RowCount> working_;
    std::array<QLineEdit*, RowCount> edits_{};
    std::array<QToolButton*, RowCount> browse_{};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

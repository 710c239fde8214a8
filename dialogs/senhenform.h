#pragma once
// TSenHenForm: the line-symbol chooser. The first 16 sets of one .DAT file
// painted as previews in a 4 x 4 grid; the arrow keys and the mouse move a
// highlight, Enter or a release over a cell chooses, Esc cancels, and the
// menu item "データ変更(&C)" opens another file. Run it through RunDialog
// (platform/dialogrunner.h); afterwards read Folder, FileName and SetNo.

#include "platform/ansistring.h"

#include <QDialog>
#include <QImage>
#include <QRect>

#include <vector>

class QAction;
class QMenuBar;
class TSenHenPaint;

class TSenHenForm : public QDialog {
public:
    static constexpr int kRows = 4;
    static constexpr int kColumns = 4;
    static constexpr int kCells = kRows * kColumns;
    static constexpr int kCellSide = 112;
    static constexpr int kPitch = 120;
    static constexpr int kMargin = 8;
    static constexpr int kClientWidth = 550;
    static constexpr int kClientHeight = 489;

    // Folder and file name from the program file, set number 1; the place
    // read from the settings' section "senForm".
    explicit TSenHenForm(QWidget* owner, const AnsiString& iniFileName = AnsiString());
    ~TSenHenForm() override;

    // Values below 1 or above 16 become 1.
    void SetSetNumber(int n);
    // Taken when the folder exists, else the program's folder.
    void SetFolder(const AnsiString& path);
    // Taken when it is a file, else the program file's own path (which is
    // never read: its cells stay empty).
    void SetFileName(const AnsiString& path);

    AnsiString Folder;
    AnsiString FileName;
    int SetNo = 1;
    int Highlight = 0;
    bool IgnoreNextUp = false;

    // The cell rectangle of an index, in the paint widget's pixels.
    static QRect CellRect(int index);
    // The painted grid (the previews, without the marks).
    const QImage& Picture() const { return picture_; }
    QWidget* PaintWidget() const;
    QAction* ChangeFileAction() const { return c1_; }

    // Another file chosen (the menu item's work).
    void C1Click();
    // The previews painted anew.
    void PaintPreviews();

    // What the paint widget hands over.
    void CellHovered(int index);
    void CellReleased(int index);
    void KeyReleased(int key);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    friend class TSenHenPaint;
    void Activate();
    void ShowCaption();
    void SavePlace();
    bool FileChosen() const;

    AnsiString programFile_;
    AnsiString iniFileName_;
    QImage picture_;
    QMenuBar* menu_ = nullptr;
    QAction* c1_ = nullptr;
    TSenHenPaint* paint_ = nullptr;
    bool placeSaved_ = false;
};

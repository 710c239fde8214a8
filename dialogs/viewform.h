#pragma once
// TViewForm "ファイルの選択": one folder shown as a list of its files of the
// kinds the opener switches on, each with a 100 x 100 thumbnail
// (dialogs/filethumbnails.h), as large icons, small icons, a list or
// details. The user sorts the rows, renames a file in place, moves to
// another folder (through the folder chooser seam), refreshes, and chooses
// a file (modal result 6) or cancels (2). Openers reach it through the
// file browser seam (dialogs/filebrowser.h).
//
// The folder is listed once when the dialog is first shown (its first file
// read once the dialog is on the screen, where the reading message shows),
// and then only by a refresh, a rename or a folder change. A listing reads
// one file at a time from the event loop, so the dialog answers while it
// runs; any
// command (refresh, sort, rename, folder change, choosing, closing) stops
// it first, and the left mouse button held down stops it, keeping the rows
// listed so far.

#include "dialogs/filethumbnails.h"
#include "platform/ansistring.h"

#include <QDialog>
#include <QRect>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QListView;
class QMenu;
class QModelIndex;
class QProgressBar;
class QStackedWidget;
class QStandardItemModel;
class QStatusBar;
class QTimer;
class QToolButton;
class QTreeView;

class TViewForm : public QDialog {
public:
    static constexpr int kChosen = 6;
    static constexpr int kCancelled = 2;
    // Attribute bit of a folder row.
    static constexpr std::uint32_t kFolderAttribute = 0x10;

    // openerRect: where the dialog stands when shown (the opener's window);
    // an empty one leaves the place to the system. reader: the thumbnails'
    // maker (the plain one when null).
    TViewForm(QWidget* owner, const QRect& openerRect, TThumbnailReader* reader = nullptr);
    ~TViewForm() override;

    // Show flags, 0 listed, 2 not listed; all 2 at the start.
    int ShowBmp = 2, ShowJpg = 2, ShowEmf = 2, ShowJwk = 2, ShowVpt = 2, ShowQul = 2, ShowPdz = 2;
    int& ShowFlag(TBrowsedKind kind);
    // Lists the kind of that extension (compared without case).
    void ShowKind(const AnsiString& ext);

    AnsiString Folder;    // the folder listed, ending in "/"
    AnsiString FileName;  // the full path of the chosen file
    int SortMode = 0;     // 0 name, 1 extension, 2 size, 3 date
    bool AbortListing = false;

    // Shows a folder: a "/" appended when missing; nothing happens for the
    // folder already shown. The folder is written to the settings ([Folder]
    // View).
    void SetFolder(const AnsiString& path);
    void CmRefreshView();
    void CmSort(int mode);
    enum class ViewStyle { BigIcon, SmallIcon, List, Report };
    void SetViewStyle(ViewStyle style);
    ViewStyle CurrentViewStyle() const { return style_; }
    void MenuFoldClick();
    void SpeedButton1Click();
    void SpeedButton2Click();

    bool Listing() const { return listing_.has_value(); }

    // The rows as shown, top first.
    int RowCount() const;
    AnsiString RowName(int row) const;
    QString RowSizeText(int row) const;
    QString RowDateText(int row) const;
    int RowImageIndex(int row) const;
    bool RowIsFolder(int row) const;
    // The thumbnails: the three standard icons (folder, open folder, file),
    // then one per listed file.
    const std::vector<QImage>& Thumbnails() const { return thumbnails_; }
    // Where the row stands in the view shown (the list's viewport or the
    // details' viewport).
    QRect RowRect(int row) const;
    QWidget* ShownViewport() const;

    // The size and date texts of a row.
    static QString SizeToText(std::uint64_t size);
    static QString DateText(std::int64_t modifiedNs);

    QToolButton* ToolButton1;   // "ディレクトリ"
    QToolButton* ToolButton2;   // the hidden menu button
    QToolButton* SpeedButton1;  // "決定"
    QToolButton* SpeedButton2;  // "×"
    QListView* ListView;
    QTreeView* ReportView;
    QStatusBar* StatusBar;
    QLabel* StatusPanel0;
    QLabel* StatusPanel1;
    QProgressBar* ProgressBar;
    QMenu* ViewPopup;
    QAction* MBigIcon;
    QAction* MSmallIcon;
    QAction* MList;
    QAction* MReport;
    QAction* R3;
    QAction* MSortByName;
    QAction* MSortByExt;
    QAction* MSortBySize;
    QAction* MSortByDate;

    // Renames the row's file to the new name (in place editing ends here);
    // the failure message names both full paths. The folder is listed again.
    void RenameRow(int row, const QString& newName);

    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct TListingJob {
        AnsiString folder;
        std::vector<std::string> names;  // as the file system has them
        std::size_t next = 0;
    };
    struct SavedPanels {
        QString panel0, panel1;
    };

    void ListFolder(const AnsiString& path);
    void ListNext();
    // True when an entry was added as a row.
    bool ListEntry(const std::string& name);
    void StopListing();
    void ClearList();
    void ShowFolderPanels();
    void ShowReadingMessage(const QString& text);
    void HideReadingMessage();
    int AddThumbnail(const QImage& image);
    int SelectedRow() const;
    void ShowContextMenu(QWidget* view, const QPoint& at);
    void WriteFolderSetting() const;

    QRect openerRect_;
    TThumbnailReader* reader_;
    QStandardItemModel* model_;
    QStackedWidget* views_;
    QTimer* listingTimer_;
    std::optional<TListingJob> listing_;
    std::vector<QImage> thumbnails_;
    ViewStyle style_ = ViewStyle::BigIcon;
    bool shownOnce_ = false;
    // A listing of the dialog shown but not yet on the screen waits for it:
    // a reading message painted before would never be seen.
    bool waitingForScreen_ = false;
    int progressMax_ = 0;
};

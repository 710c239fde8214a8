/*
 * Shows the files of one folder as thumbnails or as a detailed table and lets the user sort,
 * rename and choose one. SetFolder reads the names into a listing job at once; a zero-interval
 * timer then calls ListNext, which turns them into model rows one file per turn of the event loop,
 * so the window stays usable. Both views share one model and one selection. StopListing is the
 * single way out of a listing, finished or broken off, and the commands that read or reorder the
 * rows call it first.
 */
#include "dialogs/viewform.h"

#include "platform/deffolder.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/folderchooser.h"
#include "platform/inifile.h"
#include "platform/prompter.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDateTime>
#include <QFileIconProvider>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The data kept on a row's first cell. Sorting, renaming and choosing work from these values and
// not from the texts shown in the other columns.
enum Role {
    kExtRole = Qt::UserRole + 1,
    kSizeRole,
    kModifiedRole,
    kAttributesRole,
    kImageRole,
    kNameRole,
};

const QString kFolderPanel = Q(" 【選択中のディレクトリ】");

// A row's first cell: compares rows as the sort mode says (folders first in
// every mode, then the mode's key, all ascending). Times compare exactly,
// so that the order is a consistent one.
class TRowItem : public QStandardItem {
public:
    // The mode is held by reference to the form's SortMode, so one assignment there changes the
    // order for all rows. The form's field must therefore outlive any comparison.
    TRowItem(const QString& text, const int& mode) : QStandardItem(text), mode_(mode) {}

    bool operator<(const QStandardItem& other) const override
    {
        return Compare(*this, other) < 0;
    }

private:
    static int CompareTexts(const QString& a, const QString& b)
    {
        return QString::localeAwareCompare(a.toLower(), b.toLower());
    }

    int Compare(const QStandardItem& a, const QStandardItem& b) const
    {
        // An item without attributes was not filled by a listing; it is ordered by its text alone.
        if (!a.data(kAttributesRole).isValid() || !b.data(kAttributesRole).isValid())
            return CompareTexts(a.text(), b.text());
        const bool folderA = (a.data(kAttributesRole).toUInt() & TViewForm::kFolderAttribute) != 0;
        const bool folderB = (b.data(kAttributesRole).toUInt() & TViewForm::kFolderAttribute) != 0;
        if (folderA != folderB)
            return folderA ? -1 : 1;
        switch (mode_) {
        case 1: return CompareTexts(a.data(kExtRole).toString(), b.data(kExtRole).toString());
        // Sizes compare as numbers. As shown texts, "1,000" would come before "900".
        case 2: {
            const qulonglong x = a.data(kSizeRole).toULongLong(), y = b.data(kSizeRole).toULongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case 3: {
            const qlonglong x = a.data(kModifiedRole).toLongLong(), y = b.data(kModifiedRole).toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        // Mode 0 and any mode not named above sort by name.
        default: return CompareTexts(a.text(), b.text());
        }
    }

    const int& mode_;
};

// The in-place editor of a row's name: what the user typed renames the
// file; the row itself is rewritten by the listing that follows.
class TRenameDelegate : public QStyledItemDelegate {
public:
    // The form is the delegate's parent and so deletes it, which keeps the reference good for the
    // delegate's whole life.
    explicit TRenameDelegate(TViewForm& form) : QStyledItemDelegate(&form), form_(form) {}

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const auto* edit = qobject_cast<QLineEdit*>(editor);
        // Leaving the editor with the name unchanged must not set off a rename and a new listing.
        if (edit == nullptr || edit->text() == index.data(Qt::DisplayRole).toString())
            return;
        // Row and text are copied out here because the index and the editor will be gone when the
        // timer fires. With the form as its context, the call is dropped if the form is destroyed
        // first.
        const int row = index.row();
        const QString text = edit->text();
        // After the editor has gone: the listing replaces the rows.
        QTimer::singleShot(0, &form_, [form = &form_, row, text] { form->RenameRow(row, text); });
    }

private:
    TViewForm& form_;
};

// Draws the icon to fill a square of the given size: the pixmap an icon supplies may be smaller
// than asked for and is then stretched. An icon without a pixmap gives a transparent square.
QImage IconPicture(const QIcon& icon, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap pixmap = icon.pixmap(QSize(size, size));
    if (!pixmap.isNull())
        painter.drawPixmap(QRect(0, 0, size, size), pixmap);
    return image;
}

// The standard icons: folder, open folder, file; the system's where it has
// them, the style's otherwise.
std::array<QIcon, 3> StandardIcons(const QStyle& style)
{
    QFileIconProvider provider;
    std::array<QIcon, 3> icons{provider.icon(QAbstractFileIconProvider::Folder),
                               QIcon::fromTheme(QStringLiteral("folder-open")),
                               provider.icon(QAbstractFileIconProvider::File)};
    const QStyle::StandardPixmap fallback[3] = {QStyle::SP_DirIcon, QStyle::SP_DirOpenIcon, QStyle::SP_FileIcon};
    // A theme icon that is not found can still be non-null yet offer no sizes, so both are tested
    // before the style's picture is taken.
    for (int i = 0; i < 3; ++i)
        if (icons[std::size_t(i)].isNull() || icons[std::size_t(i)].availableSizes().isEmpty())
            icons[std::size_t(i)] = style.standardIcon(fallback[i]);
    return icons;
}

// The toolbar's folder picture, drawn here.
QIcon FolderButtonIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(150, 110, 20));
    p.setBrush(QColor(240, 200, 80));
    // With half-pixel coordinates the one-pixel pen covers whole pixels, which keeps the edges
    // sharp under antialiasing.
    p.drawRect(QRectF(1.5, 4.5, 13, 9));
    p.drawRect(QRectF(1.5, 2.5, 5, 2));
    return QIcon(pixmap);
}

// The system's message comes in the locale's encoding and is converted to code page 932 for
// ShowMessage.
std::string LastErrorText(int error)
{
    return QStringToCp932(QString::fromLocal8Bit(std::strerror(error)));
}

// Renames without replacing: a name already taken is a failure, as the
// system the files come from has it.
bool RenameWithoutReplacing(const std::string& from, const std::string& to)
{
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // Only these two errors mean that the kernel or the file system does not know the flag. Any
    // other, such as EEXIST for a taken name, is the real answer, and the plain rename below must
    // not be tried.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    struct stat st {};
    // lstat is used so that a symbolic link pointing nowhere also counts as a taken name. Only
    // ENOENT shows that the name is free; after any other error nothing is renamed.
    if (lstat(to.c_str(), &st) == 0 || errno != ENOENT)
        return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

// Builds the widgets, the popup menu and the three standard pictures, but lists nothing: the first
// listing comes with the first show event. Without a reader the plain one is used; a reader passed
// in must stay alive for as long as the dialog lists files.
TViewForm::TViewForm(QWidget* owner, const QRect& openerRect, TThumbnailReader* reader)
    : QDialog(owner), openerRect_(openerRect), reader_(reader != nullptr ? reader : &PlainThumbnailReader())
{
    setObjectName("ViewForm");
    setWindowTitle(Q("ファイルの選択"));
    setSizeGripEnabled(false);

    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName("ToolBar1");
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolbar->setContentsMargins(4, 0, 0, 0);
    ToolButton1 = new QToolButton(toolbar);
    ToolButton1->setObjectName("ToolButton1");
    ToolButton1->setText(Q("ディレクトリ"));
    ToolButton1->setToolTip(Q("ディレクトリの設定"));
    ToolButton1->setIcon(FolderButtonIcon());
    ToolButton1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ToolButton1->setAutoRaise(true);
    toolbar->addWidget(ToolButton1);
    toolbar->addSeparator();
    ToolButton2 = new QToolButton(toolbar);
    ToolButton2->setObjectName("ToolButton2");
    ToolButton2->setToolTip(Q("表示・並べ替え"));
    // The button is kept hidden; its menu opens by a right click in either view.
    ToolButton2->setVisible(false);
    auto* spacer = new QWidget(toolbar);
    spacer->setFixedWidth(96);
    toolbar->addWidget(spacer);
    SpeedButton1 = new QToolButton(toolbar);
    SpeedButton1->setObjectName("SpeedButton1");
    SpeedButton1->setText(Q("決定"));
    SpeedButton1->setToolTip(Q("決定"));
    SpeedButton1->setFixedSize(55, 22);
    {
        QPalette p = SpeedButton1->palette();
        p.setColor(QPalette::ButtonText, Qt::blue);
        SpeedButton1->setPalette(p);
    }
    toolbar->addWidget(SpeedButton1);
    SpeedButton2 = new QToolButton(toolbar);
    SpeedButton2->setObjectName("SpeedButton2");
    SpeedButton2->setText(Q("×"));
    SpeedButton2->setToolTip(Q("キャンセル"));
    SpeedButton2->setFixedSize(55, 22);
    {
        QFont bold = SpeedButton2->font();
        bold.setBold(true);
        SpeedButton2->setFont(bold);
    }
    toolbar->addWidget(SpeedButton2);

    // Five columns: name, size, date and two for comments. The first cell carries the row's data,
    // the others hold only text.
    model_ = new QStandardItemModel(0, 5, this);
    model_->setHorizontalHeaderLabels({Q("名前"), Q("サイズ"), Q("更新日時"), Q("コメント１"), Q("コメント2")});
    model_->setSortRole(Qt::DisplayRole);

    // One editor delegate for each view: a delegate tells every view it
    // serves of its editors.
    ListView = new QListView(this);
    ListView->setObjectName("ListView");
    ListView->setModel(model_);
    ListView->setItemDelegate(new TRenameDelegate(*this));
    ListView->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    ListView->setFrameShape(QFrame::NoFrame);
    ListView->setToolTip(Q("関連づけられていれば実行できます。"));
    ListView->setResizeMode(QListView::Adjust);
    ListView->setUniformItemSizes(true);
    ListView->setContextMenuPolicy(Qt::CustomContextMenu);
    {
        QPalette p = ListView->palette();
        p.setColor(QPalette::Base, Qt::white);
        ListView->setPalette(p);
    }
    ReportView = new QTreeView(this);
    ReportView->setObjectName("ReportView");
    ReportView->setModel(model_);
    // Sharing the selection keeps the chosen row when the view style changes and lets SelectedRow
    // ask one view for both. setModel gives a view a new selection model, so this has to follow
    // both setModel calls.
    ReportView->setSelectionModel(ListView->selectionModel());
    ReportView->setItemDelegate(new TRenameDelegate(*this));
    ReportView->setRootIsDecorated(false);
    ReportView->setItemsExpandable(false);
    ReportView->setSelectionMode(QAbstractItemView::SingleSelection);
    ReportView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    ReportView->setFrameShape(QFrame::NoFrame);
    ReportView->setIconSize(QSize(16, 16));
    ReportView->setContextMenuPolicy(Qt::CustomContextMenu);
    ReportView->setUniformRowHeights(true);
    ReportView->header()->setSectionsMovable(false);
    const int widths[5] = {200, 80, 140, 200, 200};
    for (int c = 0; c < 5; ++c)
        ReportView->setColumnWidth(c, widths[c]);
    views_ = new QStackedWidget(this);
    views_->addWidget(ListView);
    views_->addWidget(ReportView);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName("StatusBar");
    StatusBar->setSizeGripEnabled(false);
    StatusPanel0 = new QLabel(StatusBar);
    StatusPanel0->setObjectName("StatusPanel0");
    StatusPanel0->setMinimumWidth(150);
    StatusPanel1 = new QLabel(StatusBar);
    StatusPanel1->setObjectName("StatusPanel1");
    StatusPanel1->setMinimumWidth(50);
    ProgressBar = new QProgressBar(StatusBar);
    ProgressBar->setObjectName("ProgressBar");
    ProgressBar->setMaximumWidth(150);
    ProgressBar->setTextVisible(false);
    ProgressBar->setVisible(false);
    StatusBar->addWidget(StatusPanel0);
    StatusBar->addWidget(ProgressBar);
    StatusBar->addWidget(StatusPanel1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolbar);
    layout->addWidget(views_, 1);
    layout->addWidget(StatusBar);

    ViewPopup = new QMenu(this);
    ViewPopup->setObjectName("ViewPopup");
    // A ticked item of one of the two radio groups.
    const auto radioItem = [this](QMenu* menu, QActionGroup* group, const char* name, const char* caption,
                                  std::function<void()> run) {
        QAction* a = menu->addAction(Q(caption));
        a->setObjectName(name);
        a->setCheckable(true);
        group->addAction(a);
        // triggered is sent when the user picks the item, not when setChecked is called, so
        // SetViewStyle and CmSort can tick their items without being called again.
        connect(a, &QAction::triggered, this, std::move(run));
        return a;
    };
    QMenu* show = ViewPopup->addMenu(Q("表示(&V)"));
    auto* styles = new QActionGroup(this);
    const auto styleItem = [&](const char* name, const char* caption, ViewStyle style) {
        return radioItem(show, styles, name, caption, [this, style] { SetViewStyle(style); });
    };
    MBigIcon = styleItem("MBigIcon", "大きいアイコン(&G)", ViewStyle::BigIcon);
    MSmallIcon = styleItem("MSmallIcon", "小さいアイコン(&M)", ViewStyle::SmallIcon);
    MList = styleItem("MList", "一覧(&L)", ViewStyle::List);
    MReport = styleItem("MReport", "詳細(&D)", ViewStyle::Report);
    ViewPopup->addSeparator();
    R3 = ViewPopup->addAction(Q("最新の情報に更新(&R)"));
    R3->setObjectName("R3");
    connect(R3, &QAction::triggered, this, [this] { CmRefreshView(); });
    QMenu* sort = ViewPopup->addMenu(Q("並び替え(&S)"));
    auto* sorts = new QActionGroup(this);
    const auto sortItem = [&](const char* name, const char* caption, int mode) {
        return radioItem(sort, sorts, name, caption, [this, mode] { CmSort(mode); });
    };
    MSortByName = sortItem("MSortByName", "名前順(&N)", 0);
    MSortByExt = sortItem("MSortByExt", "拡張子順(&E)", 1);
    MSortBySize = sortItem("MSortBySize", "サイズ(&S)", 2);
    MSortByDate = sortItem("MSortByDate", "日付(&D)", 3);
    MSortByName->setChecked(true);
    ToolButton2->setMenu(ViewPopup);
    ToolButton2->setPopupMode(QToolButton::MenuButtonPopup);

    connect(ToolButton1, &QToolButton::clicked, this, [this] { MenuFoldClick(); });
    connect(ToolButton2, &QToolButton::clicked, this, [this] { CmRefreshView(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(ListView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowContextMenu(ListView, at); });
    connect(ReportView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { ShowContextMenu(ReportView, at); });

    listingTimer_ = new QTimer(this);
    // With an interval of 0 the timer fires whenever the event loop has nothing else pending, so
    // painting and input go on between two files.
    listingTimer_->setInterval(0);
    connect(listingTimer_, &QTimer::timeout, this, [this] { ListNext(); });

    // The standard icons, on the list's white.
    for (const QIcon& icon : StandardIcons(*style())) {
        QImage drawn(kThumbSize, kThumbSize, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        // The temporary painter is finished at the end of this statement, before the image is
        // copied into the list.
        QPainter(&drawn).drawImage(0, 0, IconPicture(icon, kThumbSize));
        thumbnails_.push_back(drawn);
    }
    // This needs the menu items, both views and the stack to exist, so it comes near the end.
    SetViewStyle(ViewStyle::BigIcon);
    resize(524, 271);
}

// A listing still under way holds the application-wide wait cursor, which would otherwise stay
// after the dialog has gone.
TViewForm::~TViewForm()
{
    StopListing();
}

// In these flags 0 means that the kind is listed and any other value that it is left out. A
// reference is returned so that ShowKind can write through it.
int& TViewForm::ShowFlag(TBrowsedKind kind)
{
    switch (kind) {
    case TBrowsedKind::Bmp: return ShowBmp;
    case TBrowsedKind::Jpg: return ShowJpg;
    case TBrowsedKind::Emf: return ShowEmf;
    case TBrowsedKind::Jwk: return ShowJwk;
    case TBrowsedKind::Vpt: return ShowVpt;
    case TBrowsedKind::Qul: return ShowQul;
    case TBrowsedKind::Pdz: break;
    }
    return ShowPdz;
}

// Switches a kind on for the next listing; rows already there do not change. An extension that
// belongs to no known kind is ignored.
void TViewForm::ShowKind(const AnsiString& ext)
{
    if (const auto kind = BrowsedKindOf(ext))
        ShowFlag(*kind) = 0;
}

// ------------------------------------------------------------- showing

void TViewForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    if (openerRect_.isValid())
        setGeometry(openerRect_.normalized());
    // The native window exists by now, which it need not in the constructor. Its expose events
    // tell when a waiting listing may go on.
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
    // The first listing: the kinds the opener switched on after its
    // SetFolder. Later activations list nothing.
    CmRefreshView();
}

bool TViewForm::eventFilter(QObject* watched, QEvent* event)
{
    // The dialog comes on the screen: a listing waiting for it goes on once
    // the window is painted.
    if (event->type() == QEvent::Expose && watched == windowHandle() && waitingForScreen_ && listing_) {
        // Cleared first, so that later expose events do not start the timer again.
        waitingForScreen_ = false;
        listingTimer_->start();
    }
    return QDialog::eventFilter(watched, event);
}

void TViewForm::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape take the same path as the two buttons, so Enter without a selected row
    // gives the message and leaves the dialog open.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: SpeedButton1Click(); return;
    case Qt::Key_Escape: SpeedButton2Click(); return;
    default: QDialog::keyPressEvent(event);
    }
}

void TViewForm::done(int result)
{
    // Every way of closing passes here, so no listing goes on and no wait cursor stays behind a
    // closed dialog.
    StopListing();
    QDialog::done(result);
}

// QDialog calls this when the window is closed by its frame; the caller then gets the same result
// as from the cancel button.
void TViewForm::reject()
{
    done(kCancelled);
}

void TViewForm::ShowContextMenu(QWidget* view, const QPoint& at)
{
    // An item view reports the position in its viewport's coordinates, so it is the viewport that
    // maps it to the screen.
    ViewPopup->popup(static_cast<QAbstractItemView*>(view)->viewport()->mapToGlobal(at));
}

// ------------------------------------------------------------- folders

void TViewForm::SetFolder(const AnsiString& given)
{
    // Folder always gets a trailing slash here, so that a file's path is just Folder + name:
    // "/a/b" becomes "/a/b/", and an empty path becomes "/".
    AnsiString path = given;
    if (path.empty() || path.back() != '/')
        path += '/';
    // The folder already shown is not listed again; CmRefreshView gets past this test by clearing
    // Folder first.
    if (path == Folder)
        return;
    ListFolder(path);
    Folder = path;
    ShowFolderPanels();
    WriteFolderSetting();
}

void TViewForm::WriteFolderSetting() const
{
    TMemIniFile ini(TDefFolder::GetIniFileName());
    ini.WriteString("Folder", "View", Folder);
    ini.UpdateFile();
}

void TViewForm::ShowFolderPanels()
{
    StatusPanel0->setText(kFolderPanel);
    StatusPanel1->setText(Cp932ToQString(Folder));
}

void TViewForm::CmRefreshView()
{
    // The copy is needed because Folder is cleared before its value is passed on. The refresh runs
    // through SetFolder, so it also writes the setting again.
    const AnsiString folder = Folder;
    Folder.clear();
    SetFolder(folder);
}

void TViewForm::MenuFoldClick()
{
    // The chooser may run an event loop of its own, in which the timer would go on adding rows.
    StopListing();
    AnsiString start = Folder;
    if (!start.empty() && start.back() == '/')
        start.pop_back();
    AnsiString chosen;
    if (CurrentFolderChooser().ChooseFolder(this, Sjis(u8"フォルダを選択し開いてください"), start, chosen))
        SetFolder(chosen);
    else
        ShowMessage(start);
}

// ------------------------------------------------------------- listing

void TViewForm::ClearList()
{
    // Rows and thumbnails go together, since each row keeps an index into thumbnails_. The three
    // standard pictures stay, so the first file listed gets index 3.
    model_->removeRows(0, model_->rowCount());
    thumbnails_.resize(3);
}

void TViewForm::StopListing()
{
    // ListFolder sets one override cursor for each job, and this test makes sure that it is taken
    // back once only. It also makes the call harmless when nothing is being listed.
    if (!listing_)
        return;
    listingTimer_->stop();
    listing_.reset();
    waitingForScreen_ = false;
    HideReadingMessage();
    QApplication::restoreOverrideCursor();
    // HideReadingMessage has just emptied the first panel, so the folder texts are put back.
    ShowFolderPanels();
}

void TViewForm::ListFolder(const AnsiString& path)
{
    // The old job goes first: its names belong to the folder before and would otherwise be joined
    // to the new path.
    StopListing();
    AbortListing = false;
    Folder = path;
    ClearList();
    if (path.empty())
        return;
    // Nothing listed (the opener's SetFolder before it switches its kinds
    // on): the folder is not even opened, so that one that cannot be is
    // said once, by the listing that follows when the dialog shows.
    const int shown[] = {ShowBmp, ShowJpg, ShowEmf, ShowJwk, ShowVpt, ShowQul, ShowPdz};
    if (std::none_of(std::begin(shown), std::end(shown), [](int flag) { return flag == 0; }))
        return;
    DIR* dir = opendir(FileSystemPath(path).c_str());
    if (dir == nullptr) {
        // The rows of the folder before are gone: a row chosen now would
        // name a file that is not in the folder shown.
        ShowMessage(LastErrorText(errno));
        return;
    }
    // All names are read at once and the directory closed, so no handle stays open between turns
    // of the event loop. Files created after this appear only with the next refresh.
    TListingJob listing;
    listing.folder = path;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        // The names are kept as the file system's own bytes; ListEntry converts them.
        if (name != "." && name != "..")
            listing.names.push_back(name);
    }
    closedir(dir);
    listing_ = std::move(listing);
    // Paired with the restore in StopListing, which acts only while listing_ is set.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    listingTimer_->start();
}

void TViewForm::ListNext()
{
    // Shown but not on the screen yet (the first listing starts as the
    // dialog is shown): the files wait for it.
    if (listing_ && isVisible() && !testAttribute(Qt::WA_Mapped)) {
        // With the timer stopped, only the expose event seen by eventFilter sets the listing going
        // again.
        listingTimer_->stop();
        waitingForScreen_ = true;
        return;
    }
    while (listing_) {
        // Holding the left mouse button down breaks the listing off for good. The rows made so far
        // stay; only a refresh or another folder lists anew.
        if (QGuiApplication::mouseButtons() & Qt::LeftButton) {
            AbortListing = true;
            StopListing();
            return;
        }
        if (listing_->next >= listing_->names.size()) {
            StopListing();
            return;
        }
        // The name is copied and the position moved on before the file is read, because the job
        // may be gone when ListEntry returns. Names that are skipped cost no turn: the loop goes
        // straight on to the next.
        const std::string name = listing_->names[listing_->next++];
        // One file listed for each turn of the event loop.
        if (ListEntry(name))
            return;
    }
}

// Makes the row for one name. True means that this turn of the event loop is used up, false that
// the name was passed over and the next may follow at once.
bool TViewForm::ListEntry(const std::string& name)
{
    // A name the program's strings cannot hold exactly would name another
    // file: it is left out.
    const AnsiString caption = FromFileSystemPath(name);
    if (!IsExactFileName(caption))
        return false;
    // The extension decides before the file is touched, so files of other kinds cost no system
    // call. The test holds for folders too: one is listed only if its name ends in a listed
    // extension.
    const auto kind = BrowsedKindOf(ExtractFileExt(caption));
    if (!kind || ShowFlag(*kind) != 0)
        return false;
    const AnsiString path = listing_->folder + caption;
    const std::string systemPath = FileSystemPath(path);
    // stat follows a symbolic link; for a link pointing nowhere lstat describes the link itself.
    // Such an entry is listed with size 0 and the empty drawing.
    struct stat st {};
    if (stat(systemPath.c_str(), &st) != 0 && lstat(systemPath.c_str(), &st) != 0)
        return false;
    const bool folder = S_ISDIR(st.st_mode);
    const std::uint64_t size = S_ISREG(st.st_mode) ? std::uint64_t(st.st_size) : 0;
    // Whole nanoseconds since the epoch: 5 s and 250 ns give 5000000250. Sorting by date uses this
    // exact value, while DateText cuts it to milliseconds.
    const std::int64_t modified = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;

    // A folder shows the folder icon; a file never does, even one that gives
    // no thumbnail: it shows an empty drawing.
    int image = 0;
    QImage thumbnail;
    // Only regular files are opened: reading a pipe or a device could block.
    if (S_ISREG(st.st_mode)) {
        const bool drawing = IsDrawingKind(*kind);
        if (drawing)
            ShowReadingMessage(Cp932ToQString(path) + Q("を読み込み中"));
        thumbnail = reader_->Read(path, *kind, [this](int at) {
            // A negative report gives the total and the others the position: -40 sets the range to
            // 0 to 40, and 10 then stands at a quarter. The lower bound of 1 avoids the range 0 to
            // 0, which Qt shows as a busy bar.
            if (at < 0) {
                progressMax_ = -at;
                ProgressBar->setRange(0, std::max(1, progressMax_));
                ProgressBar->setValue(0);
            } else {
                ProgressBar->setValue(std::min(at, std::max(1, progressMax_)));
            }
        });
        if (drawing)
            HideReadingMessage();
    }
    if (!folder)
        image = AddThumbnail(thumbnail.isNull() ? EmptyDrawingThumbnail() : thumbnail);
    // The listing may have ended while the file was being read, and then no row may be added.
    if (!listing_)
        return true;

    auto* item = new TRowItem(Cp932ToQString(caption), SortMode);
    item->setData(QString::fromStdString(Cp932ToUtf8(ExtractFileExt(caption))), kExtRole);
    item->setData(qulonglong(size), kSizeRole);
    item->setData(qlonglong(modified), kModifiedRole);
    item->setData(uint(folder ? kFolderAttribute : 0), kAttributesRole);
    item->setData(image, kImageRole);
    // The name in code page 932 is kept beside the shown text, so that RowName can build paths
    // without converting back.
    item->setData(QByteArray::fromStdString(caption), kNameRole);
    item->setData(QIcon(QPixmap::fromImage(thumbnails_[std::size_t(image)])), Qt::DecorationRole);
    // Only the first cell can be edited, since an edit there means a rename.
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
    QList<QStandardItem*> cells{item};
    const auto cell = [](const QString& text) {
        auto* c = new QStandardItem(text);
        c->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        return c;
    };
    auto* sizeCell = cell(SizeToText(size));
    sizeCell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cells << sizeCell << cell(DateText(modified)) << cell(QString()) << cell(QString());
    // Rows are appended in the order the directory gave them; CmSort is what puts them in order.
    model_->appendRow(cells);
    return true;
}

int TViewForm::AddThumbnail(const QImage& image)
{
    QImage fitted = image.convertToFormat(QImage::Format_RGB32);
    // The picture is stretched to the square without regard to its proportions, so a reader that
    // wants them kept must deliver the full size itself.
    if (fitted.size() != QSize(kThumbSize, kThumbSize))
        fitted = fitted.scaled(kThumbSize, kThumbSize);
    thumbnails_.push_back(fitted);
    return int(thumbnails_.size()) - 1;
}

void TViewForm::ShowReadingMessage(const QString& text)
{
    StatusPanel0->setText(text);
    ProgressBar->setValue(0);
    ProgressBar->setVisible(true);
    // Painted at once, because reading the file holds up the event loop and an ordinary update
    // would come too late.
    StatusBar->repaint();
}

void TViewForm::HideReadingMessage()
{
    ProgressBar->setVisible(false);
    StatusPanel0->clear();
    StatusBar->repaint();
}

// ------------------------------------------------------------- texts

QString TViewForm::SizeToText(std::uint64_t size)
{
    // Folders and empty files show no size at all.
    if (size == 0)
        return QString();
    QString digits = QString::number(size);
    // Commas go in from the right, so that positions further left stay valid: 1234567 gets one at
    // 4 and then at 1, giving 1,234,567. Stopping at 0 keeps 123456 from starting with a comma.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

QString TViewForm::DateText(std::int64_t modifiedNs)
{
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(modifiedNs / 1000000);
    if (!when.isValid())
        return QString();
    const QLocale locale;
    QString text = locale.toString(when.date(), QLocale::ShortFormat);
    // A time of exactly midnight is left out and the date stands alone.
    if (when.time() != QTime(0, 0))
        text += QLatin1Char(' ') + locale.toString(when.time(), QLocale::LongFormat);
    return text;
}

// ------------------------------------------------------------- sorting and styles

void TViewForm::CmSort(int mode)
{
    // The rows are sorted once, as they are now, so the listing is stopped before it can add more.
    StopListing();
    SortMode = mode;
    QAction* const items[4] = {MSortByName, MSortByExt, MSortBySize, MSortByDate};
    if (mode >= 0 && mode < 4)
        items[mode]->setChecked(true);
    // The order comes from TRowItem's comparison, which reads SortMode; the mode has to be set
    // before this call. Sorting by the first column moves whole rows.
    model_->sort(0, Qt::AscendingOrder);
}

void TViewForm::SetViewStyle(ViewStyle style)
{
    // ShownViewport and RowRect choose their view by this value, so it must agree with the page
    // set at the end.
    style_ = style;
    switch (style) {
    case ViewStyle::BigIcon:
        MBigIcon->setChecked(true);
        ListView->setViewMode(QListView::IconMode);
        ListView->setIconSize(QSize(kThumbSize, kThumbSize));
        // The cell is larger than the picture to leave room for the name below it, wrapped over
        // several lines if need be.
        ListView->setGridSize(QSize(kThumbSize + 30, kThumbSize + 36));
        ListView->setWordWrap(true);
        ListView->setFlow(QListView::LeftToRight);
        ListView->setWrapping(true);
        break;
    case ViewStyle::SmallIcon:
        MSmallIcon->setChecked(true);
        ListView->setViewMode(QListView::ListMode);
        ListView->setIconSize(QSize(16, 16));
        ListView->setGridSize(QSize(160, 20));
        ListView->setFlow(QListView::LeftToRight);
        ListView->setWrapping(true);
        break;
    case ViewStyle::List:
        MList->setChecked(true);
        ListView->setViewMode(QListView::ListMode);
        ListView->setIconSize(QSize(16, 16));
        // An empty size switches the grid off, so each item takes the room it needs.
        ListView->setGridSize(QSize());
        ListView->setFlow(QListView::TopToBottom);
        ListView->setWrapping(true);
        break;
    case ViewStyle::Report: MReport->setChecked(true); break;
    }
    // Icon mode by itself lets the user drag items about; static keeps them in their places.
    ListView->setMovement(QListView::Static);
    // The items' size is measured once for all rows; it is measured again
    // for the new icons.
    ListView->setUniformItemSizes(false);
    ListView->setUniformItemSizes(true);
    ListView->doItemsLayout();
    // The cast gives both branches one pointer type, which the conditional expression needs.
    views_->setCurrentWidget(style == ViewStyle::Report ? static_cast<QWidget*>(ReportView) : ListView);
}

// ------------------------------------------------------------- rows

int TViewForm::RowCount() const { return model_->rowCount(); }

// The row must exist: an index outside the model has no item to read from. The same holds for the
// other functions that read a row.
AnsiString TViewForm::RowName(int row) const
{
    return model_->item(row, 0)->data(kNameRole).toByteArray().toStdString();
}

QString TViewForm::RowSizeText(int row) const { return model_->item(row, 1)->text(); }

QString TViewForm::RowDateText(int row) const { return model_->item(row, 2)->text(); }

int TViewForm::RowImageIndex(int row) const { return model_->item(row, 0)->data(kImageRole).toInt(); }

bool TViewForm::RowIsFolder(int row) const
{
    return (model_->item(row, 0)->data(kAttributesRole).toUInt() & kFolderAttribute) != 0;
}

QWidget* TViewForm::ShownViewport() const
{
    // RowRect gives its rectangle in the coordinates of this viewport.
    return style_ == ViewStyle::Report ? ReportView->viewport() : ListView->viewport();
}

QRect TViewForm::RowRect(int row) const
{
    const QModelIndex index = model_->index(row, 0);
    return style_ == ViewStyle::Report ? ReportView->visualRect(index) : ListView->visualRect(index);
}

int TViewForm::SelectedRow() const
{
    // The selection belongs to both views. The table may select several cells, but with single
    // selection they all lie in one row, so the first is enough.
    const QModelIndexList rows = ListView->selectionModel()->selectedIndexes();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// ------------------------------------------------------------- commands

void TViewForm::RenameRow(int row, const QString& newName)
{
    // This runs a turn after the edit ended, so the row number is checked against the rows there
    // are now.
    StopListing();
    if (row < 0 || row >= model_->rowCount())
        return;
    // Both paths are built before the refresh at the end, which replaces the rows.
    const AnsiString before = Folder + RowName(row);
    const AnsiString name = QStringToCp932(newName);
    const AnsiString after = Folder + name;
    // An empty name, one naming another folder, or one the file system would
    // get in another spelling renames nothing.
    const bool usable = !name.empty() && name != "." && name != ".." && name.find('/') == AnsiString::npos &&
                        Cp932ToQString(name) == newName;
    if (!usable || !RenameWithoutReplacing(FileSystemPath(before), FileSystemPath(after)))
        ShowMessage(Sjis(u8"ファイルの変換に失敗しました。\n変更前：") + before + Sjis(u8"\n変更後：") + after);
    // Done after a failure too, so that the list shows the names as they are on the disk.
    CmRefreshView();
}

void TViewForm::SpeedButton1Click()
{
    // Choosing does not wait for the end of a listing; the rows made so far are enough.
    StopListing();
    const int row = SelectedRow();
    if (row < 0) {
        ShowMessage(Sjis(u8"選択されていません"));
        return;
    }
    // The full path is set before the dialog closes, so that the caller finds it once the result
    // is kChosen. Cancelling leaves FileName as it was.
    FileName = Folder + RowName(row);
    done(kChosen);
}

void TViewForm::SpeedButton2Click()
{
    done(kCancelled);
}

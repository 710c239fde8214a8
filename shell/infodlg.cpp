/*
 * Edits four folder settings on working copies. Each show fills working_ from the ini file, Browse
 * replaces one row's copy, and Confirm writes all four to the ini file and to the caller's
 * folders_. Cancel leaves both untouched, and the next show drops what was browsed. The edits only
 * mirror working_, so the two must change together.
 */
#include "shell/infodlg.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/folderchooser.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString Q(const char8_t* utf8)
{
    return Cp932ToQString(Sjis(utf8));
}

struct RowText {
    const char8_t* label;
    const char* key;
};

// The order must match the Row enum, since the row number indexes this table, working_, edits_ and
// browse_ alike.
constexpr RowText kRows[TInfoDlg::RowCount] = {
    {u8"テクスチャ1(&T)", "TileFile"},
    {u8"テクスチャ2(&F)", "FitFile"},
    {u8"画像(&I)", "GazouFile"},
    {u8"図形(&Z)", "ZukeiFile"},
};

}  // namespace

TInfoDlg::TInfoDlg(QWidget* owner, TDefFolder& folders, const AnsiString& iniFileName)
    : QDialog(owner), folders_(folders), iniFileName_(iniFileName)
{
    setWindowTitle(Q(u8"参照フォルダーの設定"));

    auto* group = new QGroupBox(Q(u8"フォルダー"), this);
    auto* grid = new QGridLayout(group);
    for (int r = 0; r < RowCount; ++r) {
        auto* label = new QLabel(Q(kRows[r].label), group);
        auto* edit = new QLineEdit(group);
        // Only browsed folders are stored, so the edits show them and take
        // no typing that OK would then silently drop.
        edit->setReadOnly(true);
        edit->setMinimumWidth(320);
        // The buddy makes the label's "&" letter work: Alt+T moves the focus to the first row's
        // edit.
        label->setBuddy(edit);
        auto* button = new QToolButton(group);
        button->setText(QStringLiteral("..."));
        button->setToolTip(Q(u8"フォルダーを参照"));
        grid->addWidget(label, r, 0);
        grid->addWidget(edit, r, 1);
        grid->addWidget(button, r, 2);
        edits_[r] = edit;
        browse_[r] = button;
        // The lambda needs its own copy of the row, as r has moved on by the time a button is
        // clicked.
        const Row row = static_cast<Row>(r);
        connect(button, &QToolButton::clicked, this, [this, row] { Browse(row); });
    }

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    cancel_ = new QPushButton(Q(u8"キャンセル"), this);
    connect(ok_, &QPushButton::clicked, this, &TInfoDlg::Confirm);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

void TInfoDlg::showEvent(QShowEvent* event)
{
    // The ini file, not the main window's folders, gives the starting texts.
    const TMemIniFile ini(iniFileName_);
    const AnsiString myDocuments = TDefFolder::GetMyDocumentsFolder();
    for (int r = 0; r < RowCount; ++r) {
        // A key missing from the file falls back to the documents folder.
        working_[r] = ini.ReadString(kDefaultPathSection, kRows[r].key, myDocuments);
        edits_[r]->setText(Cp932ToQString(working_[r]));
    }
    QDialog::showEvent(event);
}

void TInfoDlg::Browse(Row row)
{
    AnsiString chosen;
    // The browser starts at the row's current working folder, so a second browse continues from
    // the first choice.
    if (!CurrentFolderChooser().ChooseFolder(this, Sjis(u8"フォルダを選択して下さい"), working_[row], chosen))
        return;
    // A choice that is not an existing folder is dropped without a message, and the row keeps its
    // former one.
    if (!DirectoryExists(chosen))
        return;
    working_[row] = chosen;
    edits_[row]->setText(Cp932ToQString(chosen));
}

void TInfoDlg::Confirm()
{
    TMemIniFile ini(iniFileName_);
    for (int r = 0; r < RowCount; ++r)
        ini.WriteString(kDefaultPathSection, kRows[r].key, working_[r]);
    ini.UpdateFile();  // a failed write leaves the old file; nothing more to do
    // These are set whether or not the file could be written, so the choice holds for the running
    // program either way. A new row needs its own assignment here, unlike in the loops over kRows.
    folders_.TileFile = working_[TileRow];
    folders_.FitFile = working_[FitRow];
    folders_.GazouFile = working_[GazouRow];
    folders_.ZukeiFile = working_[ZukeiRow];
    accept();
}

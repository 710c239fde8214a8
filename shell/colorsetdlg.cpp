/*
 * Edits a private copy of a palette in a grid and writes that copy to the palette file on OK. The
 * constructor creates the cells once, showing the dialog fills them from the copy, and a double
 * click on a colour cell changes the copy and refreshes that one row. EditPaletteSettings wraps
 * the whole run; the palette its caller passes in is not changed.
 */
#include "shell/colorsetdlg.h"
#include "platform/encoding.h"
#include "platform/numtext.h"
#include "platform/prompter.h"
#include "platform/colorchooser.h"
#include "platform/dialogrunner.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString Q(const char8_t* utf8)
{
    return Cp932ToQString(Sjis(utf8));
}

QColor ToQColor(TColor color)
{
    const TColor plain = ColorToRGB(color);
    return QColor(ColorRed(plain), ColorGreen(plain), ColorBlue(plain));
}

// Rows whose colour the user may change: entry 48, the default brush white,
// stays as it is.
constexpr int kLastEditableEntry = 47;

}  // namespace

TColorSetDlg::TColorSetDlg(QWidget* owner, const TDPalette& palette) : QDialog(owner), palette_(palette)
{
    setWindowTitle(Q(u8"パレットの設定"));

    grid_ = new QTableWidget(kRows, ColumnCount, this);
    grid_->setHorizontalHeaderLabels({Q(u8" No"), Q(u8" ｶﾗｰ"), Q(u8" R"), Q(u8" G"), Q(u8" B"), Q(u8" 名前")});
    grid_->verticalHeader()->hide();
    // Without edit triggers a double click opens no cell editor, which leaves it free to open the
    // colour chooser.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::NoSelection);
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->verticalHeader()->setDefaultSectionSize(20);
    grid_->setColumnWidth(NoColumn, 40);
    grid_->setColumnWidth(SwatchColumn, 48);
    grid_->setColumnWidth(RedColumn, 40);
    grid_->setColumnWidth(GreenColumn, 40);
    grid_->setColumnWidth(BlueColumn, 40);
    grid_->setMinimumSize(380, 360);
    // A new QTableWidget holds no items, and ShowEntry uses item() without a null check, so each
    // cell must get its item here. The grid owns them.
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < ColumnCount; ++column) {
            auto* item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled);
            grid_->setItem(row, column, item);
        }
    connect(grid_, &QTableWidget::cellDoubleClicked, this, &TColorSetDlg::CellDoubleClicked);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    cancel_ = new QPushButton(Q(u8"キャンセル"), this);
    default_ = new QPushButton(Q(u8"デフォルト"), this);
    connect(ok_, &QPushButton::clicked, this, &TColorSetDlg::Confirm);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(default_, &QPushButton::clicked, this, &TColorSetDlg::RestoreDefault);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(default_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
}

// May run more than once for one dialog. The rows are read from palette_, so colours already
// changed in the dialog survive a refill.
void TColorSetDlg::showEvent(QShowEvent* event)
{
    FillGrid();
    grid_->setCurrentCell(0, NameColumn);
    QDialog::showEvent(event);
}

void TColorSetDlg::FillGrid()
{
    for (int entry = 1; entry <= kRows; ++entry)
        ShowEntry(entry);
}

// Entry 0 (white, the background) is not shown: grid row r - 1 is entry r.
void TColorSetDlg::ShowEntry(int entry)
{
    const int row = entry - 1;
    const TColor color = ColorToRGB(palette_.GetColor(entry));
    grid_->item(row, NoColumn)->setText(Cp932ToQString(" " + IntToStr(entry)));
    grid_->item(row, SwatchColumn)->setBackground(ToQColor(color));
    grid_->item(row, RedColumn)->setText(Cp932ToQString(IntToStr(ColorRed(color))));
    grid_->item(row, GreenColumn)->setText(Cp932ToQString(IntToStr(ColorGreen(color))));
    grid_->item(row, BlueColumn)->setText(Cp932ToQString(IntToStr(ColorBlue(color))));
    grid_->item(row, NameColumn)->setText(Cp932ToQString(palette_.GetName(entry)));
}

void TColorSetDlg::CellDoubleClicked(int gridRow, int column)
{
    const int entry = gridRow + 1;
    // Row 0 is entry 1 and passes; row 47 is entry 48, above kLastEditableEntry, and is refused.
    // The swatch, red, green and blue columns respond, the number and name columns do not.
    if (entry < 1 || entry > kLastEditableEntry || column < SwatchColumn || column > BlueColumn)
        return;
    TColor chosen = 0;
    // On a cancel neither palette_ nor the row changes, and chosen is not used.
    if (!CurrentColorChooser().ChooseColor(this, palette_.GetColor(entry), chosen))
        return;
    // An entry beyond a short palette has no colour to change; the setter
    // leaves it alone and the row keeps showing white.
    palette_.SetColor(entry, ColorToRGB(chosen));
    ShowEntry(entry);
}

void TColorSetDlg::Confirm()
{
    // A failed save returns before accept(), so the dialog stays open with the edits still in
    // palette_.
    if (!palette_.SaveToFile()) {
        MessageDlg(Sjis(u8"パレットファイルを保存できませんでした。\n") + PaletteFileName(), MessageKind::Error,
                   MessageButtons::Ok);
        return;
    }
    accept();
}

void TColorSetDlg::RestoreDefault()
{
    // Touches the file alone: palette_ and the grid keep their colours, and the dialog stays open.
    DeletePaletteFile();
}

bool EditPaletteSettings(QWidget* owner, const TDPalette& palette)
{
    TColorSetDlg dialog(owner, palette);
    // Confirm accepts only after a successful save, so the message below appears only once the
    // file is written.
    if (RunDialog(dialog) != QDialog::Accepted)
        return false;
    ShowMessage(Sjis(u8"この変更は次回起動時から反映されます。"));
    return true;
}

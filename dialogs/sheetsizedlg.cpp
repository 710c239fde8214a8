/*
 * Lets the user set a drawing's paper width, height and scale, and carries its origin along in two
 * hidden boxes. Each of these values lives in a double field and, rounded, as text in a box. The
 * setters check a value, store it and show it through ShowText, which also notes the text as the
 * dialog's own. OKBtnClick goes the other way and reads a box only when EditedByUser finds its
 * text changed since, so the rounding of the display does not reach the fields.
 * PrintRefButtonClick feeds the printer's paper through the same setters.
 */
#include "dialogs/sheetsizedlg.h"

#include "dialogs/listtyping.h"
#include "dialogs/showntext.h"
#include "dialogs/typedlimitedit.h"
#include "output/pagemetrics.h"
#include "platform/ansistring.h"
#include "platform/encoding.h"
#include "platform/numtext.h"
#include "platform/printer.h"
#include "platform/prompter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// Takes plain literals as UTF-8, which the Japanese captions need; fromLatin1 is used only where
// the text is ASCII.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

const char8_t* const kSizeMessage = u8"用紙サイズは、10mm以上 100000mm以下 で指定してください。";
const char8_t* const kOriginMessage = u8"用紙原点は、-50000以上以上 50000mm以下 で指定してください。";
const char8_t* const kOriginYMessage = u8"用紙原点は、-2000以上以上 2000mm以下 で指定してください。";
const char8_t* const kScaleMessage = u8"縮尺は、0 より大きく 1000 以下 で指定してください。";

void Refuse(const char8_t* message) { MessageDlg(Sjis(message), MessageKind::Information, MessageButtons::Ok); }

// Written so that NaN lies in no range.
bool Within(double v, double low, double high) { return v >= low && v <= high; }

// The largest finite double has 309 digits before the point; with a sign, the point and two
// decimals that is 313 characters, which fits the buffer.
QString Fixed(double v, int decimals)
{
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return QString::fromLatin1(text);
}

// The box's number, or fallback when its text is none.
double ReadNumber(const QString& text, double fallback)
{
    double v = 0.0;
    return TryStrToFloat(QStringToCp932(text), v) ? v : fallback;
}

}  // namespace

// The widgets are children of the dialog, which deletes them. The fields are still 0.0 here while
// the boxes read 420, 594 and 1; the opener's setter calls bring field and box together.
TSheetSizeDlg::TSheetSizeDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName("SheetSizeDlg");
    setWindowTitle(Q("用紙の設定"));
    LabeledEdit1 = new TTypedLimitEdit(QStringLiteral("420"), 4, this);
    LabeledEdit1->setObjectName("LabeledEdit1");
    LabeledEdit2 = new TTypedLimitEdit(QStringLiteral("594"), 4, this);
    LabeledEdit2->setObjectName("LabeledEdit2");
    LabeledEdit3 = new TTypedLimitEdit(QString(), 4, this);
    LabeledEdit3->setObjectName("LabeledEdit3");
    // The origin boxes stay hidden, so nobody types in them and OK hands back the origin as the
    // setters left it.
    LabeledEdit3->hide();
    LabeledEdit4 = new TTypedLimitEdit(QString(), 4, this);
    LabeledEdit4->setObjectName("LabeledEdit4");
    LabeledEdit4->hide();
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setEditable(true);
    for (const char* item : {"1", "10", "30", "50", "100", "200", "300", "500", "600", "1000"})
        ComboBox1->addItem(QString::fromLatin1(item));
    ComboBox1->setEditText(QStringLiteral("1"));
    TakeTypedTextAsIs(ComboBox1);
    // The texts it opens with stand for the fields until a setter writes
    // another: a box nobody edited gives back its field.
    NoteShownText(LabeledEdit1);
    NoteShownText(LabeledEdit2);
    NoteShownText(LabeledEdit3);
    NoteShownText(LabeledEdit4);
    NoteShownText(ComboBox1);
    PrintRefButton = new QPushButton(Q("印刷ｻｲｽﾞから参照(&R)..."), this);
    PrintRefButton->setObjectName("PrintRefButton");
    PrintRefButton->setToolTip(Q("プリンタの用紙サイズを参照する"));
    OKBtn = new QPushButton(Q("OK"), this);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(Q("デフォルト"), this);
    CancelBtn->setObjectName("CancelBtn");
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(PrintRefButton, &QPushButton::clicked, this, [this] { PrintRefButtonClick(); });

    auto* grid = new QGridLayout;
    // The buddy makes the caption's & letter work as a shortcut: Alt+W moves the focus to the
    // width box.
    const auto caption = [this](const char* text, QWidget* buddy) {
        auto* label = new QLabel(Q(text), this);
        label->setBuddy(buddy);
        return label;
    };
    grid->addWidget(caption("幅(&W)", LabeledEdit1), 0, 0);
    grid->addWidget(LabeledEdit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm"), this), 0, 2);
    grid->addWidget(caption("高さ(&H)", LabeledEdit2), 1, 0);
    grid->addWidget(LabeledEdit2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm"), this), 1, 2);
    grid->addWidget(caption("縮尺(&S) 1 / ", ComboBox1), 2, 0);
    grid->addWidget(ComboBox1, 2, 1);
    grid->addWidget(LabeledEdit3, 3, 1);
    grid->addWidget(LabeledEdit4, 4, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(PrintRefButton);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setFixedSize(378, 131);
}

// The printable size has no box and gives no message: a value outside 10 to 100000, or NaN, is
// dropped silently and the earlier one stays.
void TSheetSizeDlg::SetPrintableWidth(double value)
{
    if (value != printableWidth_ && Within(value, 10.0, 100000.0))
        printableWidth_ = value;
}

void TSheetSizeDlg::SetPrintableHeight(double value)
{
    if (value != printableHeight_ && Within(value, 10.0, 100000.0))
        printableHeight_ = value;
}

// Equality is tested first, so handing in the held value neither rewrites the box nor brings up a
// message. NaN equals nothing, gets past that test and is refused by Within.
void TSheetSizeDlg::SetSheetWidth(double value)
{
    if (value == sheetWidth_)
        return;
    if (!Within(value, 10.0, 100000.0)) {
        Refuse(kSizeMessage);
        return;
    }
    // The field takes the value whole and the box two decimals: 210.058 is kept as it is and shown
    // as "210.06".
    sheetWidth_ = value;
    ShowText(LabeledEdit1, Fixed(value, 2));
}

void TSheetSizeDlg::SetSheetHeight(double value)
{
    if (value == sheetHeight_)
        return;
    if (!Within(value, 10.0, 100000.0)) {
        Refuse(kSizeMessage);
        return;
    }
    sheetHeight_ = value;
    ShowText(LabeledEdit2, Fixed(value, 2));
}

// Unlike a sheet size, an origin may be zero or negative.
void TSheetSizeDlg::SetOriginX(double value)
{
    if (value == originX_)
        return;
    if (!Within(value, -50000.0, 50000.0)) {
        Refuse(kOriginMessage);
        return;
    }
    originX_ = value;
    ShowText(LabeledEdit3, Fixed(value, 2));
}

void TSheetSizeDlg::SetOriginY(double value)
{
    if (value == originY_)
        return;
    if (!Within(value, -2000.0, 2000.0)) {
        Refuse(kOriginYMessage);
        return;
    }
    originY_ = value;
    ShowText(LabeledEdit4, Fixed(value, 2));
}

void TSheetSizeDlg::SetScale(double value)
{
    if (value == scale_)
        return;
    // Negating the accepted range, rather than testing for the bad ones, makes NaN fail here too.
    if (!(value > 0.0 && value <= 1000.0)) {
        Refuse(kScaleMessage);
        return;
    }
    // The box shows one decimal, so a small scale can look like zero: 0.04 reads "0.0". The field
    // still holds 0.04, and OK returns that while the box is unedited.
    scale_ = value;
    ShowText(ComboBox1, Fixed(value, 1));
}

// Reads everything into locals, checks it, and only then stores, so one refused value leaves all
// five fields as they were.
void TSheetSizeDlg::OKBtnClick()
{
    // A box the user left as the dialog showed it gives back its field
    // whole (the sheet's 297.0107 shown as "297.01", a scale of 2.55 shown
    // as "2.5"), and is not checked again: it is the drawing's own.
    const auto read = [](const QLineEdit* box, double field) {
        // An edited text that is no number falls back to the field but still counts as edited, so
        // the checks below then judge the field's own value.
        return EditedByUser(box) ? ReadNumber(box->text(), field) : field;
    };
    const double width = read(LabeledEdit1, sheetWidth_);
    const double height = read(LabeledEdit2, sheetHeight_);
    const double x = read(LabeledEdit3, originX_);
    const double y = read(LabeledEdit4, originY_);
    const bool scaleEdited = EditedByUser(ComboBox1);
    const double scale = scaleEdited ? ReadNumber(ComboBox1->currentText(), scale_) : scale_;
    bool passed = true;
    // Every check that fails says so; the bounds named are the bounds checked.
    if (scaleEdited && !(scale > 0.0 && scale <= 1000.0)) {
        Refuse(kScaleMessage);
        passed = false;
    }
    // Width and height are judged separately: if both are out of range, the message appears twice.
    for (const auto& [size, box] : {std::pair{width, LabeledEdit1}, std::pair{height, LabeledEdit2}})
        if (EditedByUser(box) && !Within(size, 10.0, 100000.0)) {
            Refuse(kSizeMessage);
            passed = false;
        }
    for (const auto& [origin, box] : {std::pair{x, LabeledEdit3}, std::pair{y, LabeledEdit4}})
        if (EditedByUser(box) && !Within(origin, -50000.0, 50000.0)) {
            Refuse(kOriginMessage);
            passed = false;
        }
    // Stored together or not at all. For the scale, a typed 2.57 becomes floor(25.7) / 10 = 2.5.
    if (passed) {
        sheetWidth_ = width;
        sheetHeight_ = height;
        originX_ = x;
        originY_ = y;
        // A scale typed is cut down to one decimal, as the nearest number
        // to that decimal.
        if (scaleEdited)
            scale_ = std::floor(10.0 * scale) / 10.0;
    }
    // The opener reads the fields, which hold accepted values either way.
    accept();
}

// Leaving the printer setup without confirming changes nothing.
void TSheetSizeDlg::PrintRefButtonClick()
{
    if (!CurrentPrinter().Setup(this))
        return;
    PrinterPageInfo info;
    GetPrinterPageInfo(&info);
    // Each setter judges its own value, so one refused size does not stop the others from being
    // taken. They write the fields at once, without waiting for OK.
    SetSheetWidth(info.paperWidthMm);
    SetSheetHeight(info.paperHeightMm);
    SetPrintableWidth(info.printableWidthMm);
    SetPrintableHeight(info.printableHeightMm);
}

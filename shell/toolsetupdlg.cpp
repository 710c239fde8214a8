#include "shell/toolsetupdlg.h"

#include "dialogs/dialogplace.h"
#include "platform/inifile.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>

namespace {

constexpr const char* kSection = "twForm";
constexpr const char* kMainSection = "mForm";
constexpr int kBelowMainTop = 219;
constexpr int kMainWidth = 800;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// Whether a dialog whose frame is of the size there could be seen and taken
// by its title: enough of it lies on some screen.
bool OnAScreen(std::int64_t left, std::int64_t top, QSize size)
{
    if (left < INT32_MIN / 2 || left > INT32_MAX / 2 || top < INT32_MIN / 2 || top > INT32_MAX / 2)
        return false;
    const QRect place(int(left), int(top), size.width(), size.height());
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect seen = place.intersected(screen->availableGeometry());
        if (seen.width() >= std::min(size.width(), 50) && seen.height() >= std::min(size.height(), 20))
            return true;
    }
    return false;
}

}  // namespace

QPoint TToolSetupDlg::PlaceFromIni(const AnsiString& iniFileName, QSize client, const QMargins& frame,
                                   const QMargins& mainFrame)
{
    const TMemIniFile ini(iniFileName);
    const QSize size = client.grownBy(frame);
    // The main window's frame's right edge for its frame's left and its
    // client's width (as the main window keeps them): the dialog's frame
    // ends there.
    const auto leftAtMainsRight = [&](std::int64_t mainLeft, std::int64_t mainWidth) {
        return mainLeft + mainFrame.left() + mainWidth + mainFrame.right() - size.width();
    };
    // Read apart from the live main window, as the file keeps them; summed
    // wide, so that no value wraps.
    const std::int64_t mainLeft = ini.ReadInteger(kMainSection, "Left", 0);
    const std::int64_t mainTop = ini.ReadInteger(kMainSection, "Top", 0);
    const std::int64_t mainWidth = ini.ReadInteger(kMainSection, "Width", kMainWidth);
    const std::int64_t defaultLeft = leftAtMainsRight(mainLeft, mainWidth);
    const std::int64_t defaultTop = mainTop + kBelowMainTop;
    const std::int64_t left = ini.ReadInteger(kSection, "Left", std::int32_t(std::clamp<std::int64_t>(defaultLeft, INT32_MIN, INT32_MAX)));
    const std::int64_t top = ini.ReadInteger(kSection, "Top", std::int32_t(std::clamp<std::int64_t>(defaultTop, INT32_MIN, INT32_MAX)));
    if (OnAScreen(left, top, size))
        return QPoint(int(left), int(top));
    if (OnAScreen(defaultLeft, defaultTop, size))
        return QPoint(int(defaultLeft), int(defaultTop));
    // The main window's own place is off every screen too: where it stands
    // when the file says nothing.
    return QPoint(int(leftAtMainsRight(0, kMainWidth)), kBelowMainTop);
}

TToolSetupDlg::TToolSetupDlg(QWidget* owner, const AnsiString& iniFileName)
    : QDialog(owner), iniFileName_(iniFileName)
{
    setObjectName(QStringLiteral("ToolSetupDlg"));
    setWindowTitle(Text("ツールウインドウの表示"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    const auto box = [this](const char* name, const char* caption) {
        auto* check = new QCheckBox(Text(caption), this);
        check->setObjectName(QString::fromLatin1(name));
        return check;
    };
    CheckBox_File = box("CheckBox_File", "ファイル");
    CheckBox_Edit = box("CheckBox_Edit", "編集");
    CheckBox_Show = box("CheckBox_Show", "表示");
    CheckBox_Insert = box("CheckBox_Insert", "挿入");
    CheckBox_Color = box("CheckBox_Color", "色と線種");
    CheckBox_Sen = box("CheckBox_Sen", "文字、線、円弧、ベジェ");
    CheckBox_Polygon = box("CheckBox_Polygon", "面、ポリゴン");
    auto* boxes = new QGridLayout;
    boxes->setHorizontalSpacing(16);
    boxes->addWidget(CheckBox_File, 0, 0);
    boxes->addWidget(CheckBox_Edit, 1, 0);
    boxes->addWidget(CheckBox_Show, 2, 0);
    boxes->addWidget(CheckBox_Insert, 3, 0);
    boxes->addWidget(CheckBox_Color, 0, 1);
    boxes->addWidget(CheckBox_Sen, 1, 1);
    boxes->addWidget(CheckBox_Polygon, 2, 1);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKBtn"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(Text("キャンセル"), this);
    cancel_->setObjectName(QStringLiteral("CancelBtn"));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
    const QMargins mainFrame = owner != nullptr ? FrameMargins(*owner) : QMargins();
    PlaceByFrame(*this, [this, mainFrame](const QMargins& frame) {
        PlaceFrameAt(*this, PlaceFromIni(iniFileName_, size(), frame, mainFrame), size(), frame);
    });
}

void TToolSetupDlg::done(int result)
{
    // Its place is kept however it closes; a file that cannot be written
    // only loses the place.
    TMemIniFile ini(iniFileName_);
    const QPoint place = FramePlace(*this);
    ini.WriteInteger(kSection, "Left", place.x());
    ini.WriteInteger(kSection, "Top", place.y());
    ini.UpdateFile();
    QDialog::done(result);
}

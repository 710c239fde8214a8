#include "dialogs/graphbuttons.h"

#include "figures/graph.h"
#include "figures/records.h"
#include "geometry/splitters.h"
#include "platform/dibutils.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/inifile.h"
#include "platform/picture.h"
#include "platform/surface.h"

#include <QButtonGroup>
#include <QIcon>
#include <QPixmap>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <exception>

namespace {

// One button as its section describes it.
struct ButtonSetting {
    AnsiString name;  // the section: caption and preset name
    AnsiString objectName;
    char tool = 'z';  // 'v', 'e', 'd' or 'z' (no tool)
    int left = 0, top = 0, width = 16, height = 16;
    AnsiString hint;
    AnsiString glyphPath;  // empty when there is no glyph file
    std::shared_ptr<TVertex> preset;
};

// The items of a Label or Weight value; false when it is empty.
bool SplitItems(const AnsiString& value, TStringList& items)
{
    if (value.empty())
        return false;
    TTokenReader splitter;
    splitter.SetDelimiters(",");
    splitter.Split(value, &items);
    return true;
}

ButtonSetting ReadButtonSetting(const TMemIniFile& ini, const AnsiString& section, int i, const AnsiString& folder)
{
    ButtonSetting setting;
    setting.name = section;
    const AnsiString type = ini.ReadString(section, "Type", "");
    setting.tool = type == "Vertex" ? 'v' : type == "Edge" ? 'e' : type == "Delete" ? 'd' : 'z';
    setting.objectName = AnsiString(1, setting.tool) + "Btn" + std::to_string(i);
    setting.left = ini.ReadInteger(section, "Left", 0);
    setting.top = ini.ReadInteger(section, "Top", 0);
    setting.width = ini.ReadInteger(section, "Width", 16);
    setting.height = ini.ReadInteger(section, "Height", 16);
    setting.hint = "<" + ini.ReadString(section, "Hint", setting.objectName) + ">";
    const AnsiString bitmap = ini.ReadString(section, "Bitmap", "");
    if (!bitmap.empty() && FileExists(folder + bitmap + ".bmp"))
        setting.glyphPath = folder + bitmap + ".bmp";
    setting.preset = std::make_shared<TVertex>(section);
    TStringList items;
    if (SplitItems(ini.ReadString(section, "Label", ""), items)) {
        setting.hint += "\n\r";
        for (int k = 0; k < items.Count(); ++k)
            setting.hint += items[k] + "\r\n";
        // A lone key at the end has no value and is left out.
        for (int k = 0; k + 1 < items.Count(); k += 2)
            setting.preset->SetLabel(items[k], items[k + 1]);
    }
    if (SplitItems(ini.ReadString(section, "Weight", ""), items)) {
        for (int k = 0; k < items.Count(); ++k)
            setting.hint += items[k] + "\r\n";
        // A value that is not a number weighs 0.
        for (int k = 0; k + 1 < items.Count(); k += 2)
            setting.preset->SetWeight(items[k], ReadReal(items[k + 1], 0.0));
    }
    return setting;
}

QIcon GlyphOf(const AnsiString& path)
{
    try {
        DrawingSurface bitmap(1, 1);
        LoadBitmapFromFile(path, bitmap);
        return QIcon(QPixmap::fromImage(SurfaceToPicture(bitmap)));
    } catch (const std::exception&) {
        return QIcon();
    }
}

}  // namespace

TGraphBtnList::TGraphBtnList(QWidget* panel, TGraphBtnHost& host)
    : QObject(panel), panel_(panel), host_(host), group_(new QButtonGroup(this))
{
    group_->setExclusive(true);
}

TGraphBtnList::~TGraphBtnList() = default;

QAbstractButton* TGraphBtnList::Button(int i) const
{
    return i >= 0 && i < ButtonCount() ? buttons_[std::size_t(i)] : nullptr;
}

std::shared_ptr<const TVertex> TGraphBtnList::Preset(int i) const
{
    return i >= 0 && i < static_cast<int>(presets_.size()) ? presets_[std::size_t(i)] : nullptr;
}

bool TGraphBtnList::LoadFromIni(const AnsiString& path)
{
    if (!FileExists(path))
        return false;
    // A file that is there but cannot be read (a pipe, a file without
    // permission) must not pass as an empty one.
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return false;
    host_.setEdgeToolFlag(false);
    const TMemIniFile ini(path);
    TStringList sections;
    ini.ReadSections(sections);
    if (sections.Count() == 0)
        return true;
    // Everything is read before the old buttons go, so that nothing in the
    // file can leave the strip half built.
    const AnsiString folder = ExtractFilePath(path);
    std::vector<ButtonSetting> settings;
    const int count = std::min(sections.Count(), kMaxButtons);
    for (int i = 0; i < count; ++i)
        settings.push_back(ReadButtonSetting(ini, sections[i], i, folder));

    for (QAbstractButton* old : buttons_) {
        group_->removeButton(old);
        delete old;
    }
    buttons_.clear();
    // The option bar may still hold an old preset: it keeps it alive.
    presets_.clear();
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const ButtonSetting& setting = settings[i];
        auto* button = new QToolButton(panel_);
        button->setObjectName(QString::fromStdString(setting.objectName));
        button->setCheckable(true);
        group_->addButton(button, static_cast<int>(i));
        button->setGeometry(setting.left + leftOffset, setting.top + topOffset, setting.width, setting.height);
        button->setText(Cp932ToQString(setting.name));
        button->setAutoRaise(true);
        if (!setting.glyphPath.empty()) {
            const QIcon glyph = GlyphOf(setting.glyphPath);
            if (!glyph.isNull()) {
                button->setIcon(glyph);
                button->setText(QString());
            }
        }
        button->setToolTip(Cp932ToQString(setting.hint));
        button->show();
        connect(button, &QAbstractButton::clicked, this, [this, button] { ButtonClick(button); });
        buttons_.push_back(button);
        presets_.push_back(setting.preset);
    }
    return true;
}

void TGraphBtnList::ButtonClick(QAbstractButton* button)
{
    host_.restoreCanvasInput();
    const auto it = std::find(buttons_.begin(), buttons_.end(), button);
    if (it == buttons_.end())
        return;
    const std::size_t tag = std::size_t(it - buttons_.begin());
    if (tag >= presets_.size())
        return;
    host_.setCurrentPreset(presets_[tag]);
    const QString name = button->objectName();
    const QChar tool = name.isEmpty() ? QChar('z') : name.at(0);
    if (tool == QChar('e')) {
        host_.setEdgeToolFlag(true);
        host_.drawEdge();
    } else if (tool == QChar('v')) {
        host_.drawVertex();
    } else if (tool == QChar('d')) {
        host_.deleteVertex();
    }
}

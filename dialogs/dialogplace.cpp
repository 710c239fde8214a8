#include "dialogs/dialogplace.h"

#include "platform/inifile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void RestoreDialogPlace(QWidget& dialog, const AnsiString& iniFileName, const char* section)
{
    TMemIniFile ini(iniFileName);
    int width = ini.ReadInteger(section, "Width", dialog.width());
    int height = ini.ReadInteger(section, "Height", dialog.height());
    int left = ini.ReadInteger(section, "Left", dialog.x());
    int top = ini.ReadInteger(section, "Top", dialog.y());
    // A place from the file opens on a screen, at a size that fits it.
    QScreen* screen = QGuiApplication::screenAt(QPoint(left + 20, top + 20));
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        width = std::clamp(width, std::min(dialog.minimumSizeHint().width(), area.width()), area.width());
        height = std::clamp(height, std::min(dialog.minimumSizeHint().height(), area.height()), area.height());
        left = std::clamp(left, area.left(), area.right() + 1 - width);
        top = std::clamp(top, area.top(), area.bottom() + 1 - height);
    }
    dialog.resize(width, height);
    if (ini.ValueExists(section, "Left") || ini.ValueExists(section, "Top"))
        dialog.move(left, top);
}

void SaveDialogPlace(const QWidget& dialog, const AnsiString& iniFileName, const char* section)
{
    TMemIniFile ini(iniFileName);
    ini.WriteInteger(section, "Width", dialog.width());
    ini.WriteInteger(section, "Height", dialog.height());
    ini.WriteInteger(section, "Top", dialog.y());
    ini.WriteInteger(section, "Left", dialog.x());
    ini.UpdateFile();
}

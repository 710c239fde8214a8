#pragma once
// The places and sizes a dialog that remembers them may find in the
// settings file, and what it must make of each: its whole frame, title bar
// included, on the screen; a size below its design size raised to it (as
// far as the screen holds it); a size that fits kept.

#include "platform/inifile.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

struct TSavedPlace {
    const char* what;
    QRect saved;  // Left, Top, Width, Height as the file keeps them
};

inline std::vector<TSavedPlace> SavedPlaces()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return {
        {"all 0", QRect(0, 0, 0, 0)},
        {"all -5000", QRect(-5000, -5000, -5000, -5000)},
        {"all 100000", QRect(100000, 100000, 100000, 100000)},
        {"no size", QRect(40, 30, -1, -1)},
        {"a size of one pixel", QRect(40, 30, 1, 1)},
        {"as large as the screen", QRect(area.left(), area.top(), area.width(), area.height())},
        {"at the screen's lower right corner", QRect(area.right() - 50, area.bottom() - 20, 700, 460)},
        {"a size that fits, in the middle", QRect(area.left() + 10, area.top() + 10, 720, 480)},
    };
}

inline void WriteSavedPlace(const AnsiString& iniFileName, const char* section, const QRect& saved)
{
    TMemIniFile file(iniFileName);
    file.WriteInteger(section, "Left", saved.x());
    file.WriteInteger(section, "Top", saved.y());
    file.WriteInteger(section, "Width", saved.width());
    file.WriteInteger(section, "Height", saved.height());
    file.UpdateFile();
}

// The shown dialog, opened from the saved place, against its design size
// (a dialog of a fixed size keeps it whatever the file says).
inline void ExpectOpenedWhole(const QWidget& dialog, const TSavedPlace& place, QSize design, bool sizeable = true)
{
    SCOPED_TRACE(place.what);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = dialog.frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                      << frame.height() << " on " << area.width() << "x" << area.height();
    const int frameWidth = frame.width() - dialog.width(), frameHeight = frame.height() - dialog.height();
    EXPECT_GE(dialog.width(), std::min(design.width(), area.width() - frameWidth));
    EXPECT_GE(dialog.height(), std::min(design.height(), area.height() - frameHeight));
    const QSize saved = place.saved.size();
    if (!sizeable) {
        EXPECT_EQ(dialog.size(), design);
        return;
    }
    if (saved.width() >= design.width() && saved.width() + frameWidth <= area.width() &&
        saved.height() >= design.height() && saved.height() + frameHeight <= area.height()) {
        EXPECT_EQ(dialog.size(), saved);
    }
    if (saved.width() < design.width() && saved.height() < design.height() &&
        design.width() + frameWidth <= area.width() && design.height() + frameHeight <= area.height() &&
        dialog.minimumSizeHint().width() <= design.width() &&
        dialog.minimumSizeHint().height() <= design.height()) {
        EXPECT_EQ(dialog.size(), design);
    }
}

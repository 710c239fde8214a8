#pragma once
// A value chosen in an attribute picker as the user chooses it: the
// picker opened by its setting button, its item clicked.

#include "dialogs/attributepickers.h"

#include <QRect>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstddef>

// Item counts from 1, as the pickers number their rows and swatches.
inline void PickThrough(QToolButton* button, TAttributePopup& picker, int item)
{
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(picker.isVisible());
    const QRect r = picker.Items()[std::size_t(item - 1)];
    QTest::mouseMove(&picker, r.center());
    QTest::mouseClick(&picker, Qt::LeftButton, {}, r.center());
    EXPECT_FALSE(picker.isVisible());
}

#pragma once
// The text-attribute question (変換 of the text-edit strip) answered as a
// drafter does who wants the width alone: 文字幅 ticked, the others not.

#include "dialogs/attrselectdlg.h"

#include <QCheckBox>
#include <QDialog>
#include <QPoint>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

inline void AnswerForTheWidthOnly(QDialog& d)
{
    auto& question = dynamic_cast<TOKPropertyDlg&>(d);
    for (QCheckBox* box : {question.CheckBox1, question.CheckBox2, question.CheckBox3, question.CheckBox4})
        if (box->isChecked() != (box == question.CheckBox2))
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    ASSERT_TRUE(question.CheckBox2->isChecked());
    QTest::mouseClick(question.OKBtn, Qt::LeftButton);
}

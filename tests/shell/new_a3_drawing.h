#pragma once
// A new drawing as the drafter makes one: ファイル > 新規, its paper dialog
// answered with an A3 sheet, 420 x 297.

#include "dialogs/sheetsizedlg.h"
#include "dialogs/typedlimitedit.h"
#include "platform/scripteddialogs.h"
#include "shell/mainform.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// The window of the new drawing, null when none came.
inline TChildForm* NewA3Drawing(TDPMainForm& main, ScriptedDialogRunner& dialogs)
{
    dialogs.Add([](QDialog& d) {
        auto& sheet = dynamic_cast<TSheetSizeDlg&>(d);
        sheet.LabeledEdit1->setText(QStringLiteral("420"));
        sheet.LabeledEdit2->setText(QStringLiteral("297"));
        QTest::mouseClick(sheet.OKBtn, Qt::LeftButton);
    });
    main.FileNew1Execute();
    EXPECT_TRUE(dialogs.AllStepsUsed());
    return main.ActiveForm();
}

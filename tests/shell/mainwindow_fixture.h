#pragma once
// The fixture of the tests that work in the main window as a drafter does:
// a main window of its own (its settings in a temporary folder, a fixed
// printer, a scripted prompter), shown at 1100 x 800 with a new drawing
// open.

#include "dialogs/listedit.h"
#include "dialogs/optionframe.h"
#include "document/pagedata.h"
#include "editor/childform.h"
#include "figures/layers.h"
#include "figures/sen.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/scriptedprompter.h"
#include "render/canvas2d.h"
#include "shell/documentwindows.h"
#include "shell/mainform.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The paint-box pixel of a world point.
inline QPoint ToPixel(const TChildForm& form, double x, double y)
{
    form.Canvas2d->WorldToScreen(x, y);
    return QPoint(int(std::lround(x)), int(std::lround(y)));
}

class MainWindowTest : public ::testing::Test {
protected:
    // Fixtures that do more call this first, in ASSERT_NO_FATAL_FAILURE.
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        main_ = std::make_unique<TDPMainForm>(FromFileSystemPath(temp_.path().toStdString()) + "/kuvo.ini");
        windows_ = std::make_unique<TDocumentWindows>(*main_);
        main_->resize(1100, 800);
        main_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
        main_->activateWindow();
        main_->FileNew1Execute();
        form_ = main_->ActiveForm();
        ASSERT_NE(form_, nullptr);
        QCoreApplication::processEvents();
        // The drawing's buttons light up at the next tick of the enabling
        // rules' timer, as a drafter sees them do before clicking one; on a
        // loaded machine that tick may not have come yet.
        if (ButtonsLightByThemselves()) {
            ASSERT_TRUE(
                QTest::qWaitFor([this] { return main_->Action(TActionId::GetLengthAction)->isEnabled(); }, 10000));
        }
    }
    // False for a fixture whose clock stands still, so that the rules'
    // gate stays shut until the test moves the clock on.
    virtual bool ButtonsLightByThemselves() const { return true; }
    void TearDown() override
    {
        windows_.reset();
        main_.reset();
    }
    // The prompt in the status bar.
    QString Prompt() const { return main_->StatusPanel(0)->text(); }
    int FigureCount() const { return form_->PageData->CurrentLayer()->GetCount(); }
    TSen* LineAt(int i) const { return dynamic_cast<TSen*>(form_->PageData->CurrentLayer()->GetChild(i)); }
    // A click of the button at a pixel of the paint box (fixtures with
    // their own Click or Type hide these).
    void Click(Qt::MouseButton button, QPoint pixel) { QTest::mouseClick(form_->PaintBox(), button, {}, pixel); }
    void Type(const char* box, const char* text)
    {
        TListEdit_F* edit = main_->OptionFrame()->Box(box);
        ASSERT_NE(edit, nullptr) << box;
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    // Whether anything else than the colour at the paper point shows at a
    // world point (within a pixel).
    bool InkBeside(double x, double y, double paperX, double paperY) const
    {
        QCoreApplication::processEvents();
        const QImage& picture = form_->ScreenPicture().Image();
        const QPoint at = ToPixel(*form_, x, y);
        const QRgb paper = picture.pixel(ToPixel(*form_, paperX, paperY));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (picture.pixel(at + QPoint(dx, dy)) != paper)
                    return true;
        return false;
    }

    QTemporaryDir temp_;
    FixedPrinterService printer_;
    ScopedPrinterService installedPrinter_{printer_};
    ScriptedPrompter prompter_;
    ScopedPrompter installedPrompter_{prompter_};
    std::unique_ptr<TDPMainForm> main_;
    std::unique_ptr<TDocumentWindows> windows_;
    TChildForm* form_ = nullptr;
};

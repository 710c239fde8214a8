#pragma once
// The fixture of the tests that work in the main window as a drafter does:
// a main window of its own (its settings in a temporary folder, a fixed
// printer, a scripted prompter), shown at 1100 x 800 with a new drawing
// open. A user-level test of a tool is a table of what the drafter does:
// PressButton (a toolbar button), OpenMenu, OpenSubmenu and ChooseItem (a
// menu's item), TypeInto (a strip's box), Click (a world point of the
// drawing) and, after the document or its selection changed, LetTheRulesRun
// (the enabling rules at the next idle moment).

#include "dialogs/listedit.h"
#include "dialogs/optionframe.h"
#include "document/pagedata.h"
#include "editor/actionids.h"
#include "editor/optionstrip.h"
#include "editor/childform.h"
#include "figures/layers.h"
#include "figures/polygon.h"
#include "figures/sen.h"
#include "platform/clock.h"
#include "platform/filechooser.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/scriptedprompter.h"
#include "render/canvas2d.h"
#include "shell/documentwindows.h"
#include "shell/mainform.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A square polygon of the given side with its lower left corner at (x, y),
// not yet in any drawing.
inline TPolygon* NewSquare(double x, double y, double side)
{
    auto* p = new TPolygon;
    for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, {side, 0.0}, {side, side}, {0.0, side}}) {
        XY v;
        v.x = x + dx;
        v.y = y + dy;
        p->vertices.push_back(v);
    }
    p->UpdateBounds(nullptr);
    return p;
}

// Where two pictures differ: empty when they are the same.
inline std::string PictureDifference(const QImage& shown, const QImage& wanted)
{
    if (shown.size() != wanted.size())
        return "the pictures differ in size";
    int count = 0;
    QPoint first;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != wanted.pixel(x, y) && count++ == 0)
                first = QPoint(x, y);
    if (count == 0)
        return {};
    std::ostringstream said;
    said << count << " pixels differ, the first at (" << first.x() << ", " << first.y() << ")";
    return said.str();
}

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
        if (!ButtonsLightByThemselves())
            installedClock_.emplace(clock_);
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
    // False for a fixture whose clock stands still (clock_), so that the
    // rules' gate stays shut until the test moves the clock on.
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
    // A click of the button at a pixel of the paint box.
    void Click(Qt::MouseButton button, QPoint pixel) { QTest::mouseClick(form_->PaintBox(), button, {}, pixel); }
    // A click of the button at a world point of the drawing, nudged by some
    // pixels (a right click beside a point, to be searched from there),
    // with the keys held (Ctrl, Shift).
    void Click(double x, double y, Qt::MouseButton button = Qt::LeftButton, QPoint nudge = {},
               Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseClick(form_->PaintBox(), button, keys, ToPixel(*form_, x, y) + nudge);
    }
    // A click on the toolbar button of the action, on whichever toolbar
    // holds it (one that shows it first; a long bar may keep some of its
    // buttons beyond its end, where the test still reaches them).
    void PressButton(TActionId action)
    {
        QAction* act = main_->Action(action);
        ASSERT_NE(act, nullptr) << ActionName(action);
        QWidget* button = nullptr;
        for (QToolBar* toolbar : main_->Toolbars()) {
            QWidget* candidate = toolbar->widgetForAction(act);
            if (candidate != nullptr && (button == nullptr || (candidate->isVisible() && !button->isVisible())))
                button = candidate;
        }
        ASSERT_NE(button, nullptr) << "no toolbar holds the button of " << ActionName(action);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The menu of the menu bar with the caption, opened by a click on its
    // title; null when the bar has no such menu or it did not open.
    QMenu* OpenMenu(const char* caption)
    {
        auto* bar = main_->findChild<QMenuBar*>();
        if (bar == nullptr)
            return nullptr;
        for (QAction* title : bar->actions())
            if (title->menu() != nullptr && title->text() == U(caption)) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(title).center());
                return Opened(title->menu());
            }
        return nullptr;
    }
    // The submenu of an open menu with the caption, opened by a click on
    // its item; null when there is none or it did not open.
    static QMenu* OpenSubmenu(QMenu& menu, const char* caption)
    {
        for (QAction* item : menu.actions())
            if (item->menu() != nullptr && item->text() == U(caption)) {
                QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(item).center());
                return Opened(item->menu());
            }
        return nullptr;
    }
    // The menu once it is up, null when it did not come. The window
    // system's word of its activation is taken while it is up, as a real
    // display gives it: the test platform's comes late, and taken only
    // after the menu closed, it would leave the hidden menu the active
    // window, where keys reach nothing.
    static QMenu* Opened(QMenu* menu)
    {
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000))
            return nullptr;
        QCoreApplication::processEvents();
        return menu;
    }
    // A click on an item of an open menu: the menus close and the item's
    // action runs.
    static void ChooseItem(QMenu& menu, QAction* item)
    {
        ASSERT_TRUE(menu.actions().contains(item)) << Utf8(item->text());
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(item).center());
    }
    // The item of the action chosen in the menu of the menu bar with the
    // caption, opened by a click on its title.
    void Choose(const char* menuCaption, TActionId item)
    {
        QMenu* menu = OpenMenu(menuCaption);
        ASSERT_NE(menu, nullptr) << menuCaption;
        ChooseItem(*menu, main_->Action(item));
    }
    // The entry of the Window menu's list with the title given chosen.
    void ChooseFromTheWindowList(const QString& title)
    {
        QMenu* menu = OpenMenu("ウィンドウ(&W)");
        ASSERT_NE(menu, nullptr);
        QAction* entry = nullptr;
        for (QAction* e : main_->WindowList()->actions())
            if (e->text() == title)
                entry = e;
        ASSERT_NE(entry, nullptr) << Utf8(title);
        ASSERT_NO_FATAL_FAILURE(ChooseItem(*menu, entry));
        QCoreApplication::processEvents();
    }
    // A dialog's box typed over as anyone does: into it, everything in it
    // selected, then key by key.
    static void Retype(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    static void Retype(QComboBox* box, const char* text) { Retype(box->lineEdit(), QString::fromLatin1(text)); }
    // The text typed into a strip's box as anyone types it: into the box
    // with the mouse, everything in it selected with Ctrl+A, then key by
    // key to whatever holds the keyboard; the box must hold it throughout.
    void TypeInto(TOptionStrip strip, TStripValue value, const QString& text)
    {
        QLineEdit* box = main_->OptionFrame()->StripBox(strip, value);
        ASSERT_NE(box, nullptr) << int(strip) << "/" << int(value);
        TypeInto(box, text);
    }
    void TypeInto(QLineEdit* box, const QString& text)
    {
        if (!main_->isActiveWindow()) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
        }
        QWidget* holder = KeyboardHolder(box);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        ASSERT_EQ(Focus(), holder) << Utf8(holder->objectName());
        QTest::keySequence(Focus(), QKeySequence::SelectAll);
        for (const QChar ch : text) {
            ASSERT_EQ(Focus(), holder) << Utf8(holder->objectName()) << ": the keyboard left before '"
                                       << ch.toLatin1() << "' of " << Utf8(text.left(20));
            QTest::keyClick(Focus(), ch.toLatin1());
        }
        ASSERT_EQ(Focus(), holder) << Utf8(holder->objectName()) << " after " << Utf8(text.left(20));
    }
    // The enabling rules run as at the user's next idle moment, after the
    // document or its selection changed: the clock moves 300 ms on and the
    // rules run (with the program's own clock, once its gate opens).
    void LetTheRulesRun()
    {
        if (installedClock_) {
            clock_.Advance(300);
            ASSERT_TRUE(main_->ActionList1Update());
        } else {
            ASSERT_TRUE(QTest::qWaitFor([this] { return main_->ActionList1Update(); }, 2000));
        }
        QCoreApplication::processEvents();
    }
    // A step of the user's and the option bar's height after it.
    struct BarStep {
        const char* step;
        std::function<void()> take;
        int hostHeight;
    };
    // A click on a text written at (60, 40) in form_, which brings the text-edit
    // strip's second row, then the line tool, which takes it away.
    std::vector<BarStep> SecondRowComesAndGoes()
    {
        return {
            {"a click on the text",
             [this] {
                 main_->Action(TActionId::ModeSelectShapesAction)->trigger();
                 Click(61, 41);
             },
             2 * TOptionFrame::kStripHeight},
            {"the line tool", [this] { PressButton(TActionId::DrawLineAction); }, TOptionFrame::kStripHeight},
        };
    }
    // The step taken, and the layouts done once the bar's host stands at
    // its height.
    static void TakeBarStep(const BarStep& step, const QWidget& host)
    {
        step.take();
        ASSERT_TRUE(QTest::qWaitFor([&] { return host.height() == step.hostHeight; }, 5000));
        QCoreApplication::processEvents();
    }

    static QWidget* Focus() { return QApplication::focusWidget(); }
    // The edit of a font box leaves the keyboard to its combo box.
    static QWidget* KeyboardHolder(QLineEdit* box)
    {
        if (auto* combo = qobject_cast<QComboBox*>(box->parentWidget()))
            return combo;
        return box;
    }
    static std::string Utf8(const QString& s) { return s.toStdString(); }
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
    // The clock of a fixture whose clock stands still.
    ManualClock clock_;
    std::optional<ScopedClock> installedClock_;
    FixedPrinterService printer_;
    ScopedPrinterService installedPrinter_{printer_};
    ScriptedPrompter prompter_;
    ScopedPrompter installedPrompter_{prompter_};
    std::unique_ptr<TDPMainForm> main_;
    std::unique_ptr<TDocumentWindows> windows_;
    TChildForm* form_ = nullptr;
};

// A main window whose open and save dialogs are answered with the paths the
// test gives, files in the fixture's temporary folder.
class FileDialogsUserTest : public MainWindowTest {
protected:
    AnsiString Path(const std::string& name) const
    {
        return FromFileSystemPath(temp_.path().toStdString()) + "/" + name;
    }
    // The user's way to the files: the open and save dialogs answered.
    TChildForm* Open(const AnsiString& path)
    {
        chooser_.AddChoice(path);
        main_->Action(TActionId::FileOpen1)->trigger();
        QCoreApplication::processEvents();
        return main_->ActiveForm();
    }
    void SaveAs(const AnsiString& path)
    {
        chooser_.AddChoice(path);
        main_->Action(TActionId::FileSaveAs1)->trigger();
    }

    ScriptedFileChooser chooser_;
    ScopedFileChooser installedChooser_{chooser_};
};

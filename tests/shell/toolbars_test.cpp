#include "document/pagedata.h"
#include "editor/childform.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "shell/actionglyphs.h"
#include "shell/documentwindows.h"
#include "shell/mainform.h"

#include <QAction>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

class ToolbarsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp_.isValid());
        main_ = std::make_unique<TDPMainForm>(FromFileSystemPath(temp_.path().toStdString()) + "/kuvo.ini");
        windows_ = std::make_unique<TDocumentWindows>(*main_);
    }
    void TearDown() override
    {
        windows_.reset();
        main_.reset();
    }

    // The buttons of a toolbar: its actions apart from separators and
    // embedded widgets (the menu bar).
    static std::vector<QAction*> Buttons(const QToolBar& toolbar)
    {
        std::vector<QAction*> buttons;
        for (QAction* action : toolbar.actions()) {
            if (!action->isSeparator() && qobject_cast<QWidgetAction*>(action) == nullptr &&
                toolbar.widgetForAction(action) != nullptr &&
                qobject_cast<QToolButton*>(toolbar.widgetForAction(action)) != nullptr)
                buttons.push_back(action);
        }
        return buttons;
    }
    static std::string Name(const QAction* action) { return action->objectName().toStdString(); }
    static QImage Picture(const QAction* action)
    {
        return action->icon().pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
    }

    QTemporaryDir temp_;
    std::unique_ptr<TDPMainForm> main_;
    std::unique_ptr<TDocumentWindows> windows_;
};

// Every button of every toolbar shows an image of ours and the caption as
// its tip; within one toolbar no two images are the same.
TEST_F(ToolbarsTest, EveryButtonHasItsOwnImageAndTip)
{
    int buttons = 0;
    for (QToolBar* toolbar : main_->Toolbars()) {
        const std::vector<QAction*> actions = Buttons(*toolbar);
        for (QAction* action : actions) {
            ++buttons;
            const std::optional<TActionId> id = ActionIdNamed(Name(action));
            ASSERT_TRUE(id.has_value()) << Name(action);
            EXPECT_TRUE(HasActionGlyph(*id)) << Name(action);
            EXPECT_FALSE(action->icon().isNull()) << Name(action);
            EXPECT_EQ(action->toolTip(), CaptionTip(action->text())) << Name(action);
            EXPECT_FALSE(action->toolTip().isEmpty()) << Name(action);
        }
        for (std::size_t i = 0; i < actions.size(); ++i) {
            for (std::size_t j = i + 1; j < actions.size(); ++j)
                EXPECT_NE(Picture(actions[i]), Picture(actions[j]))
                    << toolbar->objectName().toStdString() << ": " << Name(actions[i]) << " and "
                    << Name(actions[j]);
        }
    }
    EXPECT_GT(buttons, 0);
}

// The picture of the main window with every toolbar shown, kept beside the
// README's picture (scripts/screenshot-toolbars).
TEST_F(ToolbarsTest, PictureOfEveryToolbar)
{
    const char* shot = std::getenv("KUVO_SHOT");
    if (shot == nullptr)
        GTEST_SKIP() << "KUVO_SHOT not set";
    main_->resize(1280, 800);
    // The long drawing bars lie in rows of their own at the top, so that
    // each of their buttons is seen.
    for (const char* name : {"ToolBar_Sen", "ToolBar_Polygon"}) {
        main_->addToolBarBreak(Qt::TopToolBarArea);
        main_->addToolBar(Qt::TopToolBarArea, main_->Toolbar(name));
    }
    for (QToolBar* toolbar : main_->Toolbars())
        toolbar->show();
    main_->show();
    main_->FileNew1Execute();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_.get()));
    // A line drawn and selected, so that the selection's buttons are up.
    TChildForm* form = TDocumentWindows::FormOf(*main_->ActiveDocumentWindow());
    form->PageData->Selection = {form->PageData->AddLine(100, 100, 300, 200, 0, 1)};
    form->RedrawView(true);
    QTest::qWait(400);
    main_->ActionList1Update();
    QTest::qWait(100);
    EXPECT_TRUE(main_->grab().save(QString::fromLocal8Bit(shot)));
}

}  // namespace

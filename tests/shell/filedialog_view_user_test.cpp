// The drawing behind a file dialog: while a file chooser's own dialog
// stands over the main window (run as the program runs it, in its own event
// loop), the drawing window paints the drawing as it stood before.

#include "mainwindow_fixture.h"

#include "dialogs/texturelistdlg.h"
#include "shell/attributebar.h"
#include "platform/scripteddialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <string>

namespace {

class FileDialogViewTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        // Lines over the whole sheet and a short one at its middle, where a
        // dialog centred over the window stands.
        PressButton(TActionId::DrawLineAction);
        for (const auto& [a, b] : {std::pair{XY{10, 10}, XY{280, 200}}, {XY{10, 200}, XY{280, 10}},
                                   {XY{140, 100}, XY{160, 110}}}) {
            Click(a.x, a.y);
            Click(b.x, b.y);
        }
        ASSERT_EQ(FigureCount(), 3);
        QCoreApplication::processEvents();
    }
    // The drawing window's paint box painted now, whatever stands over it.
    QImage Painted() const { return form_->PaintBox()->grab().toImage(); }

    ScriptedDialogRunner dialogs_;
    ScopedDialogRunner installedDialogs_{dialogs_};
};

TEST_F(FileDialogViewTest, TheDrawingPaintsAsItStandsWhileAFileDialogIsOpen)
{
    printer_.SetWritesFile(true);  // 印刷出力 asks for the PDF file's name first
    const struct {
        const char* road;
        std::function<void()> open;
    } roads[] = {
        {"ファイル > 開く", [this] { Choose("ファイル(&F)", TActionId::FileOpen1); }},
        {"ファイル > 印刷出力", [this] { Choose("ファイル(&F)", TActionId::PrintAction); }},
        {"ファイル > ファイル出力", [this] { Choose("ファイル(&F)", TActionId::PrintFileAction); }},
        {"挿入 > 画像", [this] { Choose("挿入(&I)", TActionId::InsertImageAction); }},
        {"the texture list's 追加",
         [this] {
             dialogs_.Add([](QDialog& d) {
                 auto& list = dynamic_cast<TTexDlg&>(d);
                 QTest::mouseClick(list.ImageAddButton, Qt::LeftButton);
                 QTest::mouseClick(list.CancelBtn, Qt::LeftButton);
             });
             QTest::mouseClick(main_->AttributeBar().AttrTextureSettingButton, Qt::LeftButton);
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        LetTheRulesRun();
        // Each road starts from the whole drawing, whatever the one before left.
        form_->RedrawView(true);
        const QImage before = Painted();
        QImage during;
        bool came = false;
        // Once the file dialog stands (another dialog may come first), the
        // drawing window is painted and the dialog cancelled.
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible())
                return;
            look.stop();
            came = true;
            during = Painted();
            dialog->reject();
        });
        look.start();
        road.open();
        look.stop();
        ASSERT_TRUE(came) << "no file dialog came";
        EXPECT_TRUE(during == before);
        EXPECT_EQ(FigureCount(), 3);
    }
    EXPECT_TRUE(dialogs_.AllStepsUsed());
}

}  // namespace

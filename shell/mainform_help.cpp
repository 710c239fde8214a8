// The smaller pieces of the main window: the clicks on the status bar's
// paper and layer panels, the progress bar beside the prompt, the Help
// menu, the toolbar and palette settings and the listing of the menus.

#include "editor/childform.h"
#include "platform/desktopopener.h"
#include "platform/dialogrunner.h"
#include "platform/encoding.h"
#include "platform/filechooser.h"
#include "platform/files.h"
#include "platform/notsaved.h"
#include "platform/prompter.h"
#include "platform/stringlist.h"
#include "shell/aboutbox.h"
#include "shell/attributebar.h"
#include "shell/colorsetdlg.h"
#include "shell/mainform.h"
#include "shell/menulisting.h"
#include "shell/toolsetupdlg.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

namespace {

// Strictly inside: a release on a panel's edge belongs to no panel.
bool StrictlyInside(const QRect& r, int x, int y)
{
    return r.left() < x && x < r.left() + r.width() && r.top() < y && y < r.top() + r.height();
}

}  // namespace

void ShowHelpPage(const AnsiString& path)
{
    if (FileExists(path)) {
        // Shown as a file by whatever the desktop shows such pages with;
        // never run.
        CurrentDesktopOpener().Open(QUrl::fromLocalFile(QString::fromUtf8(FileSystemPath(path))));
        return;
    }
    ShowMessage(path);
    ShowMessage(Sjis(u8"ヘルプファイルが見つかりませんでした。"));
}

void TDPMainForm::StatusBarMouseUp(int x, int y)
{
    TChildForm* form = ActiveForm();
    if (form == nullptr)
        return;
    if (StrictlyInside(SheetPanelRect(), x, y))
        form->SheetSizeButtonClick();
    else if (StrictlyInside(LayerPanelRect(), x, y))
        form->EditLayers();
}

bool TDPMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == statusBar() && event->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        StatusBarMouseUp(at.x(), at.y());
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TDPMainForm::ShowProgressBar(bool shown)
{
    QStatusBar* bar = statusBar();
    QLabel* prompt = statusPanels_[0];
    if (shown) {
        savedPanelWidth_ = prompt->width();
        // Over the paper panel, 2 pixels in: the first panel reaches up to
        // where the second starts (the bar keeps a gap between its panels,
        // which is the first one's too).
        const QLabel* sheet = statusPanels_[1];
        progressBar_->setGeometry(sheet->x() + 2, 2, sheet->width() - 2, 18);
        progressBar_->setValue(0);
        progressBar_->show();
        progressBar_->raise();
    } else {
        progressBar_->hide();
        if (savedPanelWidth_ >= 0 && prompt->width() != savedPanelWidth_)
            prompt->resize(savedPanelWidth_, prompt->height());
        savedPanelWidth_ = -1;
    }
    bar->repaint();
}

void TDPMainForm::H1Click()
{
    HelpFile = "kuvo_help/index.htm";
    ShowHelpPage(TDefFolder::GetProgramFolder() + "/" + HelpFile);
}

void TDPMainForm::HelpAbout1Execute()
{
    TAboutBox box(this);
    RunDialog(box);
}

void TDPMainForm::ShowToolSetupActionExecute()
{
    TToolSetupDlg dialog(this, iniFileName_);
    const std::pair<QCheckBox*, const char*> boxes[] = {
        {dialog.CheckBox_File, "ToolBar_File"},     {dialog.CheckBox_Edit, "ToolBar_Edit"},
        {dialog.CheckBox_Show, "ToolBar_Show"},     {dialog.CheckBox_Insert, "ToolBar_Insert"},
        {dialog.CheckBox_Color, "Toolbar_Arri"},    {dialog.CheckBox_Sen, "ToolBar_Sen"},
        {dialog.CheckBox_Polygon, "ToolBar_Polygon"},
    };
    for (const auto& [box, name] : boxes)
        box->setChecked(!Toolbar(name)->isHidden());
    if (RunDialog(dialog) != QDialog::Accepted)
        return;
    for (const auto& [box, name] : boxes)
        Toolbar(name)->setVisible(box->isChecked());
}

void TDPMainForm::SaveMenuItemsActionExecute()
{
    std::vector<QAction*> actions;
    for (const TActionId id : AllActionIds())
        if (HasAction(id))
            actions.push_back(actions_[std::size_t(id)]);
    const std::vector<AnsiString> lines = MenuListingLines(*menuBar_, actions);
    // Written where the user says, not over a file of the same name in
    // whatever folder is current: the chooser asks before replacing one.
    FileChooser::Request request;
    request.folder = FromFileSystemPath(QDir::currentPath().toStdString());
    request.fileName = "kuvo.html";
    request.defaultExt = ".html";
    request.filter = Sjis(u8"HTMLファイル (*.html)|*.html");
    AnsiString chosen;
    if (!CurrentFileChooser().ChooseSaveFile(this, request, chosen))
        return;
    TStringList list;
    for (const AnsiString& line : lines)
        list.Add(line);
    if (!list.SaveToFile(chosen))
        ShowNotSaved(chosen);
}

void TDPMainForm::SetPaletteActionExecute()
{
    EditPaletteSettings(this, attributeBar_->PopupColorDlg()->Palette());
}

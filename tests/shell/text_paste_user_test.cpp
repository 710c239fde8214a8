// A paste into the 文字 dialog's text box when the desktop's clipboard
// offers nothing it can read: no offer at all, an offer of no formats, or
// what Qt's X11 clipboard hands out when nothing owns the clipboard, whose
// data must not be read. Ctrl+V, Shift+Insert and the context menu's
// paste then leave the box as it was and the dialog goes on; with text
// offered, each pastes it.

#include "mainwindow_fixture.h"

#include "dialogs/textinputdlg.h"
#include "figures/moji.h"
#include "platform/encoding.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

#include <functional>
#include <string>

namespace {

// What Qt's X11 clipboard hands out while nothing owns the selection: an
// offer of no formats, whose data cannot be had.
class UnownedSelection : public QMimeData {
public:
    QStringList formats() const override { return {}; }
    bool hasFormat(const QString&) const override { return false; }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        ADD_FAILURE() << "the box read \"" << format.toStdString() << "\" from an offer of no formats";
        return QByteArray();
    }
};

struct Offer {
    const char* name;
    std::function<QMimeData*()> make;  // null: no offer at all
    const char* pasted;
};

QMimeData* TextOffer()
{
    auto* data = new QMimeData;
    data->setText(QStringLiteral("B-7"));
    return data;
}

const Offer kOffers[] = {
    {"no offer at all", nullptr, ""},
    {"an offer of no formats", [] { return new QMimeData; }, ""},
    {"the offer of a clipboard nothing owns", [] { return new UnownedSelection; }, ""},
    {"text", TextOffer, "B-7"},
};

void PutOnClipboard(const Offer& offer)
{
    if (offer.make)
        QGuiApplication::clipboard()->setMimeData(offer.make());
    else
        QGuiApplication::clipboard()->clear();
}

// The box's context menu, opened by a right click's event at its middle.
QMenu* OpenContextMenu(QPlainTextEdit& box)
{
    QWidget* area = box.viewport();
    const QPoint at = area->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
    QApplication::sendEvent(area, &event);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// The menu's paste clicked; a paste that is not offered is not taken, and
// the menu is closed with Escape.
void ClickPaste(QMenu& menu)
{
    QAction* paste = menu.findChild<QAction*>(QStringLiteral("edit-paste"));
    ASSERT_NE(paste, nullptr);
    if (paste->isEnabled()) {
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(paste).center());
    } else {
        QTest::keyClick(&menu, Qt::Key_Escape);
    }
    ASSERT_TRUE(QTest::qWaitFor([&menu] { return !menu.isVisible(); }, 5000));
}

struct Road {
    const char* name;
    std::function<void(QPlainTextEdit&, const Offer&)> paste;
};

const Road kRoads[] = {
    {"Ctrl+V",
     [](QPlainTextEdit& box, const Offer& offer) {
         PutOnClipboard(offer);
         QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
     }},
    {"Shift+Insert",
     [](QPlainTextEdit& box, const Offer& offer) {
         PutOnClipboard(offer);
         QTest::keyClick(&box, Qt::Key_Insert, Qt::ShiftModifier);
     }},
    {"the context menu's paste",
     [](QPlainTextEdit& box, const Offer& offer) {
         PutOnClipboard(offer);
         QMenu* menu = OpenContextMenu(box);
         ASSERT_NE(menu, nullptr);
         ClickPaste(*menu);
     }},
    // The offer may go while the menu is open, after it judged the paste.
    {"the context menu's paste, the text on the clipboard gone meanwhile",
     [](QPlainTextEdit& box, const Offer& offer) {
         PutOnClipboard(kOffers[3]);
         QMenu* menu = OpenContextMenu(box);
         ASSERT_NE(menu, nullptr);
         PutOnClipboard(offer);
         ClickPaste(*menu);
     }},
};

class TextPasteUserTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        QGuiApplication::clipboard()->clear();
        MainWindowTest::TearDown();
    }
};

TEST_F(TextPasteUserTest, APasteTakesOnlyTextTheClipboardOffers)
{
    form_->Canvas2d->SetWindow(-20, -20, 120, 80);
    form_->RedrawView(true);
    PressButton(TActionId::DrawTextAction);
    bool acted = false;
    QTimer::singleShot(0, [this, &acted] {
        acted = true;
        TTextInputDlg* dialog = windows_->TextInputDialog();
        ASSERT_TRUE(dialog->isVisible());
        QPlainTextEdit& box = *dialog->Memo1;
        for (const Offer& offer : kOffers)
            for (const Road& road : kRoads) {
                SCOPED_TRACE(std::string(road.name) + " with " + offer.name + " on the clipboard");
                box.setPlainText(QStringLiteral("A-1"));
                box.moveCursor(QTextCursor::End);
                box.setFocus();
                road.paste(box, offer);
                EXPECT_EQ(box.toPlainText(), QStringLiteral("A-1") + QString::fromLatin1(offer.pasted));
                EXPECT_TRUE(dialog->isVisible());
            }
        // The dialog goes on: the text pasted last is the new text.
        QTest::keyClick(&box, Qt::Key_Return);
    });
    Click(10, 50);
    ASSERT_TRUE(acted);
    ASSERT_EQ(FigureCount(), 1);
    auto* text = dynamic_cast<TMoji*>(form_->PageData->CurrentLayer()->GetChild(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "A-1B-7");
}

}  // namespace

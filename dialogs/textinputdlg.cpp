/*
 * Lets the user type several lines of text in a tool window and hands them back as code page 932
 * strings. Enter in the memo, the two buttons and closing the window all end in done(), which
 * notes where the frame stood; the next setVisible(true) puts the window back there before it
 * shows. A strip of controls borrowed from another widget can sit above the memo; it and its
 * former parent are held through QPointer, so either may be deleted meanwhile.
 */
#include "dialogs/textinputdlg.h"

#include "dialogs/dialogplace.h"
#include "platform/encoding.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

TTextMemo::TTextMemo(QWidget* parent) : TPlainTextBox(parent) {}

// Only Ctrl is tested, so Shift+Enter confirms as plain Enter does. The dialog is looked up as the
// memo's top-level window; when that is no QDialog, Enter falls through to the base class.
void TTextMemo::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (event->modifiers() & Qt::ControlModifier) {
            insertPlainText(QStringLiteral("\n"));
            return;
        }
        if (auto* dialog = qobject_cast<QDialog*>(window())) {
            dialog->accept();
            return;
        }
    }
    TPlainTextBox::keyPressEvent(event);
}

TTextInputDlg::TTextInputDlg(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint)
{
    setObjectName("TextInputDlg");
    setWindowTitle(Q("文字"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel1 = new QWidget(this);
    Panel1->setObjectName("Panel1");
    panelLayout_ = new QVBoxLayout(Panel1);
    panelLayout_->setContentsMargins(0, 0, 0, 0);
    panelLayout_->setSpacing(0);
    Memo1 = new TTextMemo(Panel1);
    Memo1->setObjectName("Memo1");
    Memo1->setFont(QFont(Q("ＭＳ Ｐゴシック")));
    // Without wrapping, the lines on show are the very lines that Lines() returns.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    panelLayout_->addWidget(Memo1);
    layout->addWidget(Panel1, 1);

    Panel2 = new QWidget(this);
    Panel2->setObjectName("Panel2");
    Panel2->setFixedHeight(41);
    auto* buttons = new QHBoxLayout(Panel2);
    buttons->addStretch();
    OKBtn = new QPushButton(Q("OK"), Panel2);
    OKBtn->setObjectName("OKBtn");
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(Q("キャンセル"), Panel2);
    CancelBtn->setObjectName("CancelBtn");
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addWidget(Panel2);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    resize(606, 222);
}

// This runs before the base destructor deletes the child widgets, which would otherwise take a
// strip still housed in Panel1 with them. A strip that has already moved elsewhere is left alone.
TTextInputDlg::~TTextInputDlg()
{
    // The strip belongs to the bar it came from: it goes back there.
    if (strip_ && stripHome_ && strip_->parentWidget() == Panel1) {
        strip_->hide();
        strip_->setParent(stripHome_);
    }
}

void TTextInputDlg::HouseStrip(QWidget* strip)
{
    // Housing the same strip twice must change nothing: a second pass would record Panel1 itself
    // as the strip's home.
    if (strip == nullptr || strip->parentWidget() == Panel1)
        return;
    stripHome_ = strip->parentWidget();
    strip_ = strip;
    strip->setParent(Panel1);
    panelLayout_->insertWidget(0, strip);
    // A change of parent hides a widget, so the strip has to be shown again.
    strip->show();
    // Every control of the strip stays in reach, however wide its boxes.
    const int stripWidth = strip->childrenRect().right() + 1;
    // The right edge is inclusive: controls covering 0 to 639 need 639 + 1 = 640 pixels, so a
    // window 606 wide grows to 640. A wider one is never narrowed.
    if (width() < stripWidth)
        resize(stripWidth, height());
}

std::vector<AnsiString> TTextInputDlg::Lines() const
{
    std::vector<AnsiString> lines;
    const QString text = Memo1->toPlainText();
    // Splitting an empty text would give one empty line, so nothing typed is answered with no
    // lines at all. Empty lines within a text are kept: "a", a break and nothing more gives "a"
    // and "".
    if (text.isEmpty())
        return lines;
    for (const QString& line : text.split(QLatin1Char('\n')))
        lines.push_back(QStringToCp932(line));
    return lines;
}

void TTextInputDlg::SetText(const QString& text) { Memo1->setPlainText(text); }

void TTextInputDlg::setVisible(bool visible)
{
    // Shown again, it stands where it was closed, not where a dialog is
    // first put, and by its frame as that place was taken.
    if (visible && !isVisible() && place_) {
        PlaceByFrame(*this, [this, place = *place_](const QMargins& frame) {
            PlaceFrameAt(*this, place, size(), frame);
        });
    }
    QDialog::setVisible(visible);
}

void TTextInputDlg::done(int result)
{
    // The place is read before the base class hides the window. When it is already hidden, the
    // place noted earlier stays.
    if (isVisible())
        place_ = FramePlace(*this);
    QDialog::done(result);
}

void TTextInputDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    Memo1->setFocus();
}

#pragma once
// TTextInputDlg: the text tools' dialog, one for the whole run; each
// opening stands where the last one was closed. Its memo
// takes several lines: Enter confirms the dialog, Ctrl+Enter breaks the
// line. The tool option bar's text strip is housed at its top, so that
// font and size can be changed while the text is typed.

#include "platform/ansistring.h"
#include "platform/plaintextbox.h"

#include <QDialog>
#include <QPoint>
#include <QPointer>

#include <optional>
#include <vector>

class QPushButton;
class QVBoxLayout;

// The memo: Enter (without Ctrl) presses the dialog's default button;
// Ctrl+Enter inserts a line break. A paste is taken only when the
// clipboard offers text (TPlainTextBox).
class TTextMemo : public TPlainTextBox {
public:
    explicit TTextMemo(QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class TTextInputDlg : public QDialog {
public:
    explicit TTextInputDlg(QWidget* parent);
    // A housed strip goes back to where it came from when that is still
    // there.
    ~TTextInputDlg() override;

    // Puts the strip at the top of the text panel; it stays until its
    // home takes it back (the bar, once the dialog closed) or the dialog
    // goes.
    void HouseStrip(QWidget* strip);
    // The strip last housed, wherever it now is.
    QWidget* HousedStrip() const { return strip_; }

    // The memo's lines in code page 932; characters that the code page
    // lacks become "?".
    std::vector<AnsiString> Lines() const;
    void SetText(const QString& text);

    QWidget* Panel1;
    TTextMemo* Memo1;
    QWidget* Panel2;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    void setVisible(bool visible) override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QVBoxLayout* panelLayout_;
    // Where its frame stood when it was last closed; none before it was
    // first shown.
    std::optional<QPoint> place_;
    QPointer<QWidget> strip_;
    QPointer<QWidget> stripHome_;
};

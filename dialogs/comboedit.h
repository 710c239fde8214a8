#pragma once
// TComboEdit_F: an edit box with a drop-down button and a list of its own
// (TInplaceListBox_F) that drops below it as a pop-up, so that it may reach
// beyond the window. Dropping the list marks the first item that starts
// with the text, letter case aside, while the edit keeps the text as typed;
// choosing an item puts its text into the edit, all selected. The list
// closes when an item is chosen, when the mouse is pressed outside it, when
// the window is deactivated and when DropDownWidth changes.

#include <QLineEdit>
#include <QListWidget>

class QToolButton;
class TComboEdit_F;

class TInplaceListBox_F : public QListWidget {
    Q_OBJECT
public:
    // Starts hidden, a pop-up serving the edit.
    explicit TInplaceListBox_F(TComboEdit_F* edit);

signals:
    void Click();
    void CloseUp();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TComboEdit_F* edit_;
};

class TComboEdit_F : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kButtonWidth = 18;

    explicit TComboEdit_F(QWidget* parent = nullptr);

    TInplaceListBox_F* List() const { return list_; }
    QToolButton* Button() const { return button_; }
    int DropDownCount() const { return dropDownCount_; }
    void SetDropDownCount(int count);
    int DropDownWidth() const { return dropDownWidth_; }
    void SetDropDownWidth(int width);
    // The height of one row of the list.
    int ItemHeight() const;

    // The button pressed: hides a shown list, else drops it.
    virtual void DropDownMouseDown();
    virtual void DropDownMouseUp() {}
    virtual void DropDownMouseMove() {}
    virtual void ButtonClick() {}
    // Shows a hidden list with its right edge under the edit's, focused;
    // the edit's whole text selected in any case.
    virtual void DropDown();
    virtual void ListCloseUp();
    virtual void ListClick();

signals:
    void OnDropDown();
    void OnClick();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PlaceButton();
    void SizeList();

    TInplaceListBox_F* list_;
    QToolButton* button_;
    int dropDownCount_ = 8;
    int dropDownWidth_ = 0;
};

#pragma once
// A line edit into which at most a number of characters can be typed or
// pasted, while a text set by the program stays whole: a field that shows
// "420.00" still shows it, and the user can delete from it but not type it
// longer than the limit.

#include <QLineEdit>

class TTypedLimitEdit : public QLineEdit {
public:
    TTypedLimitEdit(const QString& text, int typedLimit, QWidget* parent);

    int TypedLimit() const { return limit_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // How many characters a typed or pasted text may bring now.
    int Room() const;
    // Inserts as much of text as there is room for.
    void InsertWithin(const QString& text);

    int limit_;
};

#pragma once
// The prompt panel of the status bar: the prompt icon at (2, 2) and the
// prompt's text from x = 23, y = 5, in the button text colour, cut at the
// panel's edge. Its text is the label's own, as for the other panels.

#include <QImage>
#include <QLabel>

class TPromptPanel : public QLabel {
    Q_OBJECT
public:
    static constexpr QPoint kIconAt{2, 2};
    static constexpr QPoint kTextAt{23, 5};

    explicit TPromptPanel(QWidget* parent);

    // The prompt icon, 16 x 16, drawn by code: a mouse, its left button
    // pressed; transparent around it.
    static const QImage& Icon();

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

private:
    int TallEnough() const;
};

#pragma once
// A colour swatch of the attribute dialogs: a framed box filled with its
// colour (grey-framed while disabled).

#include "platform/colortext.h"

#include <QWidget>

class TColorSwatch : public QWidget {
public:
    explicit TColorSwatch(QWidget* parent);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    QSize sizeHint() const override { return {40, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TColor color_ = clWhite;
};

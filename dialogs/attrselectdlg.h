#pragma once
// TAttrSelectDlg "図形・属性の選択": which figure kinds the attribute
// selection takes and which attributes must equal those of the template
// figure, edited in place on the main window's record, which lasts the
// run. Every close writes the boxes back; OK alone says the user
// confirmed. TOKPropertyDlg "変更する属性の選択" asks which text attributes
// a font change applies.

#include "dialogs/colorswatch.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class DrawingSurface;
class TFigureDialogHost;
class TPageData;
struct TSelectSetting;

// The picture of the document's picture index as the dialogs show it: its
// thumbnail fitted into the surface on white, or a white box crossed out
// for none (an index naming no picture, or no document).
void PaintTextureSample(const TPageData* document, int index, DrawingSurface& surface);

class TAttrSelectDlg : public QDialog {
public:
    static constexpr int kClientWidth = 348;
    static constexpr int kClientHeight = 338;

    // The dialog on the record, which must outlive it; host may be null.
    TAttrSelectDlg(QWidget* owner, TSelectSetting& setting, TFigureDialogHost* host);

    // The nine kind boxes in the record's order, then the five attribute
    // boxes.
    std::array<QCheckBox*, 9> KindBoxes() const;
    std::array<QCheckBox*, 5> AttributeBoxes() const;
    // The line-type and texture samples as painted last.
    const QImage& LineStyleSample() const { return lineSample_; }
    const QImage& TextureSample() const { return textureSample_; }

    QCheckBox* CheckBox_Line;
    QCheckBox* CheckBox_Arc;
    QCheckBox* CheckBox_Text;
    QCheckBox* CheckBox_Polygon;
    QCheckBox* CheckBox_Path;
    QCheckBox* CheckBox_Point;
    QCheckBox* CheckBox_Face;
    QCheckBox* CheckBox_Block;
    QCheckBox* CheckBox_Sunpou;
    QPushButton* SpeedButton1;  // "全てオン" / "全てオフ"
    QCheckBox* CheckBox_PenColor;
    QCheckBox* CheckBox_BrushColor;
    QCheckBox* CheckBox_FontColor;
    TColorSwatch* Shape1;
    TColorSwatch* Shape2;
    TColorSwatch* Shape3;
    QToolButton* SpeedButton_LineColor;
    QToolButton* SpeedButton_BrushColor;
    QToolButton* SpeedButton_FontColor;
    QCheckBox* CheckBox_LineStyle;
    QLabel* Image1;
    QToolButton* SpeedButton_LineStyle;
    QCheckBox* CheckBox_Texture;
    QLabel* Image2;
    QToolButton* SpeedButton_Texture;
    QPushButton* Button1;  // "&OK"

    // ---- the handlers
    void ColorButtonClick(int tag);
    void SpeedButton_LineStyleClick();
    void SpeedButton_TextureClick();
    void SpeedButton1Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowRecord();
    void PaintLineStyle();
    void PaintTexture();
    void WriteBack();

    TSelectSetting& setting_;
    TFigureDialogHost* host_;
    QImage lineSample_;
    QImage textureSample_;
};

class TOKPropertyDlg : public QDialog {
public:
    static constexpr int kClientWidth = 278;
    static constexpr int kClientHeight = 150;

    explicit TOKPropertyDlg(QWidget* owner);

    QCheckBox* CheckBox1;  // "フォント名"
    QCheckBox* CheckBox2;  // "文字幅"
    QCheckBox* CheckBox3;  // "文字高さ"
    QCheckBox* CheckBox4;  // "文字間隔"
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
};

// Runs the selection dialog modally (platform/dialogrunner.h) on the
// record; true when OK closed it.
bool RunAttrSelectDialog(QWidget* owner, TSelectSetting& setting, TFigureDialogHost* host);

#pragma once
// TImageEditDlg "画像の編集": simple raster filters on one picture, shown
// side by side as the source ("編集前") and the result ("編集後"). Every
// filter reads the source and gives a result of its own size, which the
// result view shows whole; the arrow button copies the result into the
// source, so that filters can be chained; "戻る" brings back the picture
// the dialog was opened with as the result. The brightness slider works
// on the last filter's result (the work picture) and never accumulates.
// The texture list opens it on an embedded picture and, on OK, takes the
// result and whether to store it uncompressed ("保存時に圧縮しない").

#include "render/bmpp.h"

#include <QDialog>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSlider;
class QSpinBox;
class QToolButton;

// A picture shown at its own size, or stretched over the widget.
class TPictureView : public QWidget {
public:
    explicit TPictureView(QWidget* parent);
    // Shows the picture (a shared copy of it, kept until the next one) and,
    // unless stretched, takes its size.
    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }
    bool Stretched() const { return stretched_; }
    // Stretched over the size given, or back at the picture's own size.
    void SetStretched(bool stretched, QSize area = QSize());
    // The picture's pixel under a point of the widget (outside the picture
    // when it lies beyond it).
    QPoint PixelAt(QPoint point) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
    bool stretched_ = false;
};

class TImageEditDlg : public QDialog {
public:
    // Opens on a copy of the picture.
    TImageEditDlg(QWidget* owner, const DrawingSurface& picture);
    ~TImageEditDlg() override;

    // The source, the result shown, the last filter's result and the
    // picture the dialog was opened with.
    const TBMPP& Source() const { return source_; }
    const TBMPP& Result() const { return adjusted_ ? *adjusted_ : work_; }
    const TBMPP& Work() const { return work_; }
    const TBMPP& Initial() const { return initial_; }
    bool PickMode() const { return pickMode_; }
    // Whether the opener stores the result uncompressed.
    bool StoreUncompressed() const;

    // The handlers, as the buttons run them.
    void InvertButtonClick();
    void MirrorButtonClick();
    void Button5Click();   // 極座標
    void Button10Click();  // 球座標
    void Button6Click();   // 色反転
    void Button13Click();  // ぼかし
    void Button4Click();   // モノクロ
    void Button1Click();   // ２値化
    void Button15Click();  // 輪郭
    void Button7Click();   // R=
    void Button8Click();   // G=
    void Button9Click();   // B=
    void Button11Click();  // 白色化
    void Button12Click();  // 白色を
    void Button14Click();  // 円ﾌﾚｰﾑ
    void TrackBar1Change(int position);
    void SpeedButton1Click();  // result to source
    void SpeedButton2Click();  // pick a colour
    void Button2Click();       // 戻る
    void Button3Click();       // 保存(&S)
    void Image2DblClick();
    // A mouse release on a view at a point of it.
    void ViewMouseUp(TPictureView& view, QPoint point);

    QLabel* Label2;
    QLabel* Label_b;
    QScrollArea* ScrollBox1;
    TPictureView* Image1;
    QToolButton* SpeedButton1;
    QLabel* Label3;
    QLabel* Label_a;
    QScrollArea* ScrollBox2;
    TPictureView* Image2;
    QProgressBar* ProgressBar1;
    QPushButton* InvertButton;
    QPushButton* MirrorButton;
    QPushButton* Button5;
    QPushButton* Button10;
    QPushButton* Button6;
    QPushButton* Button13;
    QPushButton* Button4;
    QPushButton* Button1;
    QLineEdit* Edit1;
    QPushButton* Button15;
    QPushButton* Button7;
    QLineEdit* Edit2;
    QPushButton* Button8;
    QLineEdit* Edit3;
    QPushButton* Button9;
    QLineEdit* Edit4;
    QToolButton* SpeedButton2;
    QLabel* Label1;
    QSlider* TrackBar1;
    QLineEdit* Edit5;
    QLabel* Label5;
    QPushButton* Button11;
    QPushButton* Button12;
    QLineEdit* Edit6;
    QLabel* Label4;
    QPushButton* Button14;
    QSpinBox* UpDown1;
    QLineEdit* FrameEdit;  // UpDown1's own box, read-only
    QCheckBox* NoPressCheckBox;
    QPushButton* Button3;
    QPushButton* Button2;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The filter applied to a copy of the source becomes the work picture
    // and the result.
    template <class Operation>
    void Filter(Operation operation);
    // The picture the filter writes from the source (in one pass, with no
    // copy first) becomes the work picture and the result.
    template <class Make>
    void FilterFromSource(Make make);
    // A remap's result becomes the work picture and the result; a remap
    // that refuses leaves both and says so.
    template <class Remap>
    void Remapped(Remap remap);
    void TakeResult(TBMPP picture);
    void ShowSource();
    void ShowResult();

    TBMPP source_;
    TBMPP work_;
    // The result while it is not the work picture (the slider moved since).
    std::optional<TBMPP> adjusted_;
    TBMPP initial_;
    bool pickMode_ = false;
};

// "[ " + width + "] ×[ " + height + " ]", the size labels' text.
QString PictureSizeText(int width, int height);

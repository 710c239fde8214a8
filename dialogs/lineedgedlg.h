#pragma once
// The line-end dialog: the decorations of a line's start and end (arrow
// heads and marks) with their angle and size. It works on its own two
// records, which its opener copies in before and out after OK.

#include "render/canvasrecords.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TPopupLineEdgeStyleDlg : public QDialog {
    Q_OBJECT
public:
    // The kinds as the lists show them, kind 0 first (UTF-8).
    static constexpr int kKindCount = 12;
    static const char* KindText(int kind);

    explicit TPopupLineEdgeStyleDlg(QWidget* owner);

    // Copy X, Y, Kind, Angle and Size in and show them; null is ignored.
    void SetStartEdge(const LineEndStyle* edge);
    void SetEndEdge(const LineEndStyle* edge);
    // Copy them out; null is ignored.
    void GetStartEdge(LineEndStyle* edge) const;
    void GetEndEdge(LineEndStyle* edge) const;

    QComboBox* PenEdgeComboBox1 = nullptr;
    QLineEdit* PenEdgeAngleEdit1 = nullptr;
    QLineEdit* PenEdgeSizeEdit1 = nullptr;
    QComboBox* PenEdgeComboBox2 = nullptr;
    QLineEdit* PenEdgeAngleEdit2 = nullptr;
    QLineEdit* PenEdgeSizeEdit2 = nullptr;
    QPushButton* Button3 = nullptr;  // "始点・終点共に端部を指定しない"
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;

private:
    struct End {
        LineEndStyle record;
        QComboBox* kinds;
        QLineEdit* angle;
        QLineEdit* size;
    };
    void Show(End& end, const LineEndStyle& from);
    void KindSelected(End& end, int kind);
    void ClearBothKinds();

    End start_{};
    End end_{};
    // Set while the dialog itself fills the controls, so that the lists and
    // boxes do not answer their own filling.
    bool filling_ = false;
};

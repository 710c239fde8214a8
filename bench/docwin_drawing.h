/*
 * Builds a repeatable random drawing and, on request, a window already holding it, so that timings
 * at one figure count can be compared between runs. MakeFullHdForm fills the form's document
 * before it sizes the paint box and rebuilds the canvas; a caller with its own form can use
 * FillDocument alone. CancellingDialogs stands apart, as a base for hosts that must never wait for
 * input.
 */
#pragma once
// The drawing the document-window benchmarks share: a third each lines,
// arcs and texts scattered over one layer of an A1 sheet, in a window with
// a 1920 x 1080 paint box.

#include "document/pagedata.h"
#include "editor/childform.h"
#include "editor/childhost.h"
#include "figures/layers.h"

#include <memory>
#include <numbers>
#include <random>
#include <vector>

inline constexpr double kSheetWidth = 841.0;
inline constexpr double kSheetHeight = 594.0;

inline void FillDocument(TPageData& doc, int figures)
{
    doc.CreateLayer(0, FirstLayerName(), true, true, true, true, true, 1.0);
    doc.Page->writeLayer = 0;
    doc.RebuildLayerTable();
    doc.Page->width = kSheetWidth;
    doc.Page->height = kSheetHeight;
    // The fixed seed gives the same figures for the same count on every run of one build.
    std::mt19937 random(20261212);
    std::uniform_real_distribution<double> x(0.0, kSheetWidth);
    std::uniform_real_distribution<double> y(0.0, kSheetHeight);
    std::uniform_real_distribution<double> size(0.5, 30.0);
    std::uniform_real_distribution<double> turn(0.0, 2.0 * std::numbers::pi);
    const char* const words[] = {"A-1", "kuvo", "Door 900", "W 1200 x H 2000", "12.5"};
    for (int i = 0; i < figures; ++i) {
        switch (i % 3) {
        case 0: {
            // Kept in variables because the end point is offset from them; with offsets up to 30,
            // x can reach about 871, past the sheet's edge.
            const double x1 = x(random), y1 = y(random);
            doc.AddLine(x1, y1, x1 + size(random), y1 + size(random), i % 8, 1);
            break;
        }
        case 1:
            // Figure 1 passes a full turn as fifth argument, 4 a random angle; 10 also gets 0.5
            // instead of 1.0.
            doc.AddArc(x(random), y(random), size(random), turn(random),
                       i % 2 ? 2.0 * std::numbers::pi : turn(random), i % 5 == 0 ? 0.5 : 1.0,
                       turn(random), i % 2, i % 8, 1);
            break;
        default:
            doc.AddText(x(random), y(random), words[i % 5], 3, 3, 0.5, double(i % 360), "IPAGothic", 0);
            break;
        }
    }
}

// The main window's dialogs, each cancelled at once; a benchmark answers
// the one it times by overriding it.
struct CancellingDialogs : TDialogHost {
    bool EditSheetSize(TSheetSizeValues&) override { return false; }
    bool EditGrid(TGridValues&) override { return false; }
    bool EditLayerList(TLayerListValues&) override { return false; }
    bool EditLayerProperties(TLayerPropertyValues&) override { return false; }
    bool InputText(const AnsiString*, std::vector<AnsiString>&) override { return false; }
    void RunOutputDialog(const TOutputDialogValues&) override {}
    bool EditBlockProperties(TBlockPropertyValues&) override { return false; }
    bool EditFigureFormat(TChildForm&, TFormatValues&) override { return false; }
};

// Form must be default-constructible, and a QApplication must exist first, since the paint box is
// a widget.
template <class Form = TChildForm>
std::unique_ptr<Form> MakeFullHdForm(int figures)
{
    auto form = std::make_unique<Form>();
    FillDocument(*form->PageData, figures);
    form->PaintBox()->setFixedSize(1920, 1080);
    form->RebuildScreenCanvas();
    return form;
}

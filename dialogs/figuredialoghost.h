#pragma once
// What the figure attribute dialogs (the format dialog, the attribute
// selection) need of the main window beyond the values they are given: the
// mouse handed back to the drawing, a picture added to the active drawing,
// the texture list, and the active drawing whose pictures they show. The
// main window serves it; a dialog made without one asks nobody.

class TPageData;

class TFigureDialogHost {
public:
    virtual ~TFigureDialogHost() = default;
    // The mouse input goes back to the active document window.
    virtual void RestoreCanvasInput() = 0;
    // The picture dialog in the folder the main window remembers for
    // pictures; true when a picture joined the active drawing's pictures.
    virtual bool AddTextureImage() = 0;
    // The texture list on the active drawing: the chosen picture, -1 for
    // none.
    virtual int ChooseTexture() = 0;
    // The active document window's drawing (null: none).
    virtual TPageData* ActiveDocument() = 0;
};

#pragma once
// What the figure attribute dialogs (the format dialog, the attribute
// selection) need of the main window beyond the values they are given: the
// mouse handed back to the drawing, a picture added to the drawing they
// were opened for, the texture list on that drawing, and that drawing
// whose pictures they show. The main window serves one for each dialog, on
// the document window it was opened for, whichever window comes to the
// front meanwhile; once that window has gone it adds nothing and shows no
// picture. A dialog made without one asks nobody.

class TPageData;

class TFigureDialogHost {
public:
    virtual ~TFigureDialogHost() = default;
    // The mouse input goes back to the active document window.
    virtual void RestoreCanvasInput() = 0;
    // The picture dialog in the folder the main window remembers for
    // pictures; true when a picture joined the drawing's pictures.
    virtual bool AddTextureImage() = 0;
    // The texture list on the drawing: the chosen picture, -1 for none.
    virtual int ChooseTexture() = 0;
    // The drawing the dialog was opened for (null: its window has gone).
    virtual TPageData* Document() = 0;
};

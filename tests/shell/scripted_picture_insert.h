#pragma once
// A picture insert for the tests that place pictures: it brings a picture
// of the given size into the drawing, as the insert command does, or
// nothing.

#include "document/pagedata.h"
#include "editor/childform.h"
#include "render/mixstream.h"
#include "shell/mainform.h"

#include <string>

class ScriptedPictureInsert : public TPictureInsert {
public:
    // A picture of w x h mm named "p.png"; its bytes are never decoded.
    ScriptedPictureInsert(double w, double h) : width_(w), height_(h) {}

    bool Bring(QWidget*, TChildForm& form, Picture& picture) override
    {
        ++calls;
        picture.entry = form.PageData->Images->AddEntryFromMemory("p", ".png", "not read here");
        picture.name = "p.png";
        picture.width = width_;
        picture.height = height_;
        return picture.entry >= 0;
    }

    int calls = 0;

private:
    double width_;
    double height_;
};

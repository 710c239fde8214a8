#pragma once
// An ordered list of small 24-bit pictures of one size, such as the
// thumbnails of a document's embedded pictures: image n stands for picture
// n, so that redrawing a view never decodes the pictures themselves.

#include "platform/surface.h"

#include <vector>

class TImageList {
public:
    // A list of width x height images (sizes below 1 count as 1).
    TImageList(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int Count() const { return int(images_.size()); }

    // Appends a copy of the picture, stretched to the list's size when it has
    // another one; the new image's index.
    int Add(const DrawingSurface& picture);
    // The bitmap takes the list's size and image n's pixels; false (bitmap
    // untouched) when n is out of range.
    bool GetBitmap(int n, DrawingSurface& bitmap) const;
    // Image n, or null when n is out of range.
    const DrawingSurface* Image(int n) const;
    void Clear() { images_.clear(); }

private:
    int width_;
    int height_;
    std::vector<DrawingSurface> images_;
};

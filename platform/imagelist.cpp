/*
 * Keeps pictures that are brought to one size on entry, so that a later read is a plain copy or a
 * pointer, without scaling.
 */
#include "platform/imagelist.h"

#include <algorithm>

TImageList::TImageList(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {}

int TImageList::Add(const DrawingSurface& picture)
{
    DrawingSurface image(width_, height_);
    if (picture.Width() == width_ && picture.Height() == height_)
        image.CopyFrom(picture, 0, 0, width_, height_, 0, 0, width_, height_);
    else
        image.DrawImage(0, 0, width_, height_, picture.Image());
    images_.push_back(std::move(image));
    return Count() - 1;
}

bool TImageList::GetBitmap(int n, DrawingSurface& bitmap) const
{
    const DrawingSurface* image = Image(n);
    if (image == nullptr || !bitmap.Resize(width_, height_))
        return false;
    bitmap.CopyFrom(*image, 0, 0, width_, height_, 0, 0, width_, height_);
    return true;
}

// The pointer leads into the vector: Add may move the images and Clear destroys them, so it must
// not be kept across either.
const DrawingSurface* TImageList::Image(int n) const
{
    return n >= 0 && n < Count() ? &images_[std::size_t(n)] : nullptr;
}

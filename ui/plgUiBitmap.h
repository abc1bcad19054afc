#pragma once

// Bitmaps of the widget model: pixels in memory that forms draw icons on
// and give buttons as glyphs. A backend shows them; the model draws them.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/plgUiTypes.h"

namespace plg::ui {

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
using enum TPixelFormat;

// An image of an image list: 32-bit pixels 0xAARRGGBB, rows top down.
struct TImageData {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;
    bool operator==(const TImageData&) const = default;
};

// 0xAARRGGBB of an opaque colour (0x00BBGGRR), and the colour of a pixel.
constexpr uint32_t ArgbOf(TColor c) {
    return 0xFF000000u | ((static_cast<uint32_t>(c) & 0xFF) << 16) | (static_cast<uint32_t>(c) & 0xFF00) |
           ((static_cast<uint32_t>(c) >> 16) & 0xFF);
}
constexpr TColor ColorOfPixel(uint32_t argb) {
    return static_cast<TColor>(((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16));
}

// A bitmap; 24-bit ones keep every pixel opaque. Transparent bitmaps are
// drawn without the pixels of TransparentColor.
class TBitmap {
public:
    int Width() const { return width_; }
    int Height() const { return height_; }
    TPixelFormat PixelFormat = pf24bit;
    bool Transparent = false;
    TColor TransparentColor = clDefault;

    bool Empty() const { return width_ == 0 || height_ == 0; }
    // New pixels are black; the old ones are dropped.
    void SetSize(int width, int height);
    void Fill(TColor color);
    uint32_t Pixel(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    void SetPixel(int x, int y, uint32_t argb) { pixels_[static_cast<size_t>(y) * width_ + x] = argb; }
    TColor PixelColor(int x, int y) const { return ColorOfPixel(Pixel(x, y)); }
    const std::vector<uint32_t>& Pixels() const { return pixels_; }

    // Blends the image over the bitmap with its alpha, its top left at (x, y).
    void Draw(int x, int y, const TImageData& image);
    // Copies a bitmap; a transparent one leaves its TransparentColor pixels out.
    void Draw(int x, int y, const TBitmap& source);
    // Copies the source stretched into the rectangle (nearest pixel, as the
    // screen device stretches), leaving transparent pixels out.
    void StretchDraw(int x, int y, int width, int height, const TBitmap& source);
    // The pixels as an image: transparent pixels get alpha 0.
    TImageData ToImage() const;
    // The bitmap as a .bmp file (24 bits, or 32 with alpha for pf32bit).
    std::string SaveToBmp() const;

    bool operator==(const TBitmap&) const = default;

private:
    bool IsTransparentPixel(uint32_t argb) const;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

}  // namespace plg::ui

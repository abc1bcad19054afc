/*
 * A bitmap in memory that can be filled, drawn on and exported as an image or as BMP bytes. Pixels
 * are 0xAARRGGBB values stored row by row from the top, at y * width_ + x. Images are blended in
 * by their alpha, while other bitmaps are copied, leaving out the source's transparent colour.
 * Unless PixelFormat is pf32bit, drawing and export force the alpha to opaque.
 */
#include "ui/plgUiBitmap.h"

#include <algorithm>

namespace plg::ui {

namespace {

// Lowest byte first, as BMP requires: 54 in four bytes becomes 36 00 00 00 in hex.
void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Adding 127 before the division rounds to the nearest value: white with alpha 0x80 over black
// gives (255 * 128 + 127) / 255 = 128, so 0xFF808080. A mixed pixel is always opaque.
uint32_t Blend(uint32_t over, uint32_t under) {
    const uint32_t a = over >> 24;
    if (a == 0xFF) return over;
    if (a == 0) return under;
    auto mix = [&](int shift) {
        const uint32_t o = (over >> shift) & 0xFF, u = (under >> shift) & 0xFF;
        return ((o * a + u * (255 - a) + 127) / 255) << shift;
    };
    return 0xFF000000u | mix(16) | mix(8) | mix(0);
}

}  // namespace

// Earlier contents are lost: every pixel becomes opaque black. Negative sizes count as 0.
void TBitmap::SetSize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<size_t>(width_) * height_, 0xFF000000u);
}

void TBitmap::Fill(TColor color) { std::fill(pixels_.begin(), pixels_.end(), ArgbOf(color)); }

bool TBitmap::IsTransparentPixel(uint32_t argb) const {
    // Alpha is left out of the comparison, so only the colour decides.
    return Transparent && (argb & 0xFFFFFF) == (ArgbOf(TransparentColor) & 0xFFFFFF);
}

// Parts outside the bitmap are clipped pixel by pixel. image.Pixels must hold Width * Height
// entries; this is not checked.
void TBitmap::Draw(int x, int y, const TImageData& image) {
    for (int sy = 0; sy < image.Height; ++sy) {
        const int ty = y + sy;
        if (ty < 0 || ty >= height_) continue;
        for (int sx = 0; sx < image.Width; ++sx) {
            const int tx = x + sx;
            if (tx < 0 || tx >= width_) continue;
            uint32_t& target = pixels_[static_cast<size_t>(ty) * width_ + tx];
            target = Blend(image.Pixels[static_cast<size_t>(sy) * image.Width + sx], target);
            if (PixelFormat != pf32bit) target |= 0xFF000000u;
        }
    }
}

void TBitmap::Draw(int x, int y, const TBitmap& source) {
    StretchDraw(x, y, source.Width(), source.Height(), source);
}

void TBitmap::StretchDraw(int x, int y, int width, int height, const TBitmap& source) {
    // Also keeps the divisions below from dividing by zero.
    if (width <= 0 || height <= 0 || source.Empty()) return;
    for (int dy = 0; dy < height; ++dy) {
        const int ty = y + dy;
        if (ty < 0 || ty >= height_) continue;
        // Takes the nearest source row at or before the scaled position: 2 rows stretched to 4 are
        // read as 0, 0, 1, 1. The 64-bit product avoids overflow.
        const int sy = static_cast<int>(static_cast<int64_t>(dy) * source.Height() / height);
        for (int dx = 0; dx < width; ++dx) {
            const int tx = x + dx;
            if (tx < 0 || tx >= width_) continue;
            const int sx = static_cast<int>(static_cast<int64_t>(dx) * source.Width() / width);
            const uint32_t p = source.Pixel(sx, sy);
            if (source.IsTransparentPixel(p)) continue;
            pixels_[static_cast<size_t>(ty) * width_ + tx] = PixelFormat == pf32bit ? p : (p | 0xFF000000u);
        }
    }
}

TImageData TBitmap::ToImage() const {
    TImageData image{width_, height_, pixels_};
    for (uint32_t& p : image.Pixels) {
        // The transparent colour becomes alpha 0 in every pixel format, so it is tested before the
        // alpha is forced.
        if (IsTransparentPixel(p)) p = 0;
        else if (PixelFormat != pf32bit) p |= 0xFF000000u;
    }
    return image;
}

// Transparency is not applied here; pixels of the transparent colour are written with their stored
// colour.
std::string TBitmap::SaveToBmp() const {
    const bool alpha = PixelFormat == pf32bit;
    const int bytesPerPixel = alpha ? 4 : 3;
    // BMP rows are padded to a multiple of four bytes: 3 pixels of 3 bytes make 9, stored as 12.
    const uint32_t stride = (static_cast<uint32_t>(width_) * bytesPerPixel + 3) & ~3u;
    const uint32_t imageSize = stride * static_cast<uint32_t>(height_);
    std::string out;
    // 54 is the 14-byte file header plus the 40-byte info header, and so also the offset of the
    // pixels.
    out.reserve(54 + imageSize);
    out += "BM";
    PutLe(out, 54 + imageSize, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<uint32_t>(width_), 4);
    PutLe(out, static_cast<uint32_t>(height_), 4);  // bottom-up rows
    PutLe(out, 1, 2);
    PutLe(out, alpha ? 32 : 24, 2);
    PutLe(out, 0, 4);
    PutLe(out, imageSize, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    for (int y = height_ - 1; y >= 0; --y) {
        // Padding is measured from the start of the row, not of the file, whose headers are not a
        // multiple of four long.
        const size_t start = out.size();
        for (int x = 0; x < width_; ++x) {
            const uint32_t p = Pixel(x, y);
            out.push_back(static_cast<char>(p & 0xFF));
            out.push_back(static_cast<char>((p >> 8) & 0xFF));
            out.push_back(static_cast<char>((p >> 16) & 0xFF));
            if (alpha) out.push_back(static_cast<char>(p >> 24));
        }
        while (out.size() - start < stride) out.push_back('\0');
    }
    return out;
}

}  // namespace plg::ui

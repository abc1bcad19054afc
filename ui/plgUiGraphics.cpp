/*
 * Turns the bytes of an ICO stream into ARGB pixels at the size asked for. TIcon keeps its own
 * copy of the stream with the parsed directory and puts off decoding until a handle is needed. It
 * then picks the best entry, decodes that one alone, scales it and caches the result until the
 * stream or the size changes. Bad data leaves through InvalidIcon as an exception, so each length
 * is checked before the bytes it covers are read.
 */
#include "ui/plgUiGraphics.h"

#include <algorithm>
#include <cstdlib>

namespace plg::ui {

namespace {

// Icon images larger than this are not icons.
constexpr int64_t kMaxIconSide = 1024;

// Reads a little-endian number of up to 4 bytes, so 28 00 gives 0x28 = 40. It checks no bounds:
// callers must have proved that at + bytes lies within the data.
uint32_t Le(std::string_view d, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(d[at + i]);
    return v;
}

int EntrySide(int byte) { return byte == 0 ? 256 : byte; }

// Writers leave the bit count 0 for 1- and 4-bit images and give the colour count instead.
int EntryBits(const TIcoEntry& e) {
    // Only ranks entries of equal distance in HandleNeeded; decoding goes by the bit count in the
    // image's own header.
    if (e.BitCount != 0) return e.BitCount;
    return e.ColorCount == 2 ? 1 : e.ColorCount == 16 ? 4 : 8;
}

}  // namespace

void InvalidIcon() { throw EInvalidGraphic(kInvalidIconText); }

std::vector<TIcoEntry> ParseIcoStream(std::string_view s) {
    // The length test comes first because Le would otherwise read past a short stream. A count of
    // 0 passes and gives an empty directory.
    if (s.size() < 6 || Le(s, 2, 2) != 1) InvalidIcon();
    const size_t count = Le(s, 4, 2);
    if (6 + 16 * count > s.size()) InvalidIcon();
    std::vector<TIcoEntry> entries;
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t e = 6 + 16 * i;
        // Held in 64 bits so that the sum below cannot wrap: an offset of 0xFFFFFFFF with a size
        // of 2 would come to 1 in 32 bits and pass.
        const uint64_t size = Le(s, e + 8, 4), offset = Le(s, e + 12, 4);
        if (offset + size > s.size()) InvalidIcon();
        // Data is a view, not a copy, so the entries are valid only as long as the buffer behind
        // s.
        entries.push_back({static_cast<uint8_t>(s[e]), static_cast<uint8_t>(s[e + 1]), static_cast<uint8_t>(s[e + 2]),
                           static_cast<int>(Le(s, e + 4, 2)), static_cast<int>(Le(s, e + 6, 2)),
                           s.substr(static_cast<size_t>(offset), static_cast<size_t>(size))});
    }
    return entries;
}

TImageData DecodeIconImage(std::string_view d) {
    if (d.size() < 40) InvalidIcon();
    const uint32_t headerSize = Le(d, 0, 4);
    if (headerSize < 40 || headerSize > d.size()) InvalidIcon();
    const int64_t width = static_cast<int32_t>(Le(d, 4, 4));
    // The stored height counts colour rows and mask rows together, so a 32-pixel icon says 64. The
    // signed cast makes negative sizes fail the range check below.
    const int64_t height = static_cast<int32_t>(Le(d, 8, 4)) / 2;
    const int bits = static_cast<int>(Le(d, 14, 2));
    const uint32_t compression = Le(d, 16, 4);
    const uint32_t colorsUsed = Le(d, 32, 4);
    if (width <= 0 || height <= 0 || width > kMaxIconSide || height > kMaxIconSide || compression != 0) InvalidIcon();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) InvalidIcon();

    std::vector<uint32_t> palette;
    size_t at = headerSize;
    if (bits <= 8) {
        const uint32_t most = 1u << bits;
        // A colour count of 0 means the full palette, 256 entries at 8 bits. A shorter palette is
        // allowed, a longer one is refused.
        const uint32_t n = colorsUsed == 0 ? most : colorsUsed;
        if (n > most || at + 4ull * n > d.size()) InvalidIcon();
        // The fourth byte of a palette entry is dropped and the colour made opaque; transparency
        // comes from the mask later.
        for (uint32_t i = 0; i < n; ++i) palette.push_back(0xFF000000u | (Le(d, at + 4 * i, 4) & 0xFFFFFF));
        at += 4ull * n;
    }
    // Rows are padded to whole 4-byte units: 17 pixels of 24 bits are 408 bits, so (408 + 31) / 32
    // = 13 units or 52 bytes. The mask row of that width takes 4 bytes.
    const size_t stride = static_cast<size_t>((width * bits + 31) / 32 * 4);
    const size_t maskStride = static_cast<size_t>((width + 31) / 32 * 4);
    const size_t colorBytes = stride * static_cast<size_t>(height);
    if (at + colorBytes > d.size()) InvalidIcon();
    // 32-bit images carry their transparency themselves and may come without a mask.
    const bool hasMask = at + colorBytes + maskStride * static_cast<size_t>(height) <= d.size();
    if (!hasMask && bits != 32) InvalidIcon();
    const size_t maskAt = at + colorBytes;

    TImageData image{static_cast<int>(width), static_cast<int>(height),
                     std::vector<uint32_t>(static_cast<size_t>(width * height))};
    bool anyAlpha = false;
    for (int64_t row = 0; row < height; ++row) {
        const size_t line = at + static_cast<size_t>(height - 1 - row) * stride;  // rows stored bottom up
        for (int64_t x = 0; x < width; ++x) {
            uint32_t p = 0;
            switch (bits) {
                case 1:
                case 4:
                case 8: {
                    const size_t bit = static_cast<size_t>(x) * bits;
                    const uint32_t byte = static_cast<uint8_t>(d[line + bit / 8]);
                    // The leftmost pixel sits in the highest bits. At 4 bits, x = 1 starts at bit
                    // 4, so the shift is 8 - 4 - 4 = 0 and the low half of the byte is taken.
                    const uint32_t index = (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                    // An index beyond a short palette gives opaque black instead of a read past
                    // its end.
                    p = index < palette.size() ? palette[index] : 0xFF000000u;
                    break;
                }
                case 16: {
                    const uint32_t v = Le(d, line + 2 * static_cast<size_t>(x), 2);
                    // Spreads 5 bits over 0 to 255 with rounding: 31 gives 255, and 16 gives (4080
                    // + 15) / 31 = 132. The top bit of the 16 is ignored.
                    auto five = [&](int shift) { return (((v >> shift) & 0x1F) * 255 + 15) / 31; };
                    p = 0xFF000000u | (five(10) << 16) | (five(5) << 8) | five(0);
                    break;
                }
                case 24: p = 0xFF000000u | Le(d, line + 3 * static_cast<size_t>(x), 3); break;
                case 32:
                    p = Le(d, line + 4 * static_cast<size_t>(x), 4);
                    anyAlpha = anyAlpha || (p >> 24) != 0;
                    break;
            }
            image.Pixels[static_cast<size_t>(row * width + x)] = p;
        }
    }
    // Alpha counts only if some pixel has it. A 32-bit image with all alpha bytes 0 would
    // otherwise vanish, so it takes the mask, or becomes fully opaque when it has none.
    if (bits == 32 && anyAlpha) return image;
    for (int64_t row = 0; row < height; ++row) {
        const size_t line = maskAt + static_cast<size_t>(height - 1 - row) * maskStride;
        for (int64_t x = 0; x < width; ++x) {
            uint32_t& p = image.Pixels[static_cast<size_t>(row * width + x)];
            const bool transparent = hasMask && ((static_cast<uint8_t>(d[line + static_cast<size_t>(x) / 8]) >>
                                                  (7 - x % 8)) & 1);
            // A set mask bit clears the whole pixel, colour included; any other pixel is forced
            // opaque.
            p = transparent ? 0 : (p | 0xFF000000u);
        }
    }
    return image;
}

TImageData ScaleImage(const TImageData& image, int width, int height) {
    if (image.Width == width && image.Height == height) return image;
    TImageData out{width, height, std::vector<uint32_t>(static_cast<size_t>(std::max(0, width * height)))};
    if (image.Width <= 0 || image.Height <= 0 || width <= 0 || height <= 0) return out;
    // Source pixels per target pixel. Going from 3 to 2 gives 1.5, so target 0 covers source 0
    // fully and source 1 with weight 0.5.
    const double fx = static_cast<double>(image.Width) / width, fy = static_cast<double>(image.Height) / height;
    for (int y = 0; y < height; ++y) {
        const double y0 = y * fy, y1 = (y + 1) * fy;
        for (int x = 0; x < width; ++x) {
            const double x0 = x * fx, x1 = (x + 1) * fx;
            double a = 0, r = 0, g = 0, b = 0, area = 0;
            for (int sy = static_cast<int>(y0); sy < image.Height && sy < y1; ++sy) {
                const double wy = std::min<double>(sy + 1, y1) - std::max<double>(sy, y0);
                for (int sx = static_cast<int>(x0); sx < image.Width && sx < x1; ++sx) {
                    const double w = wy * (std::min<double>(sx + 1, x1) - std::max<double>(sx, x0));
                    if (w <= 0) continue;
                    const uint32_t p = image.Pixels[static_cast<size_t>(sy) * image.Width + sx];
                    // Colours are weighted by alpha so that clear pixels do not darken edges:
                    // opaque red and transparent black merged half and half stay 255 red with
                    // alpha 128.
                    const double pa = (p >> 24) * w;
                    a += pa;
                    r += ((p >> 16) & 0xFF) * pa;
                    g += ((p >> 8) & 0xFF) * pa;
                    b += (p & 0xFF) * pa;
                    area += w;
                }
            }
            // Nothing visible was covered: the pixel stays 0, and the divisions by a and area are
            // avoided.
            if (area <= 0 || a <= 0) continue;
            auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(v + 0.5, 0.0, 255.0)); };
            out.Pixels[static_cast<size_t>(y) * width + x] =
                (byte(a / area) << 24) | (byte(r / a) << 16) | (byte(g / a) << 8) | byte(b / a);
        }
    }
    return out;
}

// ---- TIcon ----

void TIcon::LoadFromStream(std::string_view stream) {
    ParseIcoStream(stream);  // checked before anything changes
    ReleaseHandle();
    // This invalidates the views in the old entries, so they must be parsed again before anything
    // uses them.
    stream_.assign(stream);
    // The entries point into our own copy.
    entries_ = ParseIcoStream(stream_);
}

void TIcon::SetSize(int width, int height) {
    // An unchanged size keeps the decoded image. Sizes of 0 or less are accepted here and raise
    // only in HandleNeeded.
    if (width == width_ && height == height_) return;
    ReleaseHandle();
    width_ = width;
    height_ = height;
}

void TIcon::ReleaseHandle() {
    handle_ = false;
    image_ = {};
}

void TIcon::HandleNeeded() {
    if (handle_) return;
    if (entries_.empty() || width_ <= 0 || height_ <= 0) InvalidIcon();
    const TIcoEntry* best = nullptr;
    int bestDistance = 0;
    for (const TIcoEntry& e : entries_) {
        // Width and height differences are added. For 32 x 32, a 16 and a 48 image are both 32
        // away, so the deeper one wins, and at equal depth the earlier one.
        const int distance = std::abs(EntrySide(e.Width) - width_) + std::abs(EntrySide(e.Height) - height_);
        if (!best || distance < bestDistance || (distance == bestDistance && EntryBits(e) > EntryBits(*best))) {
            best = &e;
            bestDistance = distance;
        }
    }
    // The flag is set only after decoding and scaling succeed, so after an exception the next call
    // tries again.
    image_ = ScaleImage(DecodeIconImage(best->Data), width_, height_);
    handle_ = true;
}

const TImageData& TIcon::Image() {
    HandleNeeded();
    return image_;
}

}  // namespace plg::ui

#pragma once

// Icons of the widget model: an ICO stream with one or more images, of
// which the icon picks the one that fits the size asked for, as the
// platform's icon objects do. All reading is checked against the data:
// bad data raises EInvalidGraphic "Invalid Icon or Cursor".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/plgError.h"
#include "ui/plgUiBitmap.h"

namespace plg::ui {

class EInvalidGraphic : public Error {
public:
    using Error::Error;
};

inline constexpr const char* kInvalidIconText = "Invalid Icon or Cursor";
[[noreturn]] void InvalidIcon();

// The size the platform gives an icon loaded without one (its large icons).
inline constexpr int kDefaultIconSize = 32;

// One image of an ICO stream as its directory describes it.
struct TIcoEntry {
    int Width = 0;   // the directory's byte; 0 stands for 256
    int Height = 0;
    int ColorCount = 0;
    int Planes = 0;
    int BitCount = 0;
    std::string_view Data;  // inside the stream
};

// The directory of an ICO stream (type 1), every image inside the data.
std::vector<TIcoEntry> ParseIcoStream(std::string_view stream);

// The pixels of one image as an ICO file stores it (a device-independent
// bitmap of twice its height: colours, then the 1-bit mask).
TImageData DecodeIconImage(std::string_view data);

// The image resampled to the size, each target pixel the alpha-weighted
// average of the source area it covers.
TImageData ScaleImage(const TImageData& image, int width, int height);

class TIcon {
public:
    // Keeps the stream; its directory is checked at once.
    void LoadFromStream(std::string_view stream);
    bool Empty() const { return entries_.empty(); }

    // The size asked for; until set (or without an image), the default size.
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetSize(int width, int height);

    // The handle is the decoded image: the image of the stream that fits
    // the size best (nearest size, then the most colours), stretched to it.
    bool HandleAllocated() const { return handle_; }
    void HandleNeeded();
    void ReleaseHandle();
    // Decodes when needed.
    const TImageData& Image();
    int ImageCount() const { return static_cast<int>(entries_.size()); }

private:
    std::string stream_;
    std::vector<TIcoEntry> entries_;
    int width_ = kDefaultIconSize;
    int height_ = kDefaultIconSize;
    bool handle_ = false;
    TImageData image_;
};

}  // namespace plg::ui

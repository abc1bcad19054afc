#pragma once

// Multi-image icons read from a module's resources and written as an ICO
// stream, so that an icon object can pick the image of the size it needs.
//
//     TExIcon ex;
//     ex.LoadFromResourceName(hostModule, "X_CHECKED");   // group 14, images 3
//     std::string ico;
//     ex.SaveToStream(ico);
//     TIcon icon;
//     icon.LoadFromStream(ico);
//
// Bad data never reads outside the resource: it raises EInvalidGraphic
// "Invalid Icon or Cursor"; a missing resource raises plg::Error.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/plgIconResources.h"
#include "ui/plgUiGraphics.h"

namespace plg::ui {

// The ICO directory entry, 16 bytes in the stream.
struct TIconDirEntry {
    uint8_t bWidth = 0;
    uint8_t bHeight = 0;
    uint8_t bColorCount = 0;
    uint8_t bReserved = 0;
    uint16_t wPlanes = 0;
    uint16_t wBitCount = 0;
    uint32_t dwBytesInRes = 0;
    uint32_t dwImageOffset = 0;
    bool operator==(const TIconDirEntry&) const = default;
};

// One image: its data as an ICO file stores it.
class TExIconImage {
public:
    bool FIsIcon = true;
    // The decoded image, made when first asked for (GetImage().Handle()).
    std::shared_ptr<TIcon> FHandle;
    // The colour table of a 1-, 4- or 8-bit image (0x00RRGGBB), read with it.
    std::vector<uint32_t> FPalette;
    bool FGotPalette = false;
    std::string FMemoryImage;
    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FPixelFormat = pfCustom;

    // The image as an icon of its own size.
    std::shared_ptr<TIcon> Handle();
};

class TExIconCursor {
public:
    virtual ~TExIconCursor() = default;

    // The icon group resource (type 14) by name or number and the image
    // resources (type 3) it names. Replaces the images; the current one becomes 0.
    void LoadFromResourceName(platform::ModuleHandle Instance, const std::string& resName);
    void LoadFromResourceId(platform::ModuleHandle Instance, int ResID);
    // The ICO format, little-endian: header, one directory entry per image, the data.
    void SaveToStream(std::string& Stream) const;
    void LoadFromStream(std::string_view Stream);
    // Icons have no clipboard format: both raise, as the toolkit's icons do.
    void LoadFromClipboardFormat(uint16_t AFormat);
    void SaveToClipboardFormat(uint16_t& AFormat);
    void Assign(const TExIconCursor& Source);
    void AssignTo(TExIconCursor& Dest) const;
    // The current image as an icon the caller keeps; the image forgets it.
    std::shared_ptr<TIcon> Releasehandle();
    // The current image alone as an ICO file.
    void SaveImageToFile(const std::string& FileName) const;
    TExIconImage& GetImage(int index);

    int ImageCount() const { return static_cast<int>(FImages.size()); }
    int CurrentImage() const { return FCurrentImage; }
    void SetCurrentImage(int index);
    // Runs after the images changed.
    std::function<void()> OnChange;

    std::vector<std::unique_ptr<TExIconImage>> FImages;
    int FCurrentImage = 0;
    TColor FTransparentColor = clNone;

protected:
    void Changed();

private:
    void ReadGroup(platform::ModuleHandle instance, const std::string& group);
};

class TExIcon : public TExIconCursor {};

// The pixel format an image's bitmap header gives (pfCustom for what no icon is).
TPixelFormat PixelFormatOfHeader(std::string_view data);

}  // namespace plg::ui

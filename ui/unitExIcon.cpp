/*
 * Turns icon data, from a module's resources or an ICO stream, into a list of separately owned
 * bitmap images and writes such a list back as an ICO stream. Both loading paths skip PNG images,
 * build the rest through ImageOf, and swap the finished list in before resetting the current index
 * and calling Changed. SaveToStream is also the route to a usable icon: Handle wraps one image in
 * a temporary TExIcon, saves it and loads the bytes into a TIcon, which the image then caches.
 * Operations on the current image need a loaded, non-empty list, since index 0 is out of range
 * when there are no images.
 */
#include "ui/unitExIcon.h"

#include <algorithm>

#include "base/plgFormat.h"
#include "platform/plgFiles.h"
#include "platform/plgService.h"

namespace plg::ui {

namespace {

constexpr size_t kGroupHeader = 6;
// A group entry ends in a 2-byte resource id where an ICO directory entry has a 4-byte data
// offset, hence 14 bytes against 16.
constexpr size_t kGroupEntry = 14;
constexpr size_t kDirEntry = 16;
constexpr size_t kBitmapHeader = 40;

// Does no bounds check of its own, so callers must have checked the size first. Bytes 28 00 00 00
// (hex) give 40; the cast to uint8_t stops a char of 0x80 or more from being sign-extended into
// the higher bits.
uint32_t Le(std::string_view d, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(d[at + i]);
    return v;
}

void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Data shorter than eight bytes is simply unequal, because substr cuts the view instead of
// failing.
bool IsPng(std::string_view data) { return data.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8); }

// The image's data as the icon keeps it: its bitmap header's image size
// cleared, as the platform's own icon writer leaves it.
std::unique_ptr<TExIconImage> ImageOf(std::string data, int width, int height) {
    if (data.size() < kBitmapHeader) InvalidIcon();
    auto image = std::make_unique<TExIconImage>();
    image->FPixelFormat = PixelFormatOfHeader(data);
    const uint32_t bits = Le(data, 14, 2), headerSize = Le(data, 0, 4);
    if (bits >= 1 && bits <= 8 && headerSize >= kBitmapHeader) {
        const uint32_t used = Le(data, 32, 4);
        // A count of zero, or one too large for the depth, means the full table: 4 bits with 0
        // gives 16 colours, 8 bits with 300 gives 256, and 8 bits with 20 stays 20.
        const uint64_t colours = used == 0 || used > (1u << bits) ? (1u << bits) : used;
        // The table follows the header, so its start depends on headerSize. A table cut short by
        // the end of the data yields only its whole entries, and the 64-bit index keeps the sum
        // from wrapping when headerSize is huge.
        for (uint64_t i = 0; i < colours && headerSize + 4 * (i + 1) <= data.size(); ++i)
            image->FPalette.push_back(Le(data, static_cast<size_t>(headerSize + 4 * i), 4) & 0xFFFFFF);
        image->FGotPalette = !image->FPalette.empty();
    }
    for (size_t i = 20; i < 24; ++i) data[i] = '\0';  // biSizeImage
    image->FMemoryImage = std::move(data);
    image->FWidth = width;
    image->FHeight = height;
    return image;
}

}  // namespace

// Depths outside the list, such as 2, give pfCustom; such an image can be loaded, but SaveToStream
// rejects it.
TPixelFormat PixelFormatOfHeader(std::string_view data) {
    if (data.size() < kBitmapHeader || Le(data, 0, 4) < kBitmapHeader) return pfCustom;
    switch (Le(data, 14, 2)) {
        case 1: return pf1bit;
        case 4: return pf4bit;
        case 8: return pf8bit;
        case 16: return pf16bit;
        case 24: return pf24bit;
        case 32: return pf32bit;
        default: return pfCustom;
    }
}

std::shared_ptr<TIcon> TExIconImage::Handle() {
    if (FHandle) return FHandle;
    TExIcon single;
    // The temporary icon owns its images, so it gets a copy and this one stays where it is.
    single.FImages.push_back(std::make_unique<TExIconImage>(*this));
    single.FImages.back()->FHandle.reset();
    std::string ico;
    single.SaveToStream(ico);
    auto icon = std::make_shared<TIcon>();
    icon->LoadFromStream(ico);
    // A directory byte cannot hold 256, so a stored 0 stands for that size.
    icon->SetSize(FWidth == 0 ? 256 : FWidth, FHeight == 0 ? 256 : FHeight);
    icon->HandleNeeded();
    FHandle = icon;
    return FHandle;
}

// ---- reading ----

void TExIconCursor::LoadFromResourceName(platform::ModuleHandle Instance, const std::string& resName) {
    auto& resources = platform::Service<platform::IconResources>();
    std::optional<std::string> group = resources.ResourceBytes(Instance, platform::kResGroupIcon, resName);
    if (!group) throw Error(Format("Resource %s not found", {resName}));
    ReadGroup(Instance, *group);
}

void TExIconCursor::LoadFromResourceId(platform::ModuleHandle Instance, int ResID) {
    auto& resources = platform::Service<platform::IconResources>();
    std::optional<std::string> group = resources.ResourceBytes(Instance, platform::kResGroupIcon, ResID);
    if (!group) throw Error(Format("Resource %d not found", {ResID}));
    ReadGroup(Instance, *group);
}

void TExIconCursor::ReadGroup(platform::ModuleHandle instance, const std::string& group) {
    const std::string_view g(group);
    if (g.size() < kGroupHeader || Le(g, 2, 2) != 1) InvalidIcon();
    const size_t count = Le(g, 4, 2);
    // Checked once here so that the entry reads in the loop stay in bounds: three images need 6 +
    // 3 * 14 = 48 bytes.
    if (kGroupHeader + kGroupEntry * count > g.size()) InvalidIcon();
    auto& resources = platform::Service<platform::IconResources>();
    std::vector<std::unique_ptr<TExIconImage>> images;
    for (size_t i = 0; i < count; ++i) {
        const size_t e = kGroupHeader + kGroupEntry * i;
        const int id = static_cast<int>(Le(g, e + 12, 2));
        std::optional<std::string> data = resources.ResourceBytes(instance, platform::kResIcon, id);
        // One missing image fails the whole load, and the previous images stay because FImages is
        // not touched until the loop is done.
        if (!data) InvalidIcon();
        // Compressed images are left to the platforms that decode them; the bitmaps serve.
        if (IsPng(*data)) continue;
        images.push_back(ImageOf(std::move(*data), static_cast<uint8_t>(g[e]), static_cast<uint8_t>(g[e + 1])));
    }
    // A group holding nothing but PNG images is an error, while a group with a count of 0 is
    // accepted and empties the list.
    if (count > 0 && images.empty()) InvalidIcon();
    FImages = std::move(images);
    FCurrentImage = 0;
    Changed();
}

void TExIconCursor::LoadFromStream(std::string_view Stream) {
    std::vector<std::unique_ptr<TExIconImage>> images;
    for (const TIcoEntry& e : ParseIcoStream(Stream)) {
        if (IsPng(e.Data)) continue;
        // The string constructor copies the bytes, so the image does not depend on the caller's
        // stream afterwards.
        images.push_back(ImageOf(std::string(e.Data), e.Width, e.Height));
    }
    FImages = std::move(images);
    FCurrentImage = 0;
    Changed();
}

// ---- writing ----

void TExIconCursor::SaveToStream(std::string& Stream) const {
    std::string out;
    PutLe(out, 0, 2);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<uint32_t>(FImages.size()), 2);
    // Image data starts right after the directory: with three images the first offset is 6 + 3 *
    // 16 = 54, and each later one adds the size of the image before it.
    uint32_t offset = static_cast<uint32_t>(kGroupHeader + kDirEntry * FImages.size());
    for (const auto& image : FImages) {
        TIconDirEntry entry;
        entry.bWidth = static_cast<uint8_t>(std::clamp(image->FWidth, 0, 255));
        entry.bHeight = static_cast<uint8_t>(std::clamp(image->FHeight, 0, 255));
        entry.wPlanes = 1;
        // Depths below 8 bits are described by their colour count and leave wBitCount 0; from 8
        // bits up it is the reverse.
        switch (image->FPixelFormat) {
            case pf1bit: entry.bColorCount = 2; break;
            case pf4bit: entry.bColorCount = 16; break;
            case pf8bit: entry.wBitCount = 8; break;
            case pf16bit: entry.wBitCount = 16; break;
            case pf24bit: entry.wBitCount = 24; break;
            case pf32bit: entry.wBitCount = 32; break;
            default: InvalidIcon();
        }
        entry.dwBytesInRes = static_cast<uint32_t>(image->FMemoryImage.size());
        entry.dwImageOffset = offset;
        offset += entry.dwBytesInRes;
        out.push_back(static_cast<char>(entry.bWidth));
        out.push_back(static_cast<char>(entry.bHeight));
        out.push_back(static_cast<char>(entry.bColorCount));
        out.push_back(static_cast<char>(entry.bReserved));
        PutLe(out, entry.wPlanes, 2);
        PutLe(out, entry.wBitCount, 2);
        PutLe(out, entry.dwBytesInRes, 4);
        PutLe(out, entry.dwImageOffset, 4);
    }
    // The data must follow in the same order as the directory entries, or the offsets written
    // above would point at the wrong images.
    for (const auto& image : FImages) out += image->FMemoryImage;
    // Nothing above moves the current image; the stream is all that changes.
    Stream = std::move(out);
}

// ---- the rest of the graphic's operations ----

void TExIconCursor::LoadFromClipboardFormat(uint16_t) { throw EInvalidGraphic("Clipboard does not support Icons"); }

void TExIconCursor::SaveToClipboardFormat(uint16_t&) { throw EInvalidGraphic("Clipboard does not support Icons"); }

// Image bytes and palettes are copied, but an already made FHandle is shared between both copies.
// The self-check avoids needless copying and a change notice.
void TExIconCursor::Assign(const TExIconCursor& Source) {
    if (&Source == this) return;
    std::vector<std::unique_ptr<TExIconImage>> images;
    for (const auto& image : Source.FImages) images.push_back(std::make_unique<TExIconImage>(*image));
    FImages = std::move(images);
    FCurrentImage = Source.FCurrentImage;
    FTransparentColor = Source.FTransparentColor;
    Changed();
}

void TExIconCursor::AssignTo(TExIconCursor& Dest) const { Dest.Assign(*this); }

std::shared_ptr<TIcon> TExIconCursor::Releasehandle() {
    // GetImage raises when the list is empty or the index is out of range, so nothing is released
    // then.
    TExIconImage& image = GetImage(FCurrentImage);
    std::shared_ptr<TIcon> handle = image.Handle();
    image.FHandle.reset();
    return handle;
}

void TExIconCursor::SaveImageToFile(const std::string& FileName) const {
    // Checked before indexing FImages and before the file is written, so an empty icon raises
    // without touching the file.
    if (FCurrentImage < 0 || FCurrentImage >= ImageCount()) InvalidIcon();
    TExIcon single;
    single.FImages.push_back(std::make_unique<TExIconImage>(*FImages[static_cast<size_t>(FCurrentImage)]));
    std::string ico;
    single.SaveToStream(ico);
    platform::Service<platform::Files>().WriteFile(FileName, ico);
}

TExIconImage& TExIconCursor::GetImage(int index) {
    if (index < 0 || index >= ImageCount()) throw Error(Format("Image index %d out of range", {index}));
    return *FImages[static_cast<size_t>(index)];
}

void TExIconCursor::SetCurrentImage(int index) {
    if (index < 0 || index >= ImageCount()) throw Error(Format("Image index %d out of range", {index}));
    // Selecting the image that is already current does not run OnChange.
    if (index == FCurrentImage) return;
    FCurrentImage = index;
    Changed();
}

// Called last by the methods that change state, so a handler sees the new images and index. The
// test matters because calling an empty std::function throws.
void TExIconCursor::Changed() {
    if (OnChange) OnChange();
}

}  // namespace plg::ui

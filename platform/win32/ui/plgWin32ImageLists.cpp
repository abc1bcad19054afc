// Model image lists as native 32-bit image lists.

#include "platform/win32/ui/plgWin32PeerKinds.h"

#include <algorithm>
#include <vector>

#include "platform/win32/plgWin32Handles.h"

namespace plg::win32ui {

namespace {

// Copies the image's top left part into a w by h bitmap and adds it with a one-bit mask. Pixels
// beyond the image stay 0, and a null image gives a wholly transparent entry. Both dimensions must
// be at least 1.
void AddImage(HIMAGELIST native, int w, int h, const ui::TImageData* image) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    // A negative height stores the rows from the top down, so px[y * w + x] is the pixel the loop
    // means.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    const win32::Bitmap color(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!color || !bits) return;
    // Rows of a one-bit bitmap are padded to 16 bits: a width of 17 needs 4 bytes. Set bits mean
    // transparent, so the mask starts fully so.
    const int maskStride = ((w + 15) / 16) * 2;
    std::vector<uint8_t> maskBits(static_cast<size_t>(maskStride * h), 0xFF);
    auto* px = static_cast<uint32_t*>(bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v = 0;
            if (image && x < image->Width && y < image->Height)
                v = image->Pixels[static_cast<size_t>(y * image->Width + x)];
            // Straight alpha, as icons keep it; the image list blends it itself.
            px[y * w + x] = v;
            // The leftmost pixel is the highest bit: x = 10 clears 0x20 in the row's second byte.
            if ((v >> 24) >= 0x80) maskBits[static_cast<size_t>(y * maskStride + x / 8)] &= ~(0x80 >> (x % 8));
        }
    // ImageList_Add copies both bitmaps, so they can be freed on return.
    const win32::Bitmap mask(CreateBitmap(w, h, 1, 1, maskBits.data()));
    ImageList_Add(native, color.Get(), mask.Get());
}

class ImageListPeer : public ui::ComponentPeer {
public:
    explicit ImageListPeer(ui::TImageList& list) : list_(list) { Rebuild(); }

    HIMAGELIST Images() const { return images_.Get(); }
    HIMAGELIST StateImages() const { return stateImages_.Get(); }
    // Only remembers the window, once; the repainting itself happens in Changed.
    void Repaint(HWND hwnd) {
        if (std::find(viewers_.begin(), viewers_.end(), hwnd) == viewers_.end()) viewers_.push_back(hwnd);
    }

    void Changed(ui::TComponent&, std::string_view what) override {
        if (what != "Images" && what != "Width" && what != "Height") return;
        Rebuild();
        // Nothing here signs a window off, so destroyed ones are dropped before the rest are
        // invalidated.
        viewers_.erase(std::remove_if(viewers_.begin(), viewers_.end(), [](HWND h) { return !IsWindow(h); }),
                       viewers_.end());
        for (HWND h : viewers_) InvalidateRect(h, nullptr, TRUE);
    }

private:
    void Rebuild() {
        const int w = std::max(1, list_.Width()), h = std::max(1, list_.Height());
        const int grow = std::max(4, list_.AllocBy());
        for (auto* native : {&images_, &stateImages_}) {
            // Controls hold these handles, so later changes must refill the same lists and not
            // create new ones.
            if (!*native) *native = win32::ImageList(ImageList_Create(w, h, ILC_COLOR32 | ILC_MASK, list_.Count() + 1, grow));
            else ImageList_SetIconSize(native->Get(), w, h);  // drops the images, keeps the handle
            ImageList_RemoveAll(native->Get());
        }
        // The blank takes index 0, which puts model image i at i + 1 here, while images_ keeps it
        // at i.
        AddImage(stateImages_.Get(), w, h, nullptr);
        for (int i = 0; i < list_.Count(); ++i) {
            AddImage(images_.Get(), w, h, &list_.Image(i));
            AddImage(stateImages_.Get(), w, h, &list_.Image(i));
        }
    }

    ui::TImageList& list_;
    win32::ImageList images_;
    win32::ImageList stateImages_;
    std::vector<HWND> viewers_;
};

// Makes the peer on first use, already filled by its constructor; a null list gives null.
ImageListPeer* PeerOf(ui::TImageList* list) {
    if (!list) return nullptr;
    if (auto* peer = dynamic_cast<ImageListPeer*>(list->Peer())) return peer;
    list->SetPeer(std::make_unique<ImageListPeer>(*list));
    return static_cast<ImageListPeer*>(list->Peer());
}

}  // namespace

HIMAGELIST NativeImages(ui::TImageList* list) {
    ImageListPeer* peer = PeerOf(list);
    return peer ? peer->Images() : nullptr;
}

HIMAGELIST NativeStateImages(ui::TImageList* list) {
    ImageListPeer* peer = PeerOf(list);
    return peer ? peer->StateImages() : nullptr;
}

void RepaintOnImageChange(ui::TImageList* list, HWND hwnd) {
    if (ImageListPeer* peer = PeerOf(list)) peer->Repaint(hwnd);
}

}  // namespace plg::win32ui

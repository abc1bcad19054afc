/*
 * Builds icon resources in memory in the binary layout Windows uses, and serves them as if they
 * came from the host module. AddIcon draws each size with IconImage, files it under a new number
 * and lists the numbers in a group made by IconGroup. A reader goes the other way: it asks for the
 * group by name, picks an entry and asks for the image by its number. Names are stored and
 * searched in upper case, so both sides must go through Upper.
 */
#include "tests/support/FakeIconResources.h"

#include <algorithm>
#include <cctype>

namespace plg::test {

namespace {

// Lowest byte first, whatever the byte order of the machine: 40 in 4 bytes becomes 28 00 00 00. At
// most 4 bytes may be asked for, since a larger shift of a 32-bit value is undefined.
void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string Upper(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for non-ASCII text.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

// The pixel function gives alpha in the top byte and the colour in the lower three. It is called
// again for the palette, the colour rows and the mask, so it must return the same value for the
// same point each time.
std::string IconImage(int width, int height, int bits, const IconPixels& pixels) {
    std::vector<uint32_t> palette;
    if (bits <= 8) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t rgb = pixels(x, y) & 0xFFFFFF;
                // Colours enter in reading order from the top left until the table is full, 16 of
                // them at 4 bits. Later ones are left out and drawn with index 0.
                if (std::find(palette.begin(), palette.end(), rgb) == palette.end() &&
                    palette.size() < (1u << bits))
                    palette.push_back(rgb);
            }
    }
    std::string out;
    PutLe(out, 40, 4);
    PutLe(out, static_cast<uint32_t>(width), 4);
    // The header of an icon image states twice the height, because the colour rows and the mask
    // rows follow as one block.
    PutLe(out, static_cast<uint32_t>(2 * height), 4);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<uint32_t>(bits), 2);
    PutLe(out, 0, 4);
    // Rows are padded to whole 4-byte units. At width 16 and 4 bits, 64 bits give 8 bytes; the
    // mask needs 16 bits but still takes 4. The pixel data of 16 such rows is then (8 + 4) * 16 =
    // 192 bytes.
    const uint32_t stride = (static_cast<uint32_t>(width * bits) + 31) / 32 * 4;
    const uint32_t maskStride = (static_cast<uint32_t>(width) + 31) / 32 * 4;
    PutLe(out, (stride + maskStride) * static_cast<uint32_t>(height), 4);  // biSizeImage
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    PutLe(out, static_cast<uint32_t>(palette.size()), 4);
    PutLe(out, 0, 4);
    for (uint32_t c : palette) PutLe(out, c, 4);
    // Bitmap rows are stored from the bottom up, and the mask below has to follow the same order
    // to line up with the colours.
    for (int y = height - 1; y >= 0; --y) {
        std::string row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels(x, y);
            switch (bits) {
                case 1:
                case 4:
                case 8: {
                    const auto at = std::find(palette.begin(), palette.end(), p & 0xFFFFFF);
                    const uint32_t index = static_cast<uint32_t>(at == palette.end() ? 0 : at - palette.begin());
                    const int bit = x * bits;
                    // The leftmost pixel goes into the highest bits. At 4 bits, x = 2 starts at
                    // bit 8 and is shifted by 4 in byte 1, while x = 3 starts at bit 12 and is not
                    // shifted. The palette limit keeps the index from spilling into a neighbour.
                    row[static_cast<size_t>(bit / 8)] =
                        static_cast<char>(row[static_cast<size_t>(bit / 8)] | (index << (8 - bits - bit % 8)));
                    break;
                }
                case 24:
                    // Taking the low byte first writes blue, green, red, the order bitmaps use;
                    // the 32-bit case adds alpha as the fourth byte.
                    for (int i = 0; i < 3; ++i) row[static_cast<size_t>(3 * x + i)] = static_cast<char>(p >> (8 * i));
                    break;
                case 32:
                    for (int i = 0; i < 4; ++i) row[static_cast<size_t>(4 * x + i)] = static_cast<char>(p >> (8 * i));
                    break;
            }
        }
        out += row;
    }
    for (int y = height - 1; y >= 0; --y) {
        std::string row(maskStride, '\0');
        for (int x = 0; x < width; ++x)
            if ((pixels(x, y) >> 24) < 0x80) row[static_cast<size_t>(x / 8)] |= static_cast<char>(0x80 >> (x % 8));
        out += row;
    }
    return out;
}

// A 6-byte header and 14 bytes per entry, so two images give 34 bytes. Entries end with a 2-byte
// resource number, where an icon file would have a 4-byte offset.
std::string IconGroup(const std::vector<GroupEntry>& entries, int type) {
    std::string out;
    PutLe(out, 0, 2);
    PutLe(out, static_cast<uint32_t>(type), 2);
    PutLe(out, static_cast<uint32_t>(entries.size()), 2);
    for (const GroupEntry& e : entries) {
        // One byte holds the size, so 256 wraps to 0, which is how the format writes 256.
        out.push_back(static_cast<char>(e.Width));
        out.push_back(static_cast<char>(e.Height));
        out.push_back(static_cast<char>(e.ColorCount));
        out.push_back('\0');
        PutLe(out, static_cast<uint32_t>(e.Planes), 2);
        PutLe(out, static_cast<uint32_t>(e.BitCount), 2);
        PutLe(out, e.Size, 4);
        PutLe(out, static_cast<uint32_t>(e.Id), 2);
    }
    return out;
}

void FakeIconResources::AddIcon(const std::string& name, const std::vector<Image>& images, const IconPixels& pixels) {
    std::vector<GroupEntry> entries;
    for (const Image& i : images) {
        const int id = NextId++;
        std::string data = IconImage(i.Size, i.Size, i.Bits, pixels);
        // A colour count of 0 stands for 256 colours or more, which do not fit in the byte. The
        // size must be taken here, before data is moved away below.
        entries.push_back({i.Size, i.Size, i.Bits == 1 ? 2 : i.Bits == 4 ? 16 : 0, 1, i.Bits,
                           static_cast<uint32_t>(data.size()), id});
        Numbered[{platform::kResIcon, id}] = std::move(data);
    }
    // Adding the same name again replaces the group; the images of the earlier one stay under
    // their old numbers.
    Named[{platform::kResGroupIcon, Upper(name)}] = IconGroup(entries);
}

std::optional<std::string> FakeIconResources::ResourceBytes(platform::ModuleHandle module, int type,
                                                           const std::string& name) {
    // Noted before the module is checked, so refused and unknown requests are listed too, with the
    // name spelled as the caller gave it.
    Asked.push_back(std::to_string(type) + ":" + name);
    if (module != Host || module == 0) return std::nullopt;
    const auto it = Named.find({type, Upper(name)});
    if (it == Named.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> FakeIconResources::ResourceBytes(platform::ModuleHandle module, int type, int id) {
    Asked.push_back(std::to_string(type) + ":" + std::to_string(id));
    // Only the module set as Host has resources, and a zero handle never does, even while Host
    // itself is still zero.
    if (module != Host || module == 0) return std::nullopt;
    const auto it = Numbered.find({type, id});
    if (it == Numbered.end()) return std::nullopt;
    return it->second;
}

}  // namespace plg::test

/*
 * Copies what the screen shows within a window's rectangle and writes it as a PNG file, with no
 * image library. The pixels go from the screen into a 32-bit bitmap, then into a vector that
 * outlives the GDI objects, and from there through the PNG encoder into the file. The encoder
 * stores the data uncompressed, so the files are large but the code stays small. Failures,
 * including a picture of a single colour, come back as false.
 */
#include "tests/win32/support/plgScreenshot.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/win32/plgWin32Handles.h"

namespace plg::wintest {

namespace {

// Works bit by bit with the reversed polynomial: 0u - (crc & 1u) is all ones or zero, so the XOR
// happens only when the lowest bit was set.
uint32_t Crc32(const std::string& data) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void Big32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The length counts the data alone, while the checksum covers the type and the data. An empty
// chunk therefore has length 0 and a checksum over its four type letters.
void Chunk(std::string& png, const char* type, const std::string& data) {
    Big32(png, static_cast<uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    Big32(png, Crc32(body));
}

// A zlib stream of stored (uncompressed) deflate blocks: no compressor needed.
std::string Stored(const std::string& raw) {
    std::string z = "\x78\x01";
    size_t at = 0;
    do {
        // A stored block has a 16-bit length, so 70000 bytes become blocks of 65535 and 4465, and
        // only the last is marked final. Empty input still gets one final block, thanks to the do
        // loop.
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? '\1' : '\0');
        z.push_back(static_cast<char>(n & 0xFF));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFF));
        z.push_back(static_cast<char>((~n >> 8) & 0xFF));
        z.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    // The Adler-32 checksum that closes a zlib stream, taken over the raw bytes without the block
    // headers.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Big32(z, (b << 16) | a);
    return z;
}

// Pixels as 0x00RRGGBB (a 32-bit DIB), top row first.
std::string Png(int width, int height, const std::vector<uint32_t>& pixels) {
    std::string raw;
    raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');  // no filter
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            raw.push_back(static_cast<char>((p >> 16) & 0xFF));
            raw.push_back(static_cast<char>((p >> 8) & 0xFF));
            raw.push_back(static_cast<char>(p & 0xFF));
        }
    }
    std::string header;
    Big32(header, static_cast<uint32_t>(width));
    Big32(header, static_cast<uint32_t>(height));
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB
    std::string png = "\x89PNG\r\n\x1a\n";
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", Stored(raw));
    Chunk(png, "IEND", "");
    return png;
}

}  // namespace

bool SaveWindowPng(HWND hwnd, const std::wstring& file) {
    RECT r;
    if (!GetWindowRect(hwnd, &r)) return false;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return false;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    std::vector<uint32_t> pixels;
    {
        const win32::WindowDC screen(nullptr);
        const win32::MemoryDC memory(CreateCompatibleDC(screen.Get()));
        const win32::Bitmap bitmap(CreateDIBSection(screen.Get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
        if (bitmap && bits) {
            bool copied = false;
            {
                const win32::Selected selected(memory.Get(), bitmap.Get());
                copied = BitBlt(memory.Get(), 0, 0, w, h, screen.Get(), r.left, r.top, SRCCOPY);
            }
            if (copied) {
                const auto* first = static_cast<const uint32_t*>(bits);
                // Rows of 32-bit pixels need no padding, so the bitmap is one run of w * h values.
                // They are copied here because the memory goes away with the bitmap.
                pixels.assign(first, first + static_cast<size_t>(w) * static_cast<size_t>(h));
            }
        }
    }
    if (pixels.empty()) return false;
    const uint32_t first = pixels.front() & 0xFFFFFF;
    // A single colour throughout means that nothing was drawn. The top byte is masked out as it
    // carries no colour.
    if (std::all_of(pixels.begin(), pixels.end(), [&](uint32_t p) { return (p & 0xFFFFFF) == first; })) return false;

    const std::string png = Png(w, h, pixels);
    const win32::KernelHandle f(
        CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) return false;
    DWORD written = 0;
    return WriteFile(f.Get(), png.data(), static_cast<DWORD>(png.size()), &written, nullptr) && written == png.size();
}

}  // namespace plg::wintest

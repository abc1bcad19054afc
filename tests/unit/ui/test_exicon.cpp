// The icon codec: the ICO stream written byte for byte, icon groups read
// from resources (and refused when they lie), the images decoded.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FakeIconResources.h"
#include "tests/support/FakeServices.h"
#include "ui/unitExIcon.h"

using namespace plg;
using namespace plg::ui;
using plg::test::FakeIconResources;
using plg::test::GroupEntry;
using plg::test::IconGroup;
using plg::test::IconImage;
using plg::test::IconResourcesFixture;

namespace {

// Two lowercase digits for each byte, high half first, so 0xB0 gives "b0". The loop variable is
// unsigned char because a plain char may be signed: a byte from 0x80 up would then shift to a
// negative index into the digits.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// A stored image: a bitmap header of that bit count and `size` bytes in all.
std::unique_ptr<TExIconImage> Ulozeny(int width, int height, TPixelFormat format, size_t size, char fill) {
    auto image = std::make_unique<TExIconImage>();
    image->FWidth = width;
    image->FHeight = height;
    image->FPixelFormat = format;
    // The bytes are `fill` repeated and hold no real header, so the bit count a test expects can
    // only come from FPixelFormat and the sizes from the fields set above.
    image->FMemoryImage = std::string(size, fill);
    return image;
}

struct ZapisCase {
    const char* Name;
    // Each tuple is width, height, pixel format and the byte count of the stored data, in the
    // order Ulozeny takes them.
    std::vector<std::tuple<int, int, TPixelFormat, size_t>> Images;
    // Header and directory as the ICO format lays them out.
    const char* Directory;
};

class IcoZapis : public ::testing::TestWithParam<ZapisCase> {};

TEST_P(IcoZapis, WritesHeaderDirectoryAndData) {
    const ZapisCase& c = GetParam();
    TExIcon ex;
    std::string data;
    // Each image is filled with its own letter, so data written in the wrong order or twice shows
    // up in the comparison at the end.
    char fill = 'a';
    for (const auto& [w, h, format, size] : c.Images) {
        ex.FImages.push_back(Ulozeny(w, h, format, size, fill));
        data += std::string(size, fill);
        ++fill;
    }
    std::string stream;
    ex.SaveToStream(stream);
    // The stream is cut at 6 + 16 * n: the header and directory before the cut are compared as
    // hex, the image data after it as raw bytes. With no images the cut is at 6 and the rest must
    // be empty; with three it is at 54.
    EXPECT_EQ(Hex(stream.substr(0, 6 + 16 * c.Images.size())), c.Directory);
    EXPECT_EQ(stream.substr(6 + 16 * c.Images.size()), data);
}

// The directory literals join into one string. Each entry reads width, height, colour count and a
// zero byte, then planes, bit count, data size and offset, the numbers low byte first, so 0x2E8 is
// "e8020000". In TriObrazky the offsets run 0x36, 0x36 + 0x30 = 0x66 and 0x66 + 0x100 = 0x166.
INSTANTIATE_TEST_SUITE_P(
    Formaty, IcoZapis,
    ::testing::Values(
        ZapisCase{"Prazdna", {}, "000001000000"},
        // 1 bit: 2 colours, bit count 0; data right after one entry (6 + 16 = 0x16).
        ZapisCase{"Bit1", {{16, 16, pf1bit, 0xB0}}, "000001000100" "10100200" "0100" "0000" "b0000000" "16000000"},
        ZapisCase{"Bit4", {{32, 32, pf4bit, 0x2E8}}, "000001000100" "20201000" "0100" "0000" "e8020000" "16000000"},
        ZapisCase{"Bit8", {{24, 24, pf8bit, 0x6E8}}, "000001000100" "18180000" "0100" "0800" "e8060000" "16000000"},
        ZapisCase{"Bit16", {{16, 16, pf16bit, 0x268}}, "000001000100" "10100000" "0100" "1000" "68020000" "16000000"},
        ZapisCase{"Bit24", {{48, 48, pf24bit, 0x1B28}}, "000001000100" "30300000" "0100" "1800" "281b0000" "16000000"},
        // 256 pixels are stored as 0.
        ZapisCase{"Bit32", {{0, 0, pf32bit, 0x10}}, "000001000100" "00000000" "0100" "2000" "10000000" "16000000"},
        // Offsets: 6 + 3 * 16 = 0x36, then each one after the sizes before it.
        ZapisCase{"TriObrazky",
                  {{16, 16, pf1bit, 0x30}, {32, 32, pf8bit, 0x100}, {48, 48, pf32bit, 0x41}},
                  "000001000300"
                  "10100200" "0100" "0000" "30000000" "36000000"
                  "20200000" "0100" "0800" "00010000" "66000000"
                  "30300000" "0100" "2000" "41000000" "66010000"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(IcoZapis, AnotherPixelFormatIsInvalid) {
    for (TPixelFormat f : {pfCustom, pfDevice, pf15bit}) {
        TExIcon ex;
        ex.FImages.push_back(Ulozeny(16, 16, pf8bit, 40, 'x'));
        // The image that cannot be written comes second, after a good one, so the error arises
        // when a writer that went straight to the output would already have put something there.
        ex.FImages.push_back(Ulozeny(16, 16, f, 40, 'y'));
        // The text put in beforehand must still be there after the error: a failed save leaves the
        // caller's stream as it was.
        std::string stream = "puvodni";
        try {
            ex.SaveToStream(stream);
            FAIL() << "no error";
        } catch (const EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), "Invalid Icon or Cursor");
        }
        EXPECT_EQ(stream, "puvodni");
    }
}

// ---- reading icon groups ----

uint32_t Vzor(int x, int y) {
    if (x == 0 && y == 0) return 0;  // one transparent corner
    static const uint32_t barvy[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    // A step right moves one colour on and a step down moves two, so (1,0) is green and (0,1) is
    // blue. Swapped axes or rows read upside down therefore give a different picture.
    return barvy[(x + 2 * y) % 4];
}

TEST(IconGroupRead, ReadsEveryImageOfTheGroup) {
    IconResourcesFixture r;
    // Each pair is a size and a bit count. The fake numbers the images 1, 2, 3 in this order,
    // which the ids expected below rely on. The name is asked for in another letter case and must
    // still be found.
    r.fake.AddIcon("X_Info", {{16, 4}, {32, 32}, {24, 8}}, Vzor);
    TExIcon ex;
    int zmeny = 0;
    ex.OnChange = [&] { ++zmeny; };
    // Set to a value other than 0 so that the check below proves that loading resets the current
    // image. OnChange must fire once for the whole group, not once per image.
    ex.FCurrentImage = 2;
    ex.LoadFromResourceName(FakeIconResources::kHost, "x_info");
    ASSERT_EQ(ex.ImageCount(), 3);
    EXPECT_EQ(ex.CurrentImage(), 0);
    EXPECT_EQ(zmeny, 1);
    const std::vector<std::tuple<int, TPixelFormat, int>> ocekavane{{16, pf4bit, 1}, {32, pf32bit, 2}, {24, pf8bit, 3}};
    for (int i = 0; i < 3; ++i) {
        const TExIconImage& image = ex.GetImage(i);
        const auto& [size, format, id] = ocekavane[static_cast<size_t>(i)];
        EXPECT_EQ(image.FWidth, size);
        EXPECT_EQ(image.FHeight, size);
        EXPECT_EQ(image.FPixelFormat, format);
        // The bytes are compared with the resource of the same id, so an image stored under the
        // wrong entry fails even when its size and format are right.
        std::string stored = r.fake.Numbered.at({platform::kResIcon, id});
        stored.replace(20, 4, std::string(4, '\0'));  // the image size of the header is cleared
        EXPECT_EQ(image.FMemoryImage, stored);
    }
    // The log holds type and name: first the group under the name as it was passed, then each
    // image by number, once and in the order of the entries. Type 14 is the Windows group icon
    // resource and type 3 a single icon image.
    EXPECT_EQ(r.fake.Asked, (std::vector<std::string>{"14:x_info", "3:1", "3:2", "3:3"}));
    // The colour tables of the palette images: the picture's colours in the order met.
    EXPECT_TRUE(ex.GetImage(0).FGotPalette);
    // The entries carry no alpha. Black comes first because the transparent corner is the first
    // pixel met; then row 0 brings green, blue, white and, at x = 4, red.
    EXPECT_EQ(ex.GetImage(0).FPalette, (std::vector<uint32_t>{0x000000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFF0000}));
    EXPECT_EQ(ex.GetImage(2).FPalette.size(), 5u);
    // A 32-bit image holds its colours in the pixels and has no table to read.
    EXPECT_FALSE(ex.GetImage(1).FGotPalette);
}

TEST(IconGroupRead, ByNumberToo) {
    IconResourcesFixture r;
    r.fake.AddIcon("#7", {{16, 24}}, Vzor);
    // AddIcon files the group under its name, so the same bytes are filed again under number 7,
    // where the load by id looks. The image it points to keeps its own id.
    r.fake.Numbered[{platform::kResGroupIcon, 7}] = r.fake.Named.at({platform::kResGroupIcon, "#7"});
    TExIcon ex;
    ex.LoadFromResourceId(FakeIconResources::kHost, 7);
    EXPECT_EQ(ex.ImageCount(), 1);
}

TEST(IconGroupRead, SizesComeFromTheGroupEntry) {
    IconResourcesFixture r;
    const std::string data = IconImage(16, 16, 24, Vzor);
    r.fake.Numbered[{platform::kResIcon, 5}] = data;
    // The entry disagrees with the bitmap on purpose: 20 by 22 against 16 by 16, and 5000 bytes
    // against the real length. The last three values are the bit count, the claimed byte size and
    // the image id.
    r.fake.Named[{platform::kResGroupIcon, "LZE"}] = IconGroup({{20, 22, 0, 1, 24, 5000, 5}});
    TExIcon ex;
    ex.LoadFromResourceName(FakeIconResources::kHost, "LZE");
    ASSERT_EQ(ex.ImageCount(), 1);
    EXPECT_EQ(ex.GetImage(0).FWidth, 20);
    EXPECT_EQ(ex.GetImage(0).FHeight, 22);
    // The size the entry claims is not trusted: the resource's own length is.
    EXPECT_EQ(ex.GetImage(0).FMemoryImage.size(), data.size());
}

struct SpatnaSkupina {
    const char* Name;
    std::string Group;
};

class IconGroupInvalid : public ::testing::TestWithParam<SpatnaSkupina> {};

TEST_P(IconGroupInvalid, RaisesInvalidIconAndKeepsTheImages) {
    IconResourcesFixture r;
    // Id 1 is a good image, so the cases that name only this one can fail only because of the
    // group itself.
    r.fake.Numbered[{platform::kResIcon, 1}] = IconImage(16, 16, 8, Vzor);
    r.fake.Numbered[{platform::kResIcon, 2}] = std::string(39, '\0');  // shorter than a bitmap header
    r.fake.Named[{platform::kResGroupIcon, "SPATNA"}] = GetParam().Group;
    TExIcon ex;
    // An image held before the load must survive it, so a loader has to read and check the whole
    // group before it replaces the list.
    ex.FImages.push_back(Ulozeny(16, 16, pf8bit, 40, 'z'));
    try {
        ex.LoadFromResourceName(FakeIconResources::kHost, "SPATNA");
        FAIL() << "no error";
    } catch (const EInvalidGraphic& e) {
        EXPECT_STREQ(e.what(), "Invalid Icon or Cursor");
    }
    ASSERT_EQ(ex.ImageCount(), 1);
    EXPECT_EQ(ex.GetImage(0).FMemoryImage, std::string(40, 'z'));
}

std::string Zkracena(std::string s, size_t n) { return s.substr(0, n); }

// A group has a 6-byte header and 14 bytes per entry. ZkracenaPolozka keeps 19 of the 20 bytes one
// entry needs; PocetLze announces three entries and has the bytes of two. ChybiObrazek names a
// good image first and then id 9, which does not exist, so one missing image refuses the whole
// group. An empty resource is also an invalid icon, not a missing one.
INSTANTIATE_TEST_SUITE_P(
    Skupiny, IconGroupInvalid,
    ::testing::Values(SpatnaSkupina{"Kurzor", IconGroup({{16, 16, 0, 1, 8, 100, 1}}, 2)},
                      SpatnaSkupina{"BezHlavicky", std::string("\0\0\1\0\1", 5)},
                      SpatnaSkupina{"PrazdnaData", ""},
                      SpatnaSkupina{"ZkracenaPolozka", Zkracena(IconGroup({{16, 16, 0, 1, 8, 100, 1}}), 19)},
                      SpatnaSkupina{"PocetLze", Zkracena(IconGroup({{16, 16, 0, 1, 8, 100, 1}, {16, 16, 0, 1, 8, 100, 1},
                                                                   {16, 16, 0, 1, 8, 100, 1}}),
                                                         6 + 2 * 14)},
                      SpatnaSkupina{"ChybiObrazek", IconGroup({{16, 16, 0, 1, 8, 100, 1}, {32, 32, 0, 1, 8, 100, 9}})},
                      SpatnaSkupina{"KratkyObrazek", IconGroup({{16, 16, 0, 1, 8, 100, 2}})}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(IconGroupRead, MissingGroupNamesTheResource) {
    IconResourcesFixture r;
    TExIcon ex;
    // EXPECT_THROW checks only the type, so the inner catch compares the message and throws the
    // error on for the outer check to see.
    EXPECT_THROW(
        {
            try {
                ex.LoadFromResourceName(FakeIconResources::kHost, "X_NIC");
            } catch (const Error& e) {
                EXPECT_STREQ(e.what(), "Resource X_NIC not found");
                throw;
            }
        },
        Error);
}

TEST(IconGroupRead, CompressedImagesAreLeftOutTheBitmapsServe) {
    IconResourcesFixture r;
    r.fake.Numbered[{platform::kResIcon, 1}] = IconImage(16, 16, 32, Vzor);
    // The PNG signature and 40 more bytes make 48, longer than the 40-byte bitmap header, so the
    // image is not refused merely for being short.
    r.fake.Numbered[{platform::kResIcon, 2}] = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(40, 'p');
    r.fake.Named[{platform::kResGroupIcon, "S_PNG"}] =
        IconGroup({{16, 16, 0, 1, 32, 100, 1}, {0, 0, 0, 1, 32, 48, 2}});
    r.fake.Named[{platform::kResGroupIcon, "JEN_PNG"}] = IconGroup({{0, 0, 0, 1, 32, 48, 2}});
    TExIcon ex;
    ex.LoadFromResourceName(FakeIconResources::kHost, "S_PNG");
    ASSERT_EQ(ex.ImageCount(), 1);
    EXPECT_EQ(ex.GetImage(0).FWidth, 16);
    // With the compressed image left out this group has nothing to show, and that is an error
    // rather than an empty icon.
    EXPECT_THROW(ex.LoadFromResourceName(FakeIconResources::kHost, "JEN_PNG"), EInvalidGraphic);
}

TEST(IconGroupRead, WrittenStreamLoadsIntoAnIconThatPicksItsSize) {
    IconResourcesFixture r;
    r.fake.AddIcon("MAINICON", {{16, 8}, {32, 24}}, Vzor);
    TExIcon ex;
    ex.LoadFromResourceName(FakeIconResources::kHost, "MAINICON");
    std::string ico;
    ex.SaveToStream(ico);
    TIcon icon;
    icon.LoadFromStream(ico);
    // The stream holds a 16 and a 32-pixel image; asking for 32 must pick the second, whose every
    // pixel is then compared with the pattern.
    icon.SetSize(32, 32);
    const TImageData& image = icon.Image();
    ASSERT_EQ(image.Width, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) ASSERT_EQ(image.Pixels[static_cast<size_t>(y * 32 + x)], Vzor(x, y)) << x << "," << y;

    // Loading the stream and saving it again must give the same bytes, so nothing the directory or
    // the images hold is lost on the way through TExIcon.
    TExIcon znovu;
    znovu.LoadFromStream(ico);
    std::string podruhe;
    znovu.SaveToStream(podruhe);
    EXPECT_EQ(podruhe, ico);
}

TEST(IconGroupRead, ClipboardHasNoIconFormat) {
    TExIcon ex;
    uint16_t format = 0;
    EXPECT_THROW(ex.SaveToClipboardFormat(format), EInvalidGraphic);
    EXPECT_THROW(ex.LoadFromClipboardFormat(format), EInvalidGraphic);
}

// ---- decoding images ----

struct DekodCase {
    int Bits;
    std::vector<uint32_t> Colours;  // the picture's colours, repeated across
};

class IconDecode : public ::testing::TestWithParam<DekodCase> {};

TEST_P(IconDecode, EveryBitDepthGivesThePixelsAndTheMask) {
    const DekodCase& c = GetParam();
    auto pixels = [&](int x, int y) -> uint32_t {
        // One transparent pixel off the centre: row 1 of 5 would land in row 3 if the mask were
        // read upside down, and in another column if its bits were taken from the wrong end.
        if (x == 2 && y == 1) return 0;
        return c.Colours[static_cast<size_t>(x * 3 + y) % c.Colours.size()];
    };
    // A width of 13 leaves padding at every depth tested, as bitmap rows are rounded up to 4
    // bytes: 2 bytes become 4 at 1 bit, 7 become 8 at 4 bits, 13 become 16 at 8 bits and 39 become
    // 40 at 24 bits. At 32 bits only the mask rows are padded.
    const TImageData image = DecodeIconImage(IconImage(13, 5, c.Bits, pixels));
    ASSERT_EQ(image.Width, 13);
    ASSERT_EQ(image.Height, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x) EXPECT_EQ(image.Pixels[static_cast<size_t>(y * 13 + x)], pixels(x, y)) << x << "," << y;
}

// Only the 32-bit case has partial alpha, 0x80 and 0x20, which must come back unchanged. At the
// other depths a pixel is either opaque or cleared by the mask.
INSTANTIATE_TEST_SUITE_P(Hloubky, IconDecode,
                         ::testing::Values(DekodCase{1, {0xFF000000u, 0xFFFFFFFFu}},
                                           DekodCase{4, {0xFF800000u, 0xFF008000u, 0xFF000080u, 0xFFC0C0C0u, 0xFFFFFF00u}},
                                           DekodCase{8, {0xFF123456u, 0xFF654321u, 0xFFABCDEFu}},
                                           DekodCase{24, {0xFF102030u, 0xFFF0E0D0u}},
                                           DekodCase{32, {0x80FF0000u, 0xFF00FF00u, 0x200000FFu}}));

TEST(IconDecode, LyingHeadersAreInvalid) {
    std::string dobre = IconImage(16, 16, 8, Vzor);
    // Returns a copy of the good image with one 4-byte header field overwritten, low byte first,
    // so each case lies in a single place. The offsets are those of the bitmap header: 0 its size,
    // 4 width, 8 height, 16 compression, 32 colours used.
    auto s = [&](size_t at, uint32_t value) {
        std::string d = dobre;
        for (int i = 0; i < 4; ++i) d[at + i] = static_cast<char>(value >> (8 * i));
        return d;
    };
    const std::vector<std::string> spatne{
        dobre.substr(0, dobre.size() - 1),  // the mask cut short
        s(4, 1000),                          // wider than its data
        s(4, 5000),                          // wider than any icon
        s(8, 0),                             // no rows
        s(0, 0x7FFFFFFF),                    // a header longer than the data
        s(32, 300),                          // more colours than 8 bits hold
        s(16, 1),                            // compressed
        std::string(10, '\0'),
    };
    for (const std::string& d : spatne) EXPECT_THROW(DecodeIconImage(d), EInvalidGraphic);
    // The unchanged image must decode; otherwise the refusals above would prove nothing about the
    // changed fields.
    EXPECT_NO_THROW(DecodeIconImage(dobre));
}

}  // namespace

namespace {

TEST(IconGroupRead, CurrentImageAloneAsAFileAndAsAnIconOfItsSize) {
    IconResourcesFixture r;
    plg::test::ServicesFixture s;
    r.fake.AddIcon("X_SAVE", {{16, 8}, {24, 24}}, Vzor);
    TExIcon ex;
    ex.LoadFromResourceName(FakeIconResources::kHost, "X_SAVE");
    // The second image, 24 pixels wide, is chosen so that a save or a handle that ignored the
    // current index and took the first one would show.
    ex.SetCurrentImage(1);
    ex.SaveImageToFile("C:\\ikona.ico");
    TExIcon jedna;
    // The file lands in the fake services' map, from where it is read back as a whole icon with a
    // single image.
    jedna.LoadFromStream(s.fake.Files.at("C:\\ikona.ico"));
    ASSERT_EQ(jedna.ImageCount(), 1);
    EXPECT_EQ(jedna.GetImage(0).FWidth, 24);
    EXPECT_EQ(jedna.GetImage(0).FMemoryImage, ex.GetImage(1).FMemoryImage);

    const std::shared_ptr<TIcon> icon = ex.Releasehandle();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->Image().Width, 24);
    // Index 24 + 1 is row 1, column 1 of a picture 24 pixels wide.
    EXPECT_EQ(icon->Image().Pixels[24 + 1], Vzor(1, 1));
    // The icon was handed to the caller, so the image must no longer hold it.
    EXPECT_FALSE(ex.GetImage(1).FHandle);

    TExIcon kopie;
    kopie.Assign(ex);
    EXPECT_EQ(kopie.ImageCount(), 2);
    EXPECT_EQ(kopie.CurrentImage(), 1);
    EXPECT_EQ(kopie.GetImage(0).FMemoryImage, ex.GetImage(0).FMemoryImage);
    // Two images have the indexes 0 and 1; the index equal to the count raises an error.
    EXPECT_THROW(ex.GetImage(2), Error);
}

}  // namespace

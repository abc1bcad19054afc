// The host's icon lists: the grey formula, glyphs, size fitting, batch
// updates, combined icons, saving, and the loading of the named icons.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FakeIconResources.h"
#include "tests/support/FakeServices.h"
#include "ui/plgDmGlob.h"
#include "ui/sqIcons.h"
#include "ui/unitExIcon.h"

using namespace plg;
using namespace plg::ui;
using plg::test::FakeIconResources;
using plg::test::IconResourcesFixture;

namespace {

constexpr uint32_t kCervena = 0xFFFF0000u;
constexpr uint32_t kZelena = 0xFF00FF00u;
constexpr uint32_t kModra = 0xFF0000FFu;
// One step below white in each channel, so a white pixel can still be told from the key.
constexpr uint32_t kKlic = 0xFFFEFEFEu;

// An icon whose images of each size are of one colour (the left column transparent).
TIcon Ikona(const std::vector<std::pair<int, uint32_t>>& obrazky) {
    // The resources exist only inside this function. The icon is loaded from them, written as an
    // ICO stream and read back into a TIcon, the path by which a group becomes an icon that picks
    // among its sizes.
    IconResourcesFixture r;
    std::vector<plg::test::GroupEntry> entries;
    for (const auto& [size, barva] : obrazky) {
        // A plain copy for the lambda, as structured bindings cannot be captured before C++20.
        const uint32_t b = barva;
        const std::string data = plg::test::IconImage(size, size, 32, [b](int x, int) { return x == 0 ? 0u : b; });
        const int id = r.fake.NextId++;
        r.fake.Numbered[{platform::kResIcon, id}] = data;
        entries.push_back({size, size, 0, 1, 32, static_cast<uint32_t>(data.size()), id});
    }
    r.fake.Named[{platform::kResGroupIcon, "I"}] = plg::test::IconGroup(entries);
    TExIcon ex;
    ex.LoadFromResourceName(FakeIconResources::kHost, "I");
    std::string ico;
    ex.SaveToStream(ico);
    TIcon icon;
    icon.LoadFromStream(ico);
    return icon;
}

// Pixels are stored row by row, so the index is y * width + x, with the width taken from the image
// itself. Neither x nor y is checked; the caller keeps them inside the picture.
uint32_t Pixel(const TImageList& l, int index, int x, int y) {
    const TImageData& i = l.Image(index);
    return i.Pixels[static_cast<size_t>(y * i.Width + x)];
}

// ---- grey ----

struct SedaCase {
    uint32_t Rgb;
    int Seda;
};

class SedaVarianta : public ::testing::TestWithParam<SedaCase> {};

TEST_P(SedaVarianta, AverageOfTheChannelsLightened) {
    EXPECT_EQ(SedaSlozka(0xFF000000u | GetParam().Rgb), GetParam().Seda);
}

// The average of the channels, a whole number, is raised by 10 but to no more than 240, and then
// 0.4 of the distance to 255 is added and rounded. For 0x7F7F7F: 127 + 10 = 137, 118 * 0.4 = 47.2,
// together 184. The cap is why averages of 230 and more all give 246.
INSTANTIATE_TEST_SUITE_P(
    Vzorec, SedaVarianta,
    ::testing::Values(SedaCase{0xFFFFFF, 246},  // 240 + Round(15 * 0.4)
                      SedaCase{0x000000, 108},  // 10 + Round(245 * 0.4)
                      SedaCase{0xE6E6E6, 246},  // average 230: 240 already
                      SedaCase{0xE7E7E7, 246},  // average 231: capped at 240
                      SedaCase{0xE5E5E5, 245},  // 239 + Round(6.4)
                      SedaCase{0xFF0000, 159},  // average 85: 95 + Round(64.0)
                      SedaCase{0x808080, 185},  // average 128: 138 + Round(46.8)
                      SedaCase{0x7F7F7F, 184},  // average 127: 137 + Round(47.2)
                      SedaCase{0x010000, 108},  // average 0 (1 div 3)
                      SedaCase{0x020202, 109}   // average 2: 12 + Round(97.2)
                      ));

TEST(SedaVarianta, KeyColourStaysOtherPixelsTurnGrey) {
    TBitmap b;
    b.SetSize(3, 1);
    // The key must survive the greying, because it marks the transparent places; as an ordinary
    // colour it would turn to 246 and show.
    b.SetPixel(0, 0, kKlic);
    b.SetPixel(1, 0, 0xFFFFFFFFu);
    b.SetPixel(2, 0, 0xFFFFFFFFu);
    ZesedniBitmapu(b);
    EXPECT_EQ(b.Pixel(0, 0), kKlic);
    EXPECT_EQ(b.Pixel(1, 0), 0xFFF6F6F6u);
    EXPECT_EQ(b.Pixel(2, 0), 0xFFF6F6F6u);
}

// ---- size fitting ----

TEST(PrizpusobeniVelikosti, ListOf20FitsTheIconAt24) {
    // One colour per size, so the colour of a pixel tells which image was used.
    TIcon icon = Ikona({{16, kCervena}, {24, kZelena}, {32, kModra}});
    // There is no 20-pixel image, so the icon is set to 24 and the list shrinks that when it
    // draws. Starting from 16 would have meant enlarging.
    EXPECT_TRUE(PrizpusobIkonu(icon, 20));
    EXPECT_EQ(icon.Width(), 24);
    EXPECT_EQ(icon.Image().Width, 24);

    TImageListHe l(nullptr);
    l.NastavRozmer(20);
    // The first icon has already been set to 24 by the call above, so a new one shows that the
    // list chooses the size by itself.
    TIcon znovu = Ikona({{16, kCervena}, {24, kZelena}, {32, kModra}});
    ASSERT_EQ(l.AddIcon_He(znovu), 0);
    EXPECT_EQ(l.Image(0).Width, 20);
    EXPECT_EQ(Pixel(l, 0, 10, 10), kZelena);  // drawn from the 24-pixel image
}

TEST(PrizpusobeniVelikosti, EachListTakesItsOwnImage) {
    const std::vector<std::pair<int, uint32_t>> obrazky{{16, kCervena}, {24, kZelena}, {32, kModra}};
    for (const auto& [rozmer, barva] : obrazky) {
        TImageListHe l(nullptr);
        l.NastavRozmer(rozmer);
        // A new icon for each list, so that a size picked for one cannot carry over to the next.
        TIcon icon = Ikona(obrazky);
        ASSERT_EQ(l.AddIcon_He(icon), 0);
        EXPECT_EQ(Pixel(l, 0, 5, 5), barva) << rozmer;
        EXPECT_EQ(Pixel(l, 0, 0, 5), 0u) << rozmer;  // the transparent column
    }
}

TEST(PrizpusobeniVelikosti, ListOver48LeavesTheIconUntouched) {
    TIcon icon = Ikona({{16, kCervena}, {48, kModra}});
    icon.SetSize(16, 16);
    // The handle is made beforehand so that the checks can tell an untouched icon from one that
    // was resized and lost it.
    icon.HandleNeeded();
    EXPECT_TRUE(PrizpusobIkonu(icon, 64));
    EXPECT_EQ(icon.Width(), 16);
    EXPECT_TRUE(icon.HandleAllocated());

    TImageListHe l(nullptr);
    l.NastavRozmer(64);
    ASSERT_EQ(l.AddIcon_He(icon), 0);
    EXPECT_EQ(icon.Width(), 16);
    EXPECT_EQ(Pixel(l, 0, 40, 40), kCervena);  // the 16-pixel image, stretched by the list
}

TEST(PrizpusobeniVelikosti, FailedAddRollsBackTheListsFilledInStep) {
    IconResourcesFixture r;
    // A good 16-pixel image and a 32-pixel one that lies about its width.
    std::string spatny = plg::test::IconImage(32, 32, 32, [](int, int) { return kModra; });
    // Byte 4 is the low byte of the width in the bitmap header. The image now claims 100 pixels
    // but has the data of 32, so it cannot be decoded.
    spatny[4] = 100;
    const std::string dobry = plg::test::IconImage(16, 16, 32, [](int, int) { return kCervena; });
    r.fake.Numbered[{platform::kResIcon, 1}] = dobry;
    r.fake.Numbered[{platform::kResIcon, 2}] = spatny;
    r.fake.Named[{platform::kResGroupIcon, "I"}] = plg::test::IconGroup(
        {{16, 16, 0, 1, 32, static_cast<uint32_t>(dobry.size()), 1}, {32, 32, 0, 1, 32, 0, 2}});
    TExIcon ex;
    // Loading the group succeeds, since the width is checked only when an image is decoded. The
    // bad one is therefore first noticed when a list needs the 32-pixel size.
    ex.LoadFromResourceName(FakeIconResources::kHost, "I");
    std::string ico;
    ex.SaveToStream(ico);
    TIcon icon;
    icon.LoadFromStream(ico);

    TImageListHe l16(nullptr), l24(nullptr), l32(nullptr);
    l16.NastavRozmer(16);
    l24.NastavRozmer(24);
    l32.NastavRozmer(32);
    ASSERT_EQ(l16.AddIcon_He(icon), 0);
    // The braces name the lists that already took this icon. When the add fails they each give it
    // up again, so lists filled in step keep equal counts and one index means the same icon in all
    // of them.
    EXPECT_EQ(l32.AddIcon_He(icon, {&l16}), -1);
    EXPECT_EQ(l16.Count(), 0);
    EXPECT_EQ(l32.Count(), 0);
}

// ---- batch updates ----

TEST(DavkoveZmeny, NestedUpdatesSignalOneChangeAtTheOutermostEnd) {
    TImageListHe l(nullptr);
    int zmeny = 0;
    l.OnChange = [&](TObject*) { ++zmeny; };
    l.BeginUpdate();
    // Two levels deep: the inner EndUpdate only lowers the counter, so the second Add is still
    // inside the batch and stays silent. The last EndUpdate reports both with one signal.
    l.BeginUpdate();
    l.Add({16, 16, std::vector<uint32_t>(256)});
    l.EndUpdate();
    l.Add({16, 16, std::vector<uint32_t>(256)});
    EXPECT_EQ(zmeny, 0);
    l.EndUpdate();
    EXPECT_EQ(zmeny, 1);
    EXPECT_EQ(l.LockUpdate(), 0);
    // Outside a batch an Add signals at once, which makes two.
    l.Add({16, 16, std::vector<uint32_t>(256)});
    EXPECT_EQ(zmeny, 2);
}

TEST(DavkoveZmeny, NoChangeNoSignalAndExtraEndsAreHarmless) {
    TImageListHe l(nullptr);
    int zmeny = 0;
    l.OnChange = [&](TObject*) { ++zmeny; };
    l.BeginUpdate();
    l.BeginUpdate();
    l.EndUpdate();
    l.EndUpdate();
    // One end too many. The counter must stay at 0: if it fell to -1, the next BeginUpdate would
    // only bring it back to 0 and the Add after it would not be held back.
    l.EndUpdate();
    EXPECT_EQ(zmeny, 0);
    EXPECT_EQ(l.LockUpdate(), 0);
    l.BeginUpdate();
    l.Add({16, 16, std::vector<uint32_t>(256)});
    l.EndUpdate();
    EXPECT_EQ(zmeny, 1);
}

// ---- bitmaps and glyphs ----

class SeznamSIkonou : public ::testing::Test {
protected:
    // Every test of this fixture starts with one red icon at index 0, its left column transparent.
    // The size is set first, so that the icon is added at 16 pixels.
    SeznamSIkonou() {
        l.NastavRozmer(16);
        TIcon icon = Ikona({{16, kCervena}});
        l.AddIcon_He(icon);
    }
    // Braces are needed here, because a member initialiser cannot be written with round brackets.
    TImageListHe l{nullptr};
};

TEST_F(SeznamSIkonou, BitmapIsTheIconOnTheKeyColour) {
    TBitmap b;
    ASSERT_TRUE(l.GetBitmap_He(0, &b, true));
    EXPECT_EQ(b.Width(), 16);
    EXPECT_EQ(b.Height(), 16);
    EXPECT_EQ(b.PixelFormat, pf24bit);
    EXPECT_TRUE(b.Transparent);
    EXPECT_EQ(b.TransparentColor, kBarvaPozadi);
    // A 24-bit bitmap has no alpha, so the icon's transparent column is painted in the key colour,
    // and Transparent with TransparentColor tells the drawing code to skip it.
    EXPECT_EQ(b.Pixel(0, 3), kKlic);
    EXPECT_EQ(b.Pixel(1, 3), kCervena);
    // An index past the end, a negative one and a missing bitmap are answered with false, not with
    // an error.
    EXPECT_FALSE(l.GetBitmap_He(1, &b, true));
    EXPECT_FALSE(l.GetBitmap_He(-1, &b, true));
    EXPECT_FALSE(l.GetBitmap_He(0, nullptr, true));
}

TEST_F(SeznamSIkonou, GlyphOfA16PixelListIs32By16IconLeftGreyRight) {
    TBitmap g;
    // Size 0 stands for the list's own size, here 16. The glyph is twice as wide as high: the
    // normal picture on the left, the grey one on the right.
    ASSERT_TRUE(l.VytvorGlyph(0, &g, 0));
    EXPECT_EQ(g.Width(), 32);
    EXPECT_EQ(g.Height(), 16);
    EXPECT_EQ(g.PixelFormat, pf24bit);
    EXPECT_TRUE(g.Transparent);
    EXPECT_EQ(g.TransparentColor, kBarvaPozadi);
    EXPECT_EQ(g.Pixel(5, 5), kCervena);
    EXPECT_EQ(g.Pixel(16 + 5, 5), 0xFF9F9F9Fu);  // the grey of red, 159
    EXPECT_EQ(g.Pixel(0, 5), kKlic);
    // The key colour stays ungreyed in the right half too, so both pictures are transparent in the
    // same places.
    EXPECT_EQ(g.Pixel(16, 5), kKlic);
}

TEST_F(SeznamSIkonou, GlyphOfAGivenSizeIsStretched) {
    TBitmap g;
    // From 16 to 24 pixels the scale is 1.5, so glyph column x takes source column x * 16 / 24:
    // column 1 falls on 0, the transparent one, and column 2 on 1, which is red. The grey picture
    // starts at 24 and follows the same rule.
    ASSERT_TRUE(l.VytvorGlyph(0, &g, 24));
    EXPECT_EQ(g.Width(), 48);
    EXPECT_EQ(g.Height(), 24);
    EXPECT_EQ(g.Pixel(0, 0), kKlic);
    EXPECT_EQ(g.Pixel(1, 0), kKlic);   // the transparent column, one and a half pixels wide
    EXPECT_EQ(g.Pixel(2, 0), kCervena);
    EXPECT_EQ(g.Pixel(24 + 1, 0), kKlic);
    EXPECT_EQ(g.Pixel(24 + 2, 0), 0xFF9F9F9Fu);
    EXPECT_EQ(g.Pixel(47, 23), 0xFF9F9F9Fu);
}

TEST_F(SeznamSIkonou, ButtonsGetTheGlyphWithTwoImages) {
    TSpeedButton sb(nullptr);
    TBitBtn bb(nullptr);
    ASSERT_TRUE(l.NastavGlyph(0, &sb, 0));
    ASSERT_TRUE(l.NastavGlyph(0, &bb, 0));
    TBitmap g;
    l.VytvorGlyph(0, &g, 0);
    EXPECT_EQ(sb.Glyph(), g);
    EXPECT_EQ(bb.Glyph(), g);
    // The count tells the button that its bitmap is two pictures side by side; with 1 it would
    // show both at once.
    EXPECT_EQ(sb.NumGlyphs(), 2);
    EXPECT_EQ(bb.NumGlyphs(), 2);

    TBitBtn jiny(nullptr);
    // The list has no icon 3, so the call returns false and the button keeps its empty glyph and
    // its count of 1.
    EXPECT_FALSE(l.NastavGlyph(3, &jiny, 0));
    EXPECT_TRUE(jiny.Glyph().Empty());
    EXPECT_EQ(jiny.NumGlyphs(), 1);
    EXPECT_FALSE(l.VytvorGlyph(3, &g, 0));
}

TEST_F(SeznamSIkonou, CombinedIconIsIcon1GreyWithIcon2Over) {
    TImageData tecka{16, 16, std::vector<uint32_t>(256, 0)};
    tecka.Pixels[5 * 16 + 5] = kModra;
    // This dot lies in the column where the first icon is transparent, so it shows that the second
    // icon is drawn there as well and not only over the grey.
    tecka.Pixels[5 * 16 + 0] = kModra;
    l.Add(tecka);
    // The result is appended after the two icons, and its index is returned.
    EXPECT_EQ(l.SpojIkony(0, 1), 2);
    EXPECT_EQ(Pixel(l, 2, 5, 5), kModra);
    EXPECT_EQ(Pixel(l, 2, 0, 5), kModra);
    EXPECT_EQ(Pixel(l, 2, 6, 5), 0xFF9F9F9Fu);
    EXPECT_EQ(Pixel(l, 2, 0, 6), 0u);  // the key colour is masked out
    // A wrong index gives -1 and adds nothing, so the count below is still 3.
    EXPECT_EQ(l.SpojIkony(7, 1), -1);
    EXPECT_EQ(l.Count(), 3);
}

TEST_F(SeznamSIkonou, SavesEveryIconAsABitmapFile) {
    plg::test::ServicesFixture s;
    TImageData zelena{16, 16, std::vector<uint32_t>(256, kZelena)};
    l.Add(zelena);
    // One file per icon: the folder, the given prefix, "_1_", the index in the list and ".bmp".
    l.SaveToFile("C:\\Ikony", "he");
    ASSERT_EQ(s.fake.Files.size(), 2u);
    const std::string& prvni = s.fake.Files.at("C:\\Ikony\\he_1_0.bmp");
    const std::string& druha = s.fake.Files.at("C:\\Ikony\\he_1_1.bmp");
    EXPECT_EQ(prvni.substr(0, 2), "BM");
    // 54 bytes are the file header of 14 and the bitmap header of 40. A row of 16 pixels takes 48
    // bytes, already a multiple of 4, so no padding is added and the file has 822 bytes.
    EXPECT_EQ(druha.size(), 54u + 16 * 16 * 3);
    // The first pixel of the bottom row, blue-green-red.
    EXPECT_EQ(druha.substr(54, 3), std::string("\x00\xFF\x00", 3));
    // This pixel is in the transparent column, which a 24-bit file can only hold as the key
    // colour.
    EXPECT_EQ(prvni.substr(54, 3), std::string("\xFE\xFE\xFE", 3));
}

TEST_F(SeznamSIkonou, DeleteAndReplaceCheckTheIndex) {
    // Deleting at an index that does not exist does nothing, while replacing at one raises an
    // error.
    l.Delete_He(5);
    EXPECT_EQ(l.Count(), 1);
    TIcon modra = Ikona({{16, kModra}});
    l.ReplaceIcon_He(0, modra);
    EXPECT_EQ(Pixel(l, 0, 5, 5), kModra);
    EXPECT_THROW(l.ReplaceIcon_He(1, modra), Error);
    l.Delete_He(0);
    EXPECT_EQ(l.Count(), 0);
}

// ---- the named icons ----

void PridejIkonu(FakeIconResources& f, const std::string& jmeno, uint32_t barva) {
    // One picture for each of the three lists and a 48-pixel one besides, each at another bit
    // depth, so that a single icon takes the loader through all four.
    f.AddIcon(jmeno, {{16, 4}, {24, 8}, {32, 32}, {48, 24}}, [barva](int x, int) { return x == 0 ? 0u : barva; });
}

TEST(NacteniIkon, EqualIndexesInTheThreeListsMinusOneForTheMissing) {
    IconResourcesFixture r;
    PridejIkonu(r.fake, "MAINICON", 0xFF102030u);
    PridejIkonu(r.fake, "X_CHECKED", 0xFF00C000u);
    PridejIkonu(r.fake, "X_NOTCHECKED", 0xFFC00000u);
    PridejIkonu(r.fake, "X__VYKRICNIK", 0xFFFFC000u);
    PridejIkonu(r.fake, "X_DBCHANGE", 0xFF0000C0u);
    // A group whose second image is not in the module.
    r.fake.Named[{platform::kResGroupIcon, "X_LOCK"}] =
        plg::test::IconGroup({{16, 16, 0, 1, 4, 100, 1}, {32, 32, 0, 1, 8, 100, 999}});
    // A group that is no icon.
    r.fake.Named[{platform::kResGroupIcon, "X_INFO"}] = std::string("\0\0\2\0\0\0", 6);

    TImageListHe l16(nullptr), l24(nullptr), l32(nullptr);
    int zmeny = 0;
    l24.OnChange = [&](TObject*) { ++zmeny; };
    TImageIndexes idx;
    // Preset so that the check below proves that a missing icon is written as -1 and the old value
    // is not left standing.
    idx.iiRefresh = 42;
    NactiIkony(FakeIconResources::kHost, FakeIconResources::kHost, l16, l24, l32, idx);

    EXPECT_EQ(l16.Width(), 16);
    EXPECT_EQ(l24.Width(), 24);
    EXPECT_EQ(l32.Width(), 32);
    EXPECT_EQ(l24.AllocBy(), 776);
    // All the icons arrive in one batch, so the list signals once and not five times.
    EXPECT_EQ(zmeny, 1);
    ASSERT_EQ(l16.Count(), 5);
    ASSERT_EQ(l24.Count(), 5);
    ASSERT_EQ(l32.Count(), 5);
    // Loading order: MAINICON, X_NOTCHECKED, X_CHECKED, X__VYKRICNIK, X_DBCHANGE.
    EXPECT_EQ(idx.iiHelios, 0);
    EXPECT_EQ(idx.iiNotChecked, 1);
    EXPECT_EQ(idx.iiChecked, 2);
    EXPECT_EQ(idx.iiVykricnik, 3);
    // Two fields share the index of X__VYKRICNIK; the icon itself is in the lists once.
    EXPECT_EQ(idx.iiWarning, 3);
    EXPECT_EQ(idx.iiDBChange, 4);
    // The middle column is never the transparent one, so in each list the pixel must have the
    // icon's own colour. A shift by one icon in any list would show here.
    for (const auto& [pole, barva] : std::vector<std::pair<int, uint32_t>>{
             {idx.iiHelios, 0xFF102030u}, {idx.iiChecked, 0xFF00C000u}, {idx.iiDBChange, 0xFF0000C0u}})
        for (const TImageListHe* l : {&l16, &l24, &l32})
            EXPECT_EQ(Pixel(*l, pole, l->Width() / 2, 3), barva) << l->Width();
    EXPECT_EQ(idx.iiLock, -1);
    EXPECT_EQ(idx.iiInfo, -1);
    EXPECT_EQ(idx.iiRefresh, -1);
    EXPECT_EQ(idx.iiCheckGray, -1);
    EXPECT_EQ(idx.iiSettings, -1);
    EXPECT_EQ(idx.iiNewOld, -1);
    for (int i : idx.iiDalsi) ASSERT_EQ(i, -1);
    int nactenych = 0;
    // Each table row holds a pointer to a field of TImageIndexes, and the comparison adds 1 for
    // each field that got an index. The table covers only one of the two fields that share index
    // 3, hence 5 although six are set.
    for (const TIkonaHeliosu& i : kIkonyHeliosu) nactenych += idx.*i.Pole >= 0;
    EXPECT_EQ(nactenych, 5);
}

TEST(NacteniIkon, EveryNamedIconIsAskedForInOrder) {
    IconResourcesFixture r;
    TImageListHe l16(nullptr), l24(nullptr), l32(nullptr);
    TImageIndexes idx;
    // No resources exist at all, so each request fails, and the loader must go on to the next name
    // and still ask for all 158.
    NactiIkony(FakeIconResources::kHost, FakeIconResources::kHost, l16, l24, l32, idx);
    ASSERT_EQ(r.fake.Asked.size(), 158u);
    // The order matters beyond this test: icons get their indexes in the order they are asked for,
    // so moving a name in the table moves the indexes.
    EXPECT_EQ(r.fake.Asked.front(), "14:MAINICON");
    EXPECT_EQ(r.fake.Asked[10], "14:X__VYKRICNIK");
    EXPECT_EQ(r.fake.Asked[120], "14:X_STAVDOKLADU0");
    EXPECT_EQ(r.fake.Asked.back(), "14:X_BOLD");
    // The fields the plug-in reads, with their resources.
    const std::vector<std::pair<int TImageIndexes::*, const char*>> ctene{
        {&TImageIndexes::iiInfo, "X_INFO"},           {&TImageIndexes::iiChecked, "X_CHECKED"},
        {&TImageIndexes::iiNotChecked, "X_NOTCHECKED"}, {&TImageIndexes::iiChange, "X_CHANGE"},
        {&TImageIndexes::iiDBChange, "X_DBCHANGE"},   {&TImageIndexes::iiDatabase, "X_DATABASE"},
        {&TImageIndexes::iiTabulka, "X_TABULKA"},     {&TImageIndexes::iiAtribut, "X_ATRIBUT"},
        {&TImageIndexes::iiSystem, "X_SYSTEM"},       {&TImageIndexes::iiTrigger, "X_TRIGGER"},
        {&TImageIndexes::iiStoredProc, "X_STOREDPROC"}, {&TImageIndexes::iiSestavy, "X_SESTAVY"},
        {&TImageIndexes::iiPopupMenu, "X_POPUPMENU"}, {&TImageIndexes::iiLock, "X_LOCK"},
        {&TImageIndexes::iiDatabaseExt, "X_DATABASEEXT"}, {&TImageIndexes::iiDBPrior, "X_DBPRIOR"},
        {&TImageIndexes::iiDBNext, "X_DBNEXT"},       {&TImageIndexes::iiChar, "X_CHAR"}};
    for (const auto& [pole, zdroj] : ctene) {
        // The row is looked up by its field and not by its position, so this check ties a field to
        // its resource wherever the row stands. A pointer to a member can be compared for
        // equality, which is all the search needs.
        const auto it = std::find_if(kIkonyHeliosu.begin(), kIkonyHeliosu.end(),
                                     [&](const TIkonaHeliosu& i) { return i.Pole == pole; });
        ASSERT_NE(it, kIkonyHeliosu.end()) << zdroj;
        EXPECT_STREQ(it->Zdroj, zdroj);
    }
}

TEST(NacteniIkon, APlainFirstListTakesTheIconsAtTheDefaultSizeWithoutRollback) {
    IconResourcesFixture r;
    // Only columns from 16 on are blue, so the 16-pixel image is all red and the 32-pixel one is
    // half blue. The colour found in the list thus tells which of them was drawn.
    r.fake.AddIcon("X_CHECKED", {{16, 24}, {32, 24}}, [](int x, int) { return x < 16 ? kCervena : kModra; });
    TImageList l16(nullptr);
    TImageListHe l24(nullptr), l32(nullptr);
    TImageIndexes idx;
    NactiIkony(FakeIconResources::kHost, FakeIconResources::kHost, l16, l24, l32, idx);
    EXPECT_EQ(idx.iiChecked, 0);
    ASSERT_EQ(l16.Count(), 1);
    // The 32-pixel image squeezed into 16: its right half blue.
    EXPECT_EQ(Pixel(l16, 0, 12, 4), kModra);
}

TEST(NacteniIkon, GlobalDataModuleLoadsFromTheHostModuleOnce) {
    IconResourcesFixture r;
    // The module is global and may be left over from another test, so it is dropped before the
    // check that none exists.
    plgZrusDmGlob();
    EXPECT_EQ(plgDmGlob(), nullptr);
    PridejIkonu(r.fake, "X_DBPRIOR", kCervena);
    TplgDmGlob& dm = plgVytvorDmGlob();
    // A second call must return the same object, not build a new one and load the icons again.
    EXPECT_EQ(&plgVytvorDmGlob(), &dm);
    EXPECT_EQ(dm.FIdx.iiDBPrior, 0);
    EXPECT_EQ(dm.ImageList16_16.Width(), 16);
    // The list named 20_20 is 24 pixels wide, as are the icons it takes.
    EXPECT_EQ(dm.ImageList20_20.Width(), 24);
    EXPECT_EQ(dm.ImageList32_32.Width(), 32);
    EXPECT_EQ(dm.ImageList20_20.Count(), 1);
    EXPECT_EQ(dm.ImageList16_16.ColorDepth(), cd32Bit);
    // Dropped before the fixture ends, so the next test does not find a module filled from this
    // one's resources.
    plgZrusDmGlob();
}

}  // namespace

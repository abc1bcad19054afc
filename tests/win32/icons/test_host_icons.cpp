// The host's icons under Wine, from this executable's own resources: it is
// named Helios.exe and carries icon groups under some of the host's names.
// The set loads through the Win32 resource API with equal indexes in the
// three lists and -1 for the names it lacks (and for a group naming an image
// it lacks); the icons are then shown as real windows and looked for on the screen.

#include "platform/win32/ui/plgWin32Peers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/plgAplikace.h"
#include "platform/plgService.h"
#include "platform/win32/plgWin32IconResources.h"
#include "platform/win32/plgWin32Services.h"
#include "test_icons.h"
#include "tests/win32/support/plgScreenshot.h"
#include "tests/win32/support/plgTestHost.h"
#include "tests/win32/support/plgWinInput.h"
#include "ui/plgDmGlob.h"
#include "ui/plgUiLists.h"
#include "ui/sqIcons.h"
#include "ui/unitExIcon.h"

namespace plg::wintest {
namespace {

using namespace plg::ui;
using win32ui::Win32Backend;

// The name must match the table exactly, case included. An unknown name gives 0, which is also
// what MainColour returns for an image without opaque pixels.
uint32_t Signature(const char* name) {
    for (const TestIcon& i : kTestIcons)
        if (std::string(i.Name) == name) return i.Signature;
    return 0;
}

// The most frequent opaque colour of an image.
uint32_t MainColour(const TImageData& image) {
    // Pixels with partial or no opacity are left out, so blended edges do not compete with the
    // main colour. On equal counts the lowest colour value wins, because the map is walked in
    // ascending order and the comparison is strict.
    std::map<uint32_t, int> counts;
    for (uint32_t p : image.Pixels)
        if ((p >> 24) == 0xFF) ++counts[p];
    uint32_t best = 0;
    int most = 0;
    for (const auto& [colour, n] : counts)
        if (n > most) best = colour, most = n;
    return best;
}

// Pixels of the colour (0xAARRGGBB) in the window as the screen shows it.
int PixelsOnScreen(HWND hwnd, uint32_t argb) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // The copy is made from the screen and not from the window's own surface, so the window has to
    // be visible, and whatever covers it is counted instead.
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    // The negative height stores the rows from the top down. At 32 bits a pixel the rows have no
    // padding, so w * h values can be read in one run.
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    int count = 0;
    const auto* px = static_cast<const uint32_t*>(bits);
    // The top byte is masked off on both sides: it carries no alpha in a screen copy, while the
    // signatures are 0xAARRGGBB.
    for (int i = 0; i < w * h; ++i) count += (px[i] & 0xFFFFFF) == (argb & 0xFFFFFF);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first. The bits belong to the bitmap, which is why the counting is done before this
    // point.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return count;
}

class HostIconsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A set left from an earlier test would hide what this fixture's resources deliver, so it
        // is dropped before the test loads one. TearDown drops it again while the services
        // declared below still exist.
        plgZrusDmGlob();
        win32ui::InstallBackend();
    }
    void TearDown() override { plgZrusDmGlob(); }

    // Each scope follows the object it refers to, so it is destroyed before that object.
    platform::Win32Services services;
    platform::ScopedWin32Services scopedServices{services};
    platform::Win32IconResources resources;
    platform::ScopedService<platform::IconResources> scopedResources{resources};
};

TEST_F(HostIconsTest, TheHostModuleIsThisExecutableAndItsGroupsRead) {
    // The later checks read this executable's resources, so a different module ends the test at
    // once.
    ASSERT_EQ(resources.HostModule(), reinterpret_cast<platform::ModuleHandle>(GetModuleHandleW(nullptr)));
    TExIcon ex;
    // The lower-case name must find the same group that the next test knows as X_CHECKED: resource
    // names are matched without regard to case.
    ex.LoadFromResourceName(resources.HostModule(), "x_checked");
    ASSERT_EQ(ex.ImageCount(), 4);
    EXPECT_EQ(ex.GetImage(0).FWidth, 16);
    EXPECT_EQ(ex.GetImage(0).FPixelFormat, pf4bit);
    EXPECT_EQ(ex.GetImage(1).FPixelFormat, pf8bit);
    EXPECT_EQ(ex.GetImage(2).FPixelFormat, pf32bit);
    EXPECT_EQ(ex.GetImage(3).FWidth, 48);
    EXPECT_EQ(ex.GetImage(3).FPixelFormat, pf24bit);
    // The group that names an image the file does not carry.
    EXPECT_THROW(ex.LoadFromResourceName(resources.HostModule(), "X_LOCK"), EInvalidGraphic);
    // This group does not exist at all, unlike the one above, which is found but cannot be
    // completed.
    EXPECT_THROW(ex.LoadFromResourceName(resources.HostModule(), "X_REFRESH"), Error);
}

TEST_F(HostIconsTest, LoadedSetHasEqualIndexesInTheThreeListsAndMinusOneForTheMissing) {
    const TplgDmGlob& dm = plgVytvorDmGlob();
    const TImageIndexes& idx = dm.FIdx;
    // In loading order.
    const std::vector<std::pair<int, const char*>> present{
        {idx.iiHelios, "MAINICON"},     {idx.iiNotChecked, "X_NOTCHECKED"}, {idx.iiChecked, "X_CHECKED"},
        {idx.iiVykricnik, "X__VYKRICNIK"}, {idx.iiDatabase, "X_DATABASE"}, {idx.iiTabulka, "X_TABULKA"},
        {idx.iiChange, "X_CHANGE"},     {idx.iiDBChange, "X_DBCHANGE"},     {idx.iiDBPrior, "X_DBPRIOR"},
        {idx.iiDBNext, "X_DBNEXT"},     {idx.iiPopupMenu, "X_POPUPMENU"}};
    // The three counts must equal the number of names found, so a name that failed to load has
    // left no blank entry in one list that would shift the indexes after it.
    ASSERT_EQ(dm.ImageList16_16.Count(), static_cast<int>(present.size()));
    ASSERT_EQ(dm.ImageList20_20.Count(), static_cast<int>(present.size()));
    ASSERT_EQ(dm.ImageList32_32.Count(), static_cast<int>(present.size()));
    for (size_t i = 0; i < present.size(); ++i) {
        const auto& [index, name] = present[i];
        EXPECT_EQ(index, static_cast<int>(i)) << name;
        // The main colour identifies the picture without comparing it pixel by pixel, so the same
        // check works for the three sizes.
        for (const TImageListHe* l : {&dm.ImageList16_16, &dm.ImageList20_20, &dm.ImageList32_32})
            EXPECT_EQ(MainColour(l->Image(index)), Signature(name)) << name << " at " << l->Width();
    }
    // The list includes iiLock, whose group exists but names an image that is not there: a group
    // that cannot be read counts as missing.
    for (int missing : {idx.iiLock, idx.iiRefresh, idx.iiTrigger, idx.iiAtribut, idx.iiSystem, idx.iiInfo,
                        idx.iiCheckGray, idx.iiBold, idx.iiNewOld})
        EXPECT_EQ(missing, -1);
    // The warning has no picture of its own; it shares an index, and so it does not appear among
    // the entries counted above.
    EXPECT_EQ(idx.iiWarning, idx.iiVykricnik);
}

// Shows icons from the three lists at once: 16 pixels in the tree and the glyphs, 20 in the tool
// bar, 32 in the picture. The controls point into the lists of dm, so the set has to outlive the
// form.
class TIconForm : public TForm {
public:
    PLG_CLASSNAME(TIconForm)
    explicit TIconForm(const TplgDmGlob& dm) : TForm(nullptr) {
        Name = "IconForm";
        Caption = "Ikony Heliosu";
        SetClientWidth(360);
        SetClientHeight(260);
        const TImageIndexes& ii = dm.FIdx;
        Bar = new TToolBar(this);
        Bar->SetParent(this);
        Bar->SetBounds(0, 0, 360, 34);
        Bar->Images = const_cast<TImageListHe*>(&dm.ImageList20_20);
        // The positions are relative to the tool bar and leave gaps of two pixels: the first
        // button covers 2 to 36, the second starts at 38 and ends at 72, the third starts at 74.
        auto button = [&](int left, int width, int image, const std::string& caption) {
            auto* b = new TToolButton(this);
            b->SetParent(Bar);
            b->SetBounds(left, 2, width, 30);
            b->ImageIndex = image;
            b->Caption = caption;
            return b;
        };
        Prior = button(2, 34, ii.iiDBPrior, "");
        Next = button(38, 34, ii.iiDBNext, "");
        Akce = button(74, 80, ii.iiPopupMenu, "Akce");
        Save = new TBitBtn(this);
        Save->SetParent(this);
        Save->SetBounds(8, 222, 90, 30);
        Save->Caption = "Uložit";
        const_cast<TImageListHe&>(dm.ImageList16_16).NastavGlyph(ii.iiChecked, Save, 0);
        Grey = new TSpeedButton(this);
        Grey->SetParent(this);
        Grey->SetBounds(104, 222, 30, 30);
        // The same picture goes to this disabled button and to the enabled Save, so the test can
        // compare the normal and the grey drawing of one glyph.
        Grey->Enabled = false;
        const_cast<TImageListHe&>(dm.ImageList16_16).NastavGlyph(ii.iiChecked, Grey, 0);
        Picture = new TImage(this);
        Picture->SetParent(this);
        // The bounds equal the size of the image. The place right of the tree, which ends at 308,
        // keeps the picture uncovered.
        Picture->SetBounds(316, 40, 32, 32);
        Picture->Picture = dm.ImageList32_32.Image(ii.iiDBChange);
        Tree = new TTreeView(this);
        Tree->SetParent(this);
        Tree->SetBounds(8, 40, 300, 174);
        Tree->Images = const_cast<TImageListHe*>(&dm.ImageList16_16);
        // State marks come from the same list as the node pictures, so a state index is an
        // ordinary icon index, and -1 means no mark.
        Tree->StateImages = const_cast<TImageListHe*>(&dm.ImageList16_16);
        Tree->ShowRoot = false;
        auto node = [&](TTreeNode* parent, const std::string& text, int image, int state) {
            TTreeNode* n = Tree->AddChild(parent, text);
            n->SetImageIndex(image);
            // The selected picture equals the normal one, so the pixel counts do not depend on
            // which node is selected.
            n->SetSelectedIndex(image);
            n->SetStateIndex(state);
            return n;
        };
        // The pixel limits in the test follow from these nodes: X__VYKRICNIK and X_CHECKED appear
        // twice, the other pictures once. Adding or removing a node changes them.
        TTreeNode* root = node(nullptr, "PlugVorlenPlanPrace", ii.iiDatabase, -1);
        root->SetBold(true);
        TTreeNode* table = node(root, "QTabPlanPrace", ii.iiTabulka, -1);
        node(table, "Nový sloupec Poznámka", ii.iiChange, ii.iiChecked);
        node(table, "Změna typu sloupce Počet", ii.iiVykricnik, ii.iiNotChecked);
        node(root, "Zrušení tabulky QTabStara", ii.iiVykricnik, ii.iiChecked);
        // Children of a collapsed node are not drawn, and their icons would be missing from the
        // screen.
        Tree->FullExpand();
    }
    TToolBar* Bar;
    TToolButton* Prior;
    TToolButton* Next;
    TToolButton* Akce;
    TBitBtn* Save;
    TSpeedButton* Grey;
    TImage* Picture;
    TTreeView* Tree;
};

TEST_F(HostIconsTest, IconsAreDrawnAsRealPixelsInTreeToolBarAndImage) {
    const win32::Window hostWindow = CreateHostWindow();
    const HWND owner = hostWindow.Get();
    ASSERT_NE(owner, nullptr);
    Aplikace().OwnerWindow = reinterpret_cast<intptr_t>(owner);

    const TplgDmGlob& dm = plgVytvorDmGlob();
    auto form = std::make_unique<TIconForm>(dm);
    form->EnsureConstructed();
    std::map<std::string, int> seen;
    const TModalResult result =
        Script()
            .Then([&] {
                // The full repaint has a step of its own, so the loop runs once more before the
                // pixels are read.
                RedrawWindow(Win32Backend::WindowOf(*form), nullptr, nullptr,
                             RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            })
            .Then([&] {
                HWND tree = Win32Backend::WindowOf(*form->Tree);
                for (const char* name :
                     {"X_DATABASE", "X_TABULKA", "X_CHANGE", "X__VYKRICNIK", "X_CHECKED", "X_NOTCHECKED"})
                    seen[std::string("tree ") + name] = PixelsOnScreen(tree, Signature(name));
                seen["prior"] = PixelsOnScreen(Win32Backend::WindowOf(*form->Prior), Signature("X_DBPRIOR"));
                seen["next"] = PixelsOnScreen(Win32Backend::WindowOf(*form->Next), Signature("X_DBNEXT"));
                seen["akce"] = PixelsOnScreen(Win32Backend::WindowOf(*form->Akce), Signature("X_POPUPMENU"));
                // The picture is looked for in the area of the whole form, which also covers the
                // other controls. X_DBCHANGE is used by none of them, so the count belongs to the
                // picture.
                seen["picture"] = PixelsOnScreen(Win32Backend::WindowOf(*form), Signature("X_DBCHANGE"));
                const uint32_t checked = Signature("X_CHECKED");
                // The multiplication repeats one grey byte in red, green and blue: 0x5A becomes
                // 0x5A5A5A. The top byte stays zero, which does not matter because PixelsOnScreen
                // ignores it.
                const uint32_t grey = SedaSlozka(checked) * 0x010101u;
                seen["glyph"] = PixelsOnScreen(Win32Backend::WindowOf(*form->Save), checked);
                seen["disabled glyph"] = PixelsOnScreen(Win32Backend::WindowOf(*form->Grey), checked);
                seen["disabled glyph grey"] = PixelsOnScreen(Win32Backend::WindowOf(*form->Grey), grey);
                const char* path = std::getenv("PLG_ICONS_SCREENSHOT");
                ASSERT_NE(path, nullptr);
                ASSERT_TRUE(SaveWindowPng(Win32Backend::WindowOf(*form), FromUnixPath(path)));
                std::printf("screenshot of the host icons: %s\n", path);
            })
            .Then([&] { form->ModalResult = mrOk; })
            .Run(*form);
    EXPECT_EQ(result, mrOk);

    // A 16-pixel icon fills most of its 14 x 14 inside with the signature;
    // the state marks show the checked and unchecked pictures too.
    for (const char* name : {"X_DATABASE", "X_TABULKA", "X_CHANGE"})
        EXPECT_GE(seen[std::string("tree ") + name], 60) << name;
    // Two nodes carry this picture, so twice the limit of a single icon is asked for. The limits
    // are far below the full area: 14 x 14 is 196 pixels, and 60 is under a third of it.
    EXPECT_GE(seen["tree X__VYKRICNIK"], 2 * 60);
    EXPECT_GE(seen["tree X_CHECKED"], 2 * 40);
    EXPECT_GE(seen["tree X_NOTCHECKED"], 60);
    // 24-pixel icons on the tool buttons, the 32-pixel picture on the form.
    EXPECT_GE(seen["prior"], 150);
    EXPECT_GE(seen["next"], 150);
    EXPECT_GE(seen["akce"], 150);
    // A 32 x 32 picture has 1024 pixels, so this asks for less than half of them.
    EXPECT_GE(seen["picture"], 400);
    // The bit button shows the glyph's normal half, the disabled speed button its grey half.
    EXPECT_GE(seen["glyph"], 100);
    // Not one pixel of the coloured glyph may show on the disabled button. The next check proves
    // that the button is not simply blank.
    EXPECT_EQ(seen["disabled glyph"], 0);
    EXPECT_GE(seen["disabled glyph grey"], 100);
    for (const auto& [what, n] : seen) std::printf("%s: %d pixels\n", what.c_str(), n);

    // The form goes while its owner window still exists. The owner handle is then cleared, because
    // hostWindow is destroyed at the end of this test and later forms must not refer to it.
    form.reset();
    Aplikace().OwnerWindow = 0;
}

}  // namespace
}  // namespace plg::wintest

/*
 * Fits icons to image lists, derives grey variants and button glyphs from them, and loads the
 * named icons into three lists under one index. Generated bitmaps carry no alpha: kBarvaPozadi
 * marks their transparent pixels, so they are filled with it before drawing, and greying leaves it
 * alone. Loading runs each icon through the 16, 32 and 24 pixel lists in turn; a failure removes
 * it from the lists already filled, which keeps the indexes equal. Update locks hold back change
 * signals until the end.
 */
#include "ui/sqIcons.h"

#include <cmath>

#include "base/plgFormat.h"
#include "base/plgText.h"
#include "platform/plgFiles.h"
#include "platform/plgService.h"
#include "ui/unitExIcon.h"

namespace plg::ui {

// Each entry of the macro list becomes a resource name and a pointer to the field it fills, the
// first being {"MAINICON", &TImageIndexes::iiHelios}. The size is fixed, so adding an icon means
// raising 158 here and in the header.
const std::array<TIkonaHeliosu, 158> kIkonyHeliosu{{
#define PLG_ZAZNAM_IKONY(pole, zdroj) {zdroj, &TImageIndexes::pole},
    PLG_IKONY_HELIOSU(PLG_ZAZNAM_IKONY)
#undef PLG_ZAZNAM_IKONY
}};

// ---- size fitting and grey ----

bool PrizpusobIkonu(TIcon& AIcon, int sirkaSeznamu) {
    // Picks the first size that is large enough: a list 20 pixels wide starts at 24.
    const auto prvni = std::find_if(kVelikostiIkon.begin(), kVelikostiIkon.end(),
                                    [&](int v) { return v >= sirkaSeznamu; });
    if (prvni == kVelikostiIkon.end()) return true;  // wider than 48: the icon keeps its size
    for (auto v = prvni; v != kVelikostiIkon.end(); ++v) {
        // The old handle is dropped before resizing so that HandleNeeded builds the image for the
        // new size.
        AIcon.ReleaseHandle();
        AIcon.SetSize(*v, *v);
        try {
            AIcon.HandleNeeded();
        } catch (const EInvalidGraphic&) {
            continue;
        }
        // The icon may come out smaller than asked. If a 24-pixel list gets only 16 pixels at size
        // 24, size 32 is tried next.
        if (AIcon.Image().Width >= sirkaSeznamu) return true;
    }
    return false;
}

// Black gives b = 10 and 10 + 98 = 108; white is capped at b = 240 and gives 240 + 6 = 246.
// Results stay within 108 to 246, so a grey pixel can never turn into the key colour 0xFEFEFE.
uint8_t SedaSlozka(uint32_t argb) {
    const int prumer = static_cast<int>(((argb >> 16) & 0xFF) + ((argb >> 8) & 0xFF) + (argb & 0xFF)) / 3;
    const int b = std::min(prumer + 10, 240);
    // Rounding to even, as the platform rounds.
    return static_cast<uint8_t>(b + static_cast<int>(std::nearbyint((255 - b) * 0.4)));
}

void ZesedniBitmapu(TBitmap& ABitmap) {
    // Alpha is masked off on both sides, so only the colour decides what counts as background.
    const uint32_t klic = ArgbOf(kBarvaPozadi) & 0xFFFFFF;
    bool mamPosledni = false;
    uint32_t posledni = 0, posledniSeda = 0;
    for (int y = 0; y < ABitmap.Height(); ++y)
        for (int x = 0; x < ABitmap.Width(); ++x) {
            const uint32_t p = ABitmap.Pixel(x, y);
            if ((p & 0xFFFFFF) == klic) continue;
            // Runs of one colour are computed once. The flag is needed because the starting value
            // 0 is itself a possible pixel.
            if (!mamPosledni || p != posledni) {
                const uint32_t g = SedaSlozka(p);
                posledni = p;
                // The pixel's alpha is carried over; only the three colour parts change.
                posledniSeda = (p & 0xFF000000u) | (g << 16) | (g << 8) | g;
                mamPosledni = true;
            }
            ABitmap.SetPixel(x, y, posledniSeda);
        }
}

// ---- the list ----

TImageListHe::TImageListHe(TComponent* AOwner) : TImageList(AOwner) { ColorDepth = cd32Bit; }

void TImageListHe::NastavRozmer(int ARozmer) {
    Width = ARozmer;
    Height = ARozmer;
}

void TImageListHe::BeginUpdate() { ++FLockUpdate; }

void TImageListHe::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored, so the counter never goes below 0.
    if (FLockUpdate <= 0) return;
    if (--FLockUpdate > 0) return;
    FLockUpdate = 0;
    if (!FBylChange) return;
    // Cleared before signalling, so that changes made by a handler under a new lock are recorded
    // afresh.
    FBylChange = false;
    Change();
}

void TImageListHe::Change() {
    if (FLockUpdate > 0) {
        FBylChange = true;
        return;
    }
    TImageList::Change();
}

int TImageListHe::AddIcon_He(TIcon& AIcon, std::initializer_list<TImageListHe*> AImgLists) {
    int index = -1;
    try {
        if (PrizpusobIkonu(AIcon, Width())) index = Add(ScaleImage(AIcon.Image(), Width(), Height()));
    } catch (const Error&) {
        index = -1;
    }
    if (index >= 0) return index;
    // Works only if each list named here has just received the same icon as its last image. If the
    // 16-pixel list stored it at index 5 and this list fails, image 5 is removed there and both
    // end at the same count.
    for (TImageListHe* list : AImgLists)
        if (list && list->Count() > 0) list->Delete(list->Count() - 1);
    return -1;
}

void TImageListHe::Delete_He(int AIndex) {
    // An index out of range is ignored here, whereas ReplaceIcon_He throws.
    if (AIndex >= 0 && AIndex < Count()) Delete(AIndex);
}

void TImageListHe::ReplaceIcon_He(int AIndex, TIcon& AIcon) {
    // The index is tested first, so a wrong one leaves AIcon untouched.
    if (AIndex < 0 || AIndex >= Count() || !PrizpusobIkonu(AIcon, Width())) throw Error("Failed to replace image");
    Replace(AIndex, ScaleImage(AIcon.Image(), Width(), Height()));
}

bool TImageListHe::GetBitmap_He(int AIndex, TBitmap* ABitmap, bool AZapniPruhlednost) {
    if (!ABitmap || AIndex < 0 || AIndex >= Count()) return false;
    ABitmap->PixelFormat = pf24bit;
    ABitmap->SetSize(Width(), Height());
    // Whatever the icon does not cover keeps the key colour, which is how transparency survives in
    // 24 bits.
    ABitmap->Fill(kBarvaPozadi);
    ABitmap->Draw(0, 0, Image(AIndex));
    ABitmap->Transparent = AZapniPruhlednost;
    ABitmap->TransparentColor = AZapniPruhlednost ? kBarvaPozadi : clDefault;
    return true;
}

int TImageListHe::SpojIkony(int AIndex1, int AIndex2) {
    TBitmap b;
    if (!GetBitmap_He(AIndex1, &b, false)) return -1;
    // Greyed before the second icon is drawn, so that the overlay keeps its colours.
    ZesedniBitmapu(b);
    // Without a valid second icon the result is simply the grey version of the first.
    if (AIndex2 >= 0 && AIndex2 < Count()) b.Draw(0, 0, Image(AIndex2));
    b.Transparent = true;
    b.TransparentColor = kBarvaPozadi;
    return Add(b.ToImage());
}

bool TImageListHe::VytvorGlyph(int AIndex, TBitmap* ABitmap, int ARozmer) {
    if (!ABitmap || AIndex < 0 || AIndex >= Count()) return false;
    const int vyska = ARozmer > 0 ? ARozmer : Height();
    const int sirka = ARozmer > 0 ? ARozmer : Width();
    ABitmap->PixelFormat = pf24bit;
    ABitmap->Transparent = false;
    // Room for two pictures side by side: ARozmer 16 gives 32 x 16, with the grey one starting at
    // x = 16.
    ABitmap->SetSize(2 * sirka, vyska);
    ABitmap->Fill(kBarvaPozadi);

    TBitmap normalni;
    GetBitmap_He(AIndex, &normalni, false);
    TBitmap seda;
    GetBitmap_He(AIndex, &seda, true);
    ZesedniBitmapu(seda);
    if (ARozmer > 0) {
        ABitmap->StretchDraw(0, 0, ARozmer, ARozmer, normalni);
        ABitmap->StretchDraw(ARozmer, 0, ARozmer, ARozmer, seda);
    } else {
        ABitmap->Draw(0, 0, normalni);
        ABitmap->Draw(Width(), 0, seda);
    }
    ABitmap->Transparent = true;
    ABitmap->TransparentColor = kBarvaPozadi;
    return true;
}

bool TImageListHe::NastavGlyph(int AIndex, TSpeedButton* AButton, int ARozmer) {
    TBitmap glyph;
    if (!AButton || !VytvorGlyph(AIndex, &glyph, ARozmer)) return false;
    AButton->Glyph = glyph;
    // Must match the two pictures VytvorGlyph puts into the bitmap.
    AButton->NumGlyphs = 2;
    return true;
}

bool TImageListHe::NastavGlyph(int AIndex, TBitBtn* AButton, int ARozmer) {
    TBitmap glyph;
    if (!AButton || !VytvorGlyph(AIndex, &glyph, ARozmer)) return false;
    AButton->Glyph = glyph;
    AButton->NumGlyphs = 2;
    return true;
}

void TImageListHe::SaveToFile(const std::string& Cesta, const std::string& Prefix) {
    std::string cesta = Cesta;
    // An empty path stays empty, so files go by the prefix alone; "out" with prefix "ik" gives
    // "out\ik_1_0.bmp".
    if (!cesta.empty() && cesta.back() != '\\' && cesta.back() != '/') cesta += '\\';
    for (int i = 0; i < Count(); ++i) {
        TBitmap b;
        GetBitmap_He(i, &b, false);
        platform::Service<platform::Files>().WriteFile(Format("%s_1_%d.bmp", {cesta + Prefix, i}), b.SaveToBmp());
    }
}

// ---- loading the host's icons ----

namespace {

// Copies values, not references, so it has to run after the last icon is loaded. A missing icon
// passes its -1 on to the second name.
void DruhaJmena(TImageIndexes& idx) {
    idx.iiSettings = idx.iiNastav;
    idx.iiWarning = idx.iiVykricnik;
    idx.iiCancel = idx.iiKriz;
    idx.iiAdd = idx.iiPlus;
    idx.iiRemove = idx.iiMinus;
    idx.iiSearch = idx.iiFind;
}

// Returns the icon as the bytes of an icon stream, held in a string for TIcon to load.
std::string IcoZeZdroje(platform::ModuleHandle modul, const char* jmeno) {
    TExIcon ex;
    ex.LoadFromResourceName(modul, jmeno);
    std::string ico;
    ex.SaveToStream(ico);
    return ico;
}

}  // namespace

void NactiIkony(platform::ModuleHandle AResModule, platform::ModuleHandle AIconModule, TImageList& AImageList16,
                TImageList& AImageList24, TImageList& AImageList32, TImageIndexes& AIdx) {
    AIdx = TImageIndexes{};
    TImageList* seznamy[] = {&AImageList16, &AImageList24, &AImageList32};
    for (int i = 0; i < 3; ++i) {
        // The first three sizes, 16, 24 and 32, match the order of the array above.
        seznamy[i]->Width = kVelikostiIkon[static_cast<size_t>(i)];
        seznamy[i]->Height = kVelikostiIkon[static_cast<size_t>(i)];
        seznamy[i]->AllocBy = kPocetIndexu;
    }
    auto* l16 = dynamic_cast<TImageListHe*>(&AImageList16);
    auto* l24 = dynamic_cast<TImageListHe*>(&AImageList24);
    auto* l32 = dynamic_cast<TImageListHe*>(&AImageList32);
    // Rollback and locking need all three lists to be TImageListHe; one plain list sends them all
    // down the simple path.
    const bool he = l16 && l24 && l32;
    if (he) {
        l16->BeginUpdate();
        l24->BeginUpdate();
        l32->BeginUpdate();
    }
    for (const TIkonaHeliosu& ikona : kIkonyHeliosu) {
        int index = -1;
        try {
            TIcon icon;
            if (he) {
                icon.LoadFromStream(IcoZeZdroje(AResModule, ikona.Zdroj));
                index = l16->AddIcon_He(icon);
                if (index >= 0) index = l32->AddIcon_He(icon, {l16});
                // Each step names the lists already filled, so a failure here takes the icon out
                // of the other two. The one index kept is valid for all lists only if they held
                // equally many images at the start.
                if (index >= 0) index = l24->AddIcon_He(icon, {l16, l32});
            } else {
                // The platform's single-image loading: the icon at its default size.
                icon.LoadFromStream(IcoZeZdroje(AIconModule, ikona.Zdroj));
                for (TImageList* s : seznamy) index = s->Add(ScaleImage(icon.Image(), s->Width(), s->Height()));
            }
        } catch (const std::exception&) {
            // One unreadable icon does not stop the rest; the loop goes on with -1 for it.
            index = -1;
        }
        AIdx.*ikona.Pole = index;
    }
    DruhaJmena(AIdx);
    if (he) {
        // Each list now signals at most one change for the whole load.
        l16->EndUpdate();
        l24->EndUpdate();
        l32->EndUpdate();
    }
}

}  // namespace plg::ui

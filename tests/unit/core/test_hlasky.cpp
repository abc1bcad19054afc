/*
 * Checks the message table GplgHlasky against texts and rules kept here. Czech is the reference:
 * its texts are compared word for word, while the Slovak ones must be present and carry the same
 * markup, with a few also fixed literally. The remaining columns are expected to be empty except
 * where a row is listed. A new or changed message therefore usually needs a change here as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "base/plgGuid.h"
#include "core/plgHlasky.h"

namespace {

using namespace plg;

// Ties an expected text to its row. Because the number is written out, a mistake in one entry
// affects that row only and does not shift the others.
struct CzechText {
    int index;
    const char* text;
};

// The Czech texts as the product documents them; kept here apart from the table.
const CzechText kCzech[] = {
    {1, "OK"},
    {2, "Storno"},
    {3, "Uložit změny ?"},
    {4, "Prázdná nebo chybně zadaná položka"},
    {5, "Opravdu si přejete smazat aktuální záznam ?"},
    {6, "Opravdu si přejete smazat\001 všechny \001označené záznamy"},
    {7, "(není)"},
    {8, "Plugin vyžaduje minimální verzi Heliosu \001%s\001 !"},
    {9, "Akce nemůže být spuštěna nad aktuálním přehledem (chyba č. %d)!"},
    {10, "Editace"},
    {11, "Nový"},
    {12, "Oprava"},
    {13, "Zrušit"},
    {14, "pouze ke čtení"},
    {15, "Zavřít"},
    {16, "Index se v databázi změnil"},
    {17, "Index v databázi chybí"},
    {18, "Kontrola pluginu %s (%s)"},
    {19, "Spustit"},
    {20, "Změnové skripty"},
    {21, "Kontrola tabulek"},
    {22, "Kontrola jednotlivých atributů"},
    {23, "Kontrola unikátních klíčů"},
    {24, "Kontrola integritních omezení"},
    {25, "Kontrola cizích klíčů"},
    {26, "Kontrola uložených procedur"},
    {27, "Kontrola triggerů"},
    {28, "Kontrola indexů"},
    {29, "Kontrola def.přehledů a externích akcí"},
    {30, "Import formulářů, filtrů a opisů"},
    {31, "Změnový skript už byl proveden někým jiným - informace by měla být v žurnálu !"},
    {32, "Update z verze %s na verzi %s."},
    {33, "změnových skriptů: %d"},
    {34, "Hotovo"},
    {35, "Aplikace %s bude ukončena."},
    {36, "Byla detekována změna struktury."},
    {37, "Uvedené tabulky v databázi chybí."},
    {38, "Vytvoření a změna základních přehledů, akcí a vazeb."},
    {39, "Změna struktury databáze"},
    {40, "Opravdu si přejete provést výše uvedené změny ?"},
    {41, "Před provedením změn doporučujeme provést zálohu databáze."},
    {42, "&Zálohování..."},
    {43, "Provést"},
    {44, "&Ukaž SQL skript..."},
    {45, "Definované formuláře"},
    {46, "Definované filtry"},
    {47, "Definované opisy"},
    {48, "Byly nalezeny nové soubory pro import.\r\rPokud neprovedete import v tuto chvíli, máte možnost ho provést později ručně - soubory jsou umístěny v podadresáři SYSTEM v cestě, kde se nachází plugin %s."},
    {49, "O pluginu..."},
    {50, "Kopírovat"},
    {51, "Název"},
    {52, "Hodnota"},
    {53, "Verze"},
    {54, "Výrobce"},
    {55, "Min. verze %s"},
    {56, "JÁDRO"},
    {57, "Verze v DB"},
    {58, "Verze pluginu"},
    {59, "Verze pluginu je nižší než verze v databázi!"},
    {60, "Neznámá akce!"},
    {61, "Je třeba spustit instalaci pluginu!"},
    {62, "Verze pluginu je vyšší než verze v databázi!"},
    {63, "Při minulé instalaci nebyly korektně provedeny všechny změny!"},
    {64, "Vymazat"},
    {65, "Zakázka \001%s\001 je \001uzavřena\001!"},
    {66, "Nalezeno více stejných hodnot položky"},
    {67, "Organizace je zakázána!"},
    {68, "Organizace je blokovaná!"},
    {69, ", dluh  %s Kč  ke dni  %s"},
    {70, "Datum posledního autoimportu formulářů"},
    {71, "Datum posledního autoimportu filtrů"},
    {72, "Datum posledního autoimportu opisů"},
    {73, "Systémové číslo"},
    {74, "Sys.č."},
    {75, "Autor"},
    {76, "Datum pořízení"},
    {77, "Změnil"},
    {78, "Datum změny"},
    {79, "Blokování editoru"},
    {80, "Nový..."},
    {81, "Oprava..."},
    {82, "Zrušit"},
    {83, "Obnovit"},
    {84, "Ano"},
    {85, "Ne"},
    {86, "Nebyl nalezen def.přehled \001%s\001 (%s)!"},
    {87, "Nebyl nalezen def.přehled číslo \001%s\001!"},
    {88, "Definované přehledy a jejich akce"},
    {89, "Externí akce"},
    {90, "Akce pro přehled č.%d"},
    {91, "Definované vazby"},
    {92, "Externí atributy"},
    {93, "Ext.atribut %s.%s"},
    {94, "Uživatelské soudečky"},
    {95, "Pořadí soudečků"},
    {96, "Instalace"},
    {97, "Základní informace"},
    {98, "Technický popis"},
    {99, "Min. verze SQL Serveru"},
    {100, "<neinstalováno>"},
    {101, "Instalovaná verze"},
    {102, "Umístění"},
    {103, "Přerušit"},
    {104, "Opravdu chcete akci přerušit?"},
    {105, "Plugin vyžaduje MS SQL Server verze minimálně \001%s\001!"},
    {106, "Návazný číselník s filtrací"},
    {107, "Návazný číselník"},
    {108, "Odesílám poštu"},
    {109, "Nebyl nalezen program HeMail.EXE pro posílání pošty!"},
    {110, "Nepodařilo se vytvořit konfigurační soubor!"},
    {111, "Kontrola externích atributů"},
    {112, "Středisko \001%s\001 je \001zakázáno\001!"},
    {113, ""},
    {114, "Identifikátor"},
    {115, "<nepoužito>"},
    {116, "Logo"},
    {117, "Externí hlášky"},
    {118, "Doplnění externích hlášek"},
    {119, "Identifikace výrobce"},
    {120, "Historie verzí"},
    {121, "Záznam je blokován jiným uživatelem - nelze smazat!"},
    {122, "Definovaný přehled %s nebyl nalezen!"},
    {123, "Čísla přehledů byla vyčerpána!"},
    {124, "Předchozí rok"},
    {125, "Předchozí měsíc"},
    {126, "Následující měsíc"},
    {127, "Následující rok"},
    {128, "Zvolte datum"},
    {129, "Dnes"},
    {130, "Kalendář"},
    {131, "Aktuální čas"},
    {132, "Kalkulačka"},
    {133, "Kontrola uživatelských funkcí"},
    {134, "Převod do UNICODE"},
    {135, "Doplnění přehledů pro uživ. atributy"},
    {136, "Skupina nástrojů přizpůsobení"},
    {137, "Doplnění skupiny"},
    {138, "Vlastní instalace"},
    {139, "hotovo"},
    {140, "Omezení tohoto názvu v databázi přebývá"},
    {141, "Počítaný atribut tohoto názvu v tabulce chybí"},
    {142, "Atribut tohoto názvu v tabulce chybí"},
    {143, "Změna počítaného atributu %s -> %s (smazání)"},
    {144, "Změna počítaného atributu %s -> %s (přidání)"},
    {145, "Změna počítaného atributu %s -> %s (kód v DB)"},
    {146, "Atribut tohoto názvu v tabulce přebývá"},
    {147, "Omezení je v databází vypnuto"},
    {148, "Omezení tohoto názvu v databázi chybí"},
    {149, "Omezení tohoto názvu se v databázi změnilo"},
    {150, "Omezení tohoto názvu se v databázi změnilo (kód v DB)"},
    {151, "Omezení je v databází vypnuto"},
    {152, "Uložená procedura tohoto názvu v databázi chybí"},
    {153, "Nastavení práv k nové uložené proceduře"},
    {154, "Uložená procedura se změnila"},
    {155, "Uživatelská funkce tohoto názvu v databázi chybí"},
    {156, "Nastavení práv k nové uživatelské funkci"},
    {157, "Uživatelská funkce se změnila"},
    {158, "Trigger v databázi chybí"},
    {159, "Trigger v databázi přebývá"},
    {160, "Trigger je v databázi vypnut"},
    {161, "Trigger v databázi se změnil"},
    {162, "Index je v databázi přejmenován"},
    {163, "Heslo"},
    {164, "Zobrazit heslo"},
    {165, "Adresář pro uložení jazykových DLL"},
    {166, "Výsledek"},
    {167, "Plugin neobsahuje žádné hlášky!"},
    {168, "Není zadáno heslo!"},
    {169, "Není zadán adresář pro uložení jazykových DLL!"},
    {170, "Adresář pro uložení jazykových DLL neexistuje!"},
    {171, "Podpora tiché instalace pluginů"},
    {172, "Tento plugin nepodporuje automatickou odinstalaci."},
};

TEST(Hlasky, EveryCzechTextIsTheDocumentedOne) {
    // Guards the list itself: the loop visits only what is listed, so a dropped entry would
    // otherwise go unnoticed. The entries cover rows 1 to 172, and row 0 is checked in the next
    // test. A new message needs both an entry and a higher count here.
    ASSERT_EQ(std::size(kCzech), 172u);
    // Compares characters, not pointers, including control characters: row 65 must contain all
    // four \001 toggles. The row number is added to the failure output because the text alone does
    // not tell which entry differs.
    for (const auto& c : kCzech) EXPECT_STREQ(GplgHlasky[c.index].H, c.text) << "row " << c.index;
}

// A message number is 5000000 plus the row, so row 3 is 5000003. Language DLLs are asked by that
// number, so a row inserted in the middle would renumber all later ones and make existing DLLs
// answer with the wrong texts. New rows belong at the end.
TEST(Hlasky, RowsAreNumberedFromTheirIndex) {
    for (int i = 0; i < kPocetHlasek; ++i) {
        EXPECT_EQ(GplgHlasky[i].SelfIdent, i);
        EXPECT_EQ(GplgHlasky[i].W, 5000000u + i);
    }
    // Row 0 holds empty strings, not null pointers; EXPECT_STREQ would fail on a null. This lets
    // code read any column of the row as ordinary text.
    const TplgHlaska& prazdny = GplgHlasky[0];
    for (const char* column : {prazdny.H, prazdny.SK, prazdny.GUID, prazdny.I, prazdny.E, prazdny.D})
        EXPECT_STREQ(column, "");
}

// What a translation must keep: placeholders, bold toggles, line breaks and accelerators.
struct Markup {
    // Kept in order of appearance, so a translation that swaps a %s and a %d compares unequal
    // although it contains both.
    std::vector<std::string> specifiers;
    // Only the number of toggles counts, not their position, since the emphasised word may stand
    // elsewhere in a translation. Row 6 has 2.
    long bold = 0;
    // Counts carriage returns, the line break used in these texts; row 48 has 2 in a row.
    long breaks = 0;
    // Counts the & that marks a caption's shortcut letter. The letter itself may differ between
    // languages.
    long accelerators = 0;
    // Compares all four members, so one EXPECT_EQ covers the whole markup.
    bool operator==(const Markup&) const = default;
};

// Reduces a text to the parts that must survive translation. Row 69, with its two %s, gives two
// specifiers and zeros elsewhere; row 42, "&Zálohování...", gives no specifier and one
// accelerator.
Markup MarkupOf(const std::string& text) {
    Markup m;
    // Follows the Delphi Format syntax: an optional argument index with a colon, a minus for left
    // alignment, width, precision and a type letter, so %0:-8.2f is one match. Only lower-case
    // letters are recognised. The expression is static because building it is slow and the
    // function runs twice per row.
    static const std::regex specifier("%(\\d+:)?-?\\d*(\\.\\d+)?[dusxefgnmp%]");
    // A default-constructed iterator marks the end. Matches do not overlap, so %% is taken as one
    // specifier and its second % cannot start another.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), specifier); it != std::sregex_iterator(); ++it)
        m.specifiers.push_back(it->str());
    // Counting bytes works in UTF-8 text too: these three are ASCII characters, and no byte of an
    // accented letter can equal them.
    m.bold = std::count(text.begin(), text.end(), '\001');
    m.breaks = std::count(text.begin(), text.end(), '\r');
    m.accelerators = std::count(text.begin(), text.end(), '&');
    return m;
}

TEST(Hlasky, SlovakTextOfEveryRowKeepsItsMarkup) {
    // Starts at 1 because row 0 is empty and would fail the check for a missing translation.
    for (int i = 1; i < kPocetHlasek; ++i) {
        const TplgHlaska& h = GplgHlasky[i];
        if (i == 113) {
            // Not used by the plug-in: no text in any language.
            EXPECT_STREQ(h.H, "");
            EXPECT_STREQ(h.SK, "");
            continue;
        }
        EXPECT_STRNE(h.SK, "") << "row " << i;
        // The language is chosen at run time, while the code that fills in the arguments stays the
        // same. A lost or reordered specifier would therefore go wrong only for Slovak users.
        EXPECT_EQ(MarkupOf(h.SK), MarkupOf(h.H)) << "row " << i << ": " << h.SK;
    }
}

TEST(Hlasky, DocumentedSlovakTexts) {
    // Fixes the wording of these rows. The markup comparison alone would accept any non-empty text
    // with the same placeholders.
    const std::vector<std::pair<int, const char*>> documented = {
        {3, "Uložiť zmeny ?"},
        {5, "Naozaj si prajete zmazať aktuálny záznam ?"},
        {6, "Naozaj si prajete zmazať\001 všetky \001označené záznamy"},
        {7, "(nie je)"},
        {13, "Zrušiť"},
        {76, "Dátum zaevidovania"},
    };
    for (const auto& [i, text] : documented) EXPECT_STREQ(GplgHlasky[i].SK, text) << "row " << i;
}

TEST(Hlasky, OtherColumnsWhereGiven) {
    struct Row {
        int index;
        const char* GUID;
        const char* I;
        const char* E;
        const char* D;
    };
    // Lists only the rows that have something in one of these four columns. The loop below visits
    // the whole table, so filling in a column without adding the row here fails the test.
    const std::vector<Row> given = {
        {1, "", "text na klávese OK", "OK", "OK"},
        {2, "", "text na klávese Storno", "Cancel", ""},
        {5, "", "Dotaz na DELETE v přehledu", "", ""},
        {6, "", "Dotaz na DELETE v přehledu", "", ""},
        {7, "", "text značící nepřítomnost hodnoty", "(none)", ""},
        {11, "{B24F7317-2850-4E23-84C2-23759E2104BD}", "", "", ""},
        {12, "{E72DC09D-A06D-4712-B44E-40F8D4023DD9}", "", "", ""},
        {13, "{69B3748A-4A0D-4FAF-95DA-C5A86EAAF64C}", "", "", ""},
        {75, "", "", "Author", "Autor"},
        {76, "", "", "Creation date", ""},
    };
    for (int i = 0; i < kPocetHlasek; ++i) {
        // Starts with four empty texts and is replaced when the row is listed. Row 11 thus expects
        // its GUID and nothing in the other columns, and row 10 expects nothing at all. If a row
        // were listed twice, the later entry would win.
        Row expected{i, "", "", "", ""};
        for (const Row& r : given)
            if (r.index == i) expected = r;
        const TplgHlaska& h = GplgHlasky[i];
        EXPECT_STREQ(h.GUID, expected.GUID) << "row " << i;
        EXPECT_STREQ(h.I, expected.I) << "row " << i;
        EXPECT_STREQ(h.E, expected.E) << "row " << i;
        EXPECT_STREQ(h.D, expected.D) << "row " << i;
    }
}

}  // namespace

/*
 * Holds records in memory with typed fields and keeps edits in a separate buffer until they are
 * posted. Fields store no values: reads and writes go to the query, which answers from the buffer
 * in edit or insert state and from the current record in browse state. Entered text passes the
 * field's hook or the conversion by kind, then the check on assignment, before it reaches the
 * buffer. Loading a record runs the same cycle as a user would: insert, fill, post, edit.
 * VycistiStav has to run before a used buffer is loaded again.
 */
#include "browse/plgQuery.h"

#include <cmath>
#include <cstdio>

#include "base/plgError.h"
#include "base/plgFormat.h"
#include "base/plgText.h"
#include "core/plgMain.h"
#include "platform/plgClock.h"
#include "platform/plgService.h"
#include "ui/plgUiNumbers.h"

namespace plg {

namespace {

const char* const kNeniVEditaci = "Dataset not in edit or insert mode";
const char* const kJenKCteni = "Cannot modify a read-only dataset";
const char* const kZavreny = "Cannot perform this operation on a closed dataset";
const char* const kPrazdny = "Cannot perform this operation on an empty dataset";

bool JeCelociselny(TplgDruhPole d) {
    return d == TplgDruhPole::dpInteger || d == TplgDruhPole::dpLargeInt || d == TplgDruhPole::dpSmallInt ||
           d == TplgDruhPole::dpByte;
}

// Number text with the given significant digits, in the user's format.
std::string CisloObecne(double x, int precision, const FormatSettings& settings) {
    // At 15 digits or more the full conversion does the work. Fewer digits go through %g, which
    // can turn exponential: 1234567 at 6 digits gives 1.23457e+06, and such text falls back to the
    // full conversion, while 1234.5 only swaps its point for the user's separator.
    if (precision >= 15) return ui::FloatToStr(x, settings);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*g", precision, x);
    std::string text = buf;
    if (text.find_first_of("eE") != std::string::npos) return ui::FloatToStr(x, settings);
    return StringReplaceAll(text, ".", settings.DecimalSeparator);
}

std::string TextDatumCas(TDateTime value, bool jenCas) {
    if (jenCas) return FormatDateTime("hh:nn:ss", value);
    const std::string datum = FormatDateTime(ui::UserDateFormat(), value);
    if (value - std::floor(value) == 0) return datum;
    return datum + " " + FormatDateTime("hh:nn:ss", value);
}

// "hh:nn" or "hh:nn:ss".
bool CtiCas(std::string_view text, TDateTime& cas) {
    const std::vector<std::string> casti = Split(Trim(text), ":");
    // Seconds are optional and stay 0 when left out. The output is written only after the range
    // checks, so 24:00 or 7:60 fails and leaves cas alone.
    if (casti.size() < 2 || casti.size() > 3) return false;
    int32_t h = 0, n = 0, s = 0;
    if (!TryStrToInt(casti[0], h) || !TryStrToInt(casti[1], n)) return false;
    if (casti.size() == 3 && !TryStrToInt(casti[2], s)) return false;
    if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59) return false;
    cas = EncodeTime(h, n, s, 0);
    return true;
}

bool CtiDatumCas(std::string_view text, bool jenCas, TDateTime& hodnota) {
    const std::string t = Trim(text);
    if (jenCas) return CtiCas(t, hodnota);
    const size_t mezera = t.find(' ');
    const std::string datum = t.substr(0, mezera);
    const int rok = DecodeDateTime(platform::Service<platform::Clock>().Now()).Year;
    const auto d = ui::TextToDate(datum, ui::UserDateFormat(), rok);
    if (!d) return false;
    TDateTime cas = 0;
    if (mezera != std::string::npos && !CtiCas(t.substr(mezera + 1), cas)) return false;
    hodnota = *d + cas;
    return true;
}

void Rozsah(const TplgField& f, int64_t v, int64_t min, int64_t max) {
    if (v < min || v > max)
        throw ConvertError(Format("%d is not a valid value for field '%s'. The allowed range is %d to %d",
                                  {static_cast<long long>(v), f.FieldName(), static_cast<long long>(min),
                                   static_cast<long long>(max)}));
}

}  // namespace

// ---------------------------------------------------------------- fields

TplgField::TplgField(TplgQuery& dataSet, std::string name, TplgDruhPole druh, int size)
    : FQuery(dataSet), FFieldName(std::move(name)), FDruh(druh), FSize(size) {
    if (druh == TplgDruhPole::dpBoolean) DisplayValues = "True;False";
    if (JeTextove() || druh == TplgDruhPole::dpBoolean || druh == TplgDruhPole::dpBlob ||
        druh == TplgDruhPole::dpDateTime || druh == TplgDruhPole::dpTime)
        Alignment = ui::taLeftJustify;
}

ui::TDataSet& TplgField::DataSet() const { return FQuery; }

bool TplgField::JeTextove() const {
    return FDruh == TplgDruhPole::dpString || FDruh == TplgDruhPole::dpMemo || FDruh == TplgDruhPole::dpWideString ||
           FDruh == TplgDruhPole::dpWideMemo;
}

ui::TFieldType TplgField::DataType() const {
    using ui::TFieldType;
    switch (FDruh) {
        case TplgDruhPole::dpInteger: return TFieldType::ftInteger;
        case TplgDruhPole::dpLargeInt: return TFieldType::ftLargeint;
        case TplgDruhPole::dpSmallInt: return TFieldType::ftSmallint;
        case TplgDruhPole::dpByte: return TFieldType::ftWord;
        case TplgDruhPole::dpBoolean: return TFieldType::ftBoolean;
        case TplgDruhPole::dpString: return TFieldType::ftString;
        case TplgDruhPole::dpMemo: return TFieldType::ftMemo;
        case TplgDruhPole::dpWideString: return TFieldType::ftWideString;
        case TplgDruhPole::dpWideMemo: return TFieldType::ftWideMemo;
        case TplgDruhPole::dpBlob: return TFieldType::ftBlob;
        case TplgDruhPole::dpDateTime: return TFieldType::ftDateTime;
        case TplgDruhPole::dpTime: return TFieldType::ftTime;
        case TplgDruhPole::dpFloat: return TFieldType::ftFloat;
    }
    return TFieldType::ftUnknown;
}

Variant TplgField::Value() const { return FQuery.Hodnota(*this); }

void TplgField::SetValue(const Variant& value) { FQuery.NastavHodnotu(*this, value); }

Variant TplgField::Prevod(const Variant& value) const {
    if (value.IsNullOrEmpty()) return Variant::Null();
    switch (FDruh) {
        case TplgDruhPole::dpInteger:
        case TplgDruhPole::dpLargeInt:
        case TplgDruhPole::dpSmallInt:
        case TplgDruhPole::dpByte: {
            int64_t v = 0;
            if (value.Type() == VarType::Text) {
                if (!TryStrToInt64(Trim(value.AsString()), v))
                    throw ConvertError(Format("'%s' is not a valid integer value", {value.AsString()}));
            } else {
                v = value.AsInt64();
            }
            // 64-bit fields need no check, as v already has that range. For the others the kind
            // sets the limits: 300 in a dpByte field throws, 255 is stored.
            if (FDruh == TplgDruhPole::dpInteger) Rozsah(*this, v, INT32_MIN, INT32_MAX);
            if (FDruh == TplgDruhPole::dpSmallInt) Rozsah(*this, v, INT16_MIN, INT16_MAX);
            if (FDruh == TplgDruhPole::dpByte) Rozsah(*this, v, 0, 255);
            return Variant(static_cast<long long>(v));
        }
        case TplgDruhPole::dpBoolean: return Variant(value.AsBoolean());
        case TplgDruhPole::dpFloat: return Variant(value.AsFloat());
        case TplgDruhPole::dpString:
        case TplgDruhPole::dpWideString: {
            std::string text = value.AsString();
            // Text over the size is cut without an error: abcdef in a field of size 4 is stored as
            // abcd. Size 0 means no limit.
            if (FSize > 0 && CharLength(text) > static_cast<size_t>(FSize))
                text = CharLeft(text, static_cast<size_t>(FSize));
            return Variant(std::move(text));
        }
        case TplgDruhPole::dpMemo:
        case TplgDruhPole::dpWideMemo:
        case TplgDruhPole::dpBlob: return Variant(value.AsString());
        case TplgDruhPole::dpDateTime:
        case TplgDruhPole::dpTime: return Variant::FromDateTime(value.AsDateTime());
    }
    return value;
}

std::string TplgField::AsString() const {
    const Variant v = Value();
    if (v.IsNullOrEmpty()) return "";
    switch (FDruh) {
        case TplgDruhPole::dpBoolean: {
            const std::vector<std::string> texty = Split(DisplayValues, ";");
            const size_t i = v.AsBoolean() ? 0 : 1;
            return i < texty.size() ? texty[i] : "";
        }
        case TplgDruhPole::dpFloat: return ui::FloatToStr(v.AsFloat(), ui::UserFormatSettings());
        case TplgDruhPole::dpDateTime: return TextDatumCas(v.AsDateTime(), false);
        case TplgDruhPole::dpTime: return TextDatumCas(v.AsDateTime(), true);
        default: return v.AsString();
    }
}

std::string TplgField::VychoziText(bool displayText) const {
    const Variant v = Value();
    if (v.IsNullOrEmpty()) return "";
    const FormatSettings settings = ui::UserFormatSettings();
    if (FDruh == TplgDruhPole::dpFloat) {
        // The column's format applies to the shown text alone; the editable text is a plain number
        // with the user's separator, which SetAsString parses with the same settings.
        if (displayText && !DisplayFormat.empty()) return ui::FormatFloat(DisplayFormat, v.AsFloat(), settings);
        return CisloObecne(v.AsFloat(), Precision, settings);
    }
    if (JeCelociselny(FDruh) && displayText && !DisplayFormat.empty())
        return ui::FormatFloat(DisplayFormat, v.AsFloat(), settings);
    if (FDruh == TplgDruhPole::dpBlob) return "(BLOB)";
    return AsString();
}

std::string TplgField::DisplayText() const {
    std::string text = VychoziText(true);
    if (OnGetText) OnGetText(const_cast<TplgField&>(*this), text, true);
    return text;
}

std::string TplgField::Text() const {
    std::string text = VychoziText(false);
    if (OnGetText) OnGetText(const_cast<TplgField&>(*this), text, false);
    return text;
}

void TplgField::SetText(const std::string& text) {
    // A hook takes over the whole conversion: it has to assign the value itself, since nothing is
    // stored after it returns.
    if (OnSetText) {
        OnSetText(*this, text);
        return;
    }
    SetAsString(text);
}

void TplgField::SetAsString(const std::string& text) {
    if (JeTextove() || FDruh == TplgDruhPole::dpBlob) {
        SetValue(Variant(text));
        return;
    }
    if (Trim(text).empty()) {
        Clear();
        return;
    }
    switch (FDruh) {
        case TplgDruhPole::dpFloat: {
            const auto x = ui::TextToFloat(text, ui::UserFormatSettings());
            if (!x) throw ConvertError(Format("'%s' is not a valid floating point value", {text}));
            SetValue(Variant(*x));
            return;
        }
        case TplgDruhPole::dpBoolean: {
            const std::vector<std::string> texty = Split(DisplayValues, ";");
            const size_t delka = CharLength(text);
            // The input is compared with a start of equal length in each display text, so with
            // True;False the input F gives false. The false text is tried first and wins when both
            // begin alike.
            for (size_t i : {size_t{1}, size_t{0}}) {
                if (i < texty.size() && !texty[i].empty() && SameText(text, CharLeft(texty[i], delka))) {
                    SetValue(Variant(i == 0));
                    return;
                }
            }
            throw ConvertError(Format("'%s' is not a valid boolean value for field '%s'", {text, FFieldName}));
        }
        case TplgDruhPole::dpDateTime:
        case TplgDruhPole::dpTime: {
            TDateTime hodnota = 0;
            if (!CtiDatumCas(text, FDruh == TplgDruhPole::dpTime, hodnota))
                throw ConvertError(Format("'%s' is not a valid date and time", {text}));
            SetValue(Variant::FromDateTime(hodnota));
            return;
        }
        default: SetValue(Variant(text)); return;  // integers: converted and range-checked on assignment
    }
}

// ---------------------------------------------------------------- data set

TplgQuery::~TplgQuery() {
    // Nothing of the module may run on a buffer that is going away.
    BeforePost = nullptr;
    AfterCancel = nullptr;
}

TplgField& TplgQuery::AddField(const std::string& name, TplgDruhPole druh, int size) {
    auto field = std::make_unique<TplgField>(*this, name, druh, size);
    // FIndex is the field's position in FBuffer and in each stored record, so fields must not be
    // reordered or removed later.
    field->FIndex = FFields.size();
    FFields.push_back(std::move(field));
    // Existing records get a null for the new field; otherwise its index would run past their end.
    // The returned reference stays valid when FFields grows, as the field itself lives on the
    // heap.
    for (auto& record : FRecords) record.emplace_back(Variant::Null());
    FBuffer.emplace_back(Variant::Null());
    return *FFields.back();
}

TplgField* TplgQuery::NajdiPole(std::string_view name) const {
    for (const auto& f : FFields)
        if (SameText(f->FieldName(), name)) return f.get();
    return nullptr;
}

ui::TField* TplgQuery::FindField(std::string_view name) { return NajdiPole(name); }

TplgField& TplgQuery::PoleDleJmena(std::string_view name) const {
    if (TplgField* f = NajdiPole(name)) return *f;
    throw Error(Format("Field '%s' not found", {name}));
}

const Variant& TplgQuery::Hodnota(const TplgField& field) const {
    static const Variant kNull = Variant::Null();
    switch (FState) {
        case ui::TDataSetState::dsInactive: return kNull;
        case ui::TDataSetState::dsEdit:
        case ui::TDataSetState::dsInsert: return FBuffer[field.FIndex];
        case ui::TDataSetState::dsBrowse:
            return FRecords.empty() ? kNull : FRecords[FCurrent][field.FIndex];
    }
    return kNull;
}

void TplgQuery::NastavHodnotu(TplgField& field, const Variant& value) {
    // Prevod may throw before the buffer or the modified flag changes, so a refused value leaves
    // the old one. OnChange runs with the new value in place, even if it equals the old one, and
    // the controls hear of it last.
    NeniVEditaci();
    if (field.FReadOnly) throw Error(Format("Field '%s' cannot be modified", {field.FieldName()}));
    FBuffer[field.FIndex] = field.Prevod(value);
    FModified = true;
    if (field.OnChange) field.OnChange(field);
    NotifyDataChanged(&field);
}

void TplgQuery::NeniVEditaci() const {
    if (!Editing()) throw Error(kNeniVEditaci);
}

void TplgQuery::NastavStav(ui::TDataSetState state) {
    // The state is set before listeners are told, because they read values through Hodnota, which
    // picks its source by state. The null field stands for a change of the whole record.
    FState = state;
    NotifyStateChanged();
    NotifyDataChanged(nullptr);
}

void TplgQuery::Open() {
    if (Active()) return;
    FCurrent = 0;
    NastavStav(ui::TDataSetState::dsBrowse);
}

void TplgQuery::Close() {
    if (!Active()) return;
    FRecords.clear();
    FCurrent = 0;
    FModified = false;
    NastavStav(ui::TDataSetState::dsInactive);
}

void TplgQuery::CheckBrowseMode() {
    if (!Editing()) return;
    // Controls deliver their input first, since that may set FModified; deciding earlier would
    // cancel text the user had typed.
    UpdateRecord();
    if (FModified) Post();
    else Cancel();
}

void TplgQuery::Insert() {
    if (!Active()) throw Error(kZavreny);
    if (ReadOnly) throw Error(kJenKCteni);
    // A pending record is finished before its buffer is overwritten. If that Post throws, the
    // insert does not begin and the record stays pending.
    CheckBrowseMode();
    FBuffer.assign(FFields.size(), Variant::Null());
    FModified = false;
    NastavStav(ui::TDataSetState::dsInsert);
}

void TplgQuery::Edit() {
    if (Editing()) return;
    if (!Active()) throw Error(kZavreny);
    if (ReadOnly) throw Error(kJenKCteni);
    if (FRecords.empty()) {
        Insert();
        return;
    }
    // Edits work on a copy of the record, which is why Cancel needs no undo: it just goes back to
    // reading FRecords.
    FBuffer = FRecords[FCurrent];
    FModified = false;
    NastavStav(ui::TDataSetState::dsEdit);
}

void TplgQuery::Post() {
    UpdateRecord();
    NeniVEditaci();
    // The handler runs while the query is still editing: fields it sets go into the stored record,
    // and an exception from it leaves the record pending.
    if (BeforePost) {
        const auto handler = BeforePost;  // the handler may unhook itself
        handler(*this);
    }
    if (FState == ui::TDataSetState::dsInsert) {
        FRecords.push_back(FBuffer);
        FCurrent = FRecords.size() - 1;
    } else {
        FRecords[FCurrent] = FBuffer;
    }
    FModified = false;
    NastavStav(ui::TDataSetState::dsBrowse);
}

void TplgQuery::Cancel() {
    if (!Editing()) return;
    FModified = false;
    // Browse state is restored before AfterCancel, so the handler already reads the stored record
    // instead of the dropped buffer.
    NastavStav(ui::TDataSetState::dsBrowse);
    if (AfterCancel) {
        const auto handler = AfterCancel;
        handler(*this);
    }
}

void TplgQuery::Delete() {
    if (!Active()) throw Error(kZavreny);
    // A record being inserted is not in FRecords, so deleting it is a cancel, and AfterCancel
    // runs. Deleting during an edit drops the buffer without that handler.
    if (FState == ui::TDataSetState::dsInsert) {
        Cancel();
        return;
    }
    if (FRecords.empty()) throw Error(kPrazdny);
    FRecords.erase(FRecords.begin() + static_cast<std::ptrdiff_t>(FCurrent));
    // Keeps the position on a record: with three records and the last one deleted, FCurrent goes
    // from 2 to 1. After the only record goes it stays 0, ready for the next one.
    if (FCurrent >= FRecords.size() && FCurrent > 0) --FCurrent;
    FModified = false;
    NastavStav(ui::TDataSetState::dsBrowse);
}

void TplgQuery::First() {
    CheckBrowseMode();
    FCurrent = 0;
    NotifyDataChanged(nullptr);
}

void TplgQuery::OtevriPrazdny() {
    // Only records in memory are removed. If an insert is pending over existing records, the first
    // Delete merely cancels it and the loop goes on.
    Open();
    while (RecordCount() > 0) Delete();
    Insert();
}

// A ReadOnly left on would make the next Insert throw, and a BeforePost still set would run in the
// load's own Post and let OznacZmenu mark loaded fields. Tag keeps its value.
void TplgQuery::VycistiStav() {
    ReadOnly = false;
    BeforePost = nullptr;
    AfterCancel = nullptr;
    for (const auto& f : FFields) f->ZnackaZmeny.clear();
}

void TplgQuery::NactiZaznam(IHelios& helios, const std::string& tabulka, const std::string& id) {
    // The ID comes from the host's browse: only a whole number goes into the statement.
    const std::string cislo = plgIDJakoCislo(std::string_view(id));
    // Runs after the ID check, so a refused ID leaves the current content alone.
    OtevriPrazdny();
    std::vector<TplgField*> pole;
    std::vector<std::string> sloupce;
    for (const auto& f : FFields) {
        if (!f->Atribut) continue;
        pole.push_back(f.get());
        sloupce.push_back(f->FieldName());
    }
    const HeQueryPtr q = helios.OpenSQL(Format("SELECT %s FROM %s WHERE %s=%s", {Join(sloupce, ","), tabulka, "ID", cislo}));
    // Without a row the query stays in insert state with null fields; a successful load ends in
    // edit state.
    if (!q || q->Eof()) return;
    for (size_t i = 0; i < pole.size(); ++i) pole[i]->SetValue(q->GetFieldValue(static_cast<int>(i)));
    // Posting makes the loaded values the stored record, so a later Cancel returns to them. It
    // also resets the modified flag, and Edit then starts from an unmodified copy.
    Post();
    First();
    Edit();
}

// ---------------------------------------------------------------- building

bool plgDruhPole(TplgTypAtributu typ, int16_t delka, TplgDruhPole& druh, int& size) {
    // Size is filled only for texts with a limit: taVarChar with length 30 gives dpString of size
    // 30, with -1 dpMemo of size 0. When the result is false, druh is left as it was.
    size = 0;
    switch (typ) {
        case taInt:
        case taIdentity: druh = TplgDruhPole::dpInteger; return true;
        case taInt64:
        case taIdentity64: druh = TplgDruhPole::dpLargeInt; return true;
        case taSmallInt: druh = TplgDruhPole::dpSmallInt; return true;
        case taByte: druh = TplgDruhPole::dpByte; return true;
        case taBoolean: druh = TplgDruhPole::dpBoolean; return true;
        case taVarChar:
        case taChar:
            druh = delka == -1 ? TplgDruhPole::dpMemo : TplgDruhPole::dpString;
            size = delka == -1 ? 0 : delka;
            return true;
        case taText: druh = TplgDruhPole::dpMemo; return true;
        case taNVarChar:
        case taNChar:
            druh = delka == -1 ? TplgDruhPole::dpWideMemo : TplgDruhPole::dpWideString;
            size = delka == -1 ? 0 : delka;
            return true;
        case taNText: druh = TplgDruhPole::dpWideMemo; return true;
        case taImage: druh = TplgDruhPole::dpBlob; return true;
        case taDateTime: druh = TplgDruhPole::dpDateTime; return true;
        case taTime: druh = TplgDruhPole::dpTime; return true;
        case taNumeric_4_2:
        case taNumeric_5_2:
        case taNumeric_7_2:
        case taNumeric_9_2:
        case taNumeric_15_0:
        case taNumeric_19_2:
        case taNumeric_19_6:
        case taNumeric_20_6:
        case taNumeric_28_0:
        case taFloat: druh = TplgDruhPole::dpFloat; return true;
        default: return false;  // taBlbe, taBinary, taVarBinary
    }
}

namespace {

// Only user changes are marked: the SQL writer is hooked in after loading and locking.
void OznacZmenu(TplgField& f) {
    // NastavHodnotu calls this after each assignment, so the presence of a BeforePost handler is
    // the switch: values set before it is hooked in leave the mark as it was.
    if (f.Query().BeforePost) f.ZnackaZmeny = "1";
}

void PrevodNaText(const TplgAtributTabulky* a, TplgField& f, std::string& text) {
    // AsString is used because Text and DisplayText would call this hook again without end.
    text = plgTextHodnoty(f.IsNull(), f.AsString(), a->Konverze);
}

void PrevodZTextu(const TplgAtributTabulky* a, TplgField& f, const std::string& text) {
    for (const std::string& radek : plgProhodJmenoHodnotu(a->Konverze)) {
        const size_t rovnitko = radek.find('=');
        // The part before the first equals sign is compared with the text. A line Open=1 turns the
        // input Open into 1, and a right side of NULL clears the field. Lines without the sign are
        // skipped.
        if (rovnitko == std::string::npos || !SameText(radek.substr(0, rovnitko), text)) continue;
        const std::string hodnota = radek.substr(rovnitko + 1);
        if (SameText(hodnota, "NULL")) f.Clear();
        else f.SetAsString(hodnota);
        return;
    }
    // Text found in no line is taken as the raw value. SetText would come back to this hook, hence
    // SetAsString.
    f.SetAsString(text);
}

}  // namespace

std::unique_ptr<TplgQuery> plgVytvorPametovyDataSet(const TplgTabulkaDef& tabulka) {
    auto q = std::make_unique<TplgQuery>();
    for (const TplgAtributTabulky& a : tabulka.Atributy) {
        if (!a.Pocitany.empty() || (a.DalsiVlastnosti & daNeniVDB)) continue;
        TplgDruhPole druh{};
        int size = 0;
        if (!plgDruhPole(a.Typ, a.Delka, druh, size)) continue;
        TplgField& f = q->AddField(a.JmenoSys, druh, size);
        f.Origin = tabulka.JmenoSys + "." + a.JmenoSys;
        // The definition is kept by address, here and in the two hooks below, so tabulka and its
        // Atributy must outlive the query and must not be reallocated.
        f.Atribut = &a;
        f.Required = false;
        f.OnChange = OznacZmenu;
        if (druh == TplgDruhPole::dpBoolean) f.DisplayValues = "A;N";
        if (druh == TplgDruhPole::dpFloat) {
            f.DisplayFormat = a.MaskaDisplay;
            if (a.Typ != taFloat) f.Precision = 6;
        }
        if (!a.Konverze.empty()) {
            const TplgAtributTabulky* atribut = &a;
            f.OnGetText = [atribut](TplgField& pole, std::string& text, bool) { PrevodNaText(atribut, pole, text); };
            f.OnSetText = [atribut](TplgField& pole, const std::string& text) { PrevodZTextu(atribut, pole, text); };
            f.Alignment = ui::taLeftJustify;
        }
    }
    return q;
}

// ---------------------------------------------------------------- IDs

std::string plgIDJakoCislo(std::string_view id) {
    const std::string t = Trim(id);
    size_t i = (!t.empty() && (t[0] == '-' || t[0] == '+')) ? 1 : 0;
    bool cislice = i < t.size();
    // After an optional sign only digits may follow and at least one is needed, so an empty text,
    // a lone minus or 12a fails here. TryStrToInt64 then catches numbers beyond 64 bits.
    for (size_t j = i; j < t.size(); ++j) cislice = cislice && t[j] >= '0' && t[j] <= '9';
    int64_t v = 0;
    if (!cislice || !TryStrToInt64(t, v)) throw Error(Format("Neplatné ID záznamu: '%s'!", {std::string(id)}));
    // The text is written anew from the number, so callers get one plain form: 42 with spaces
    // around it becomes 42.
    return IntToStr(v);
}

std::string plgIDJakoCislo(const Variant& id) {
    switch (id.Type()) {
        case VarType::Int: return IntToStr(id.AsInt64());
        case VarType::Float: {
            const double x = id.AsFloat();
            // Whole numbers pass: 12.0 gives 12, while 12.5 is refused. The bound lies just under
            // the 64-bit limit of about 9.22e18, since converting a double beyond that limit is
            // undefined.
            if (std::isfinite(x) && x == std::floor(x) && std::fabs(x) < 9.2e18)
                return IntToStr(static_cast<int64_t>(x));
            break;
        }
        case VarType::Text: return plgIDJakoCislo(std::string_view(id.AsString()));
        default: break;
    }
    throw Error(Format("Neplatné ID záznamu: '%s'!", {id.IsNullOrEmpty() ? std::string() : id.AsString()}));
}

}  // namespace plg

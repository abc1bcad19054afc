#pragma once

// The save batch of one assignment of work, used by the planning form and by
// the work assignment from the host's browse: it adds the quantity to the
// employee's plan row for the operation in the period, or inserts the row,
// after checking in the same transaction that the period, the employee, the
// operation and enough live pieces are still there.

#include <optional>
#include <string>

#include "core/ddPlugin_TLB.h"
#include "ui/plgUiRx.h"

namespace plg {

struct TPrirazeni {
    int IDObdobi = 0;
    int IDZam = 0;
    int IDPrikaz = 0;
    int Doklad = 0;
    std::string Alt;
    double Mnozstvi = 0;
};

// Which check of the batch refused; the numbers are what the batch answers.
enum class TVysledekUlozeni { Ulozeno = 0, ObdobiNeexistuje = 1, ZamestnanecNeexistuje = 2, OperaceNeexistuje = 3,
                              MaloKusu = 4 };

struct TOdpovedUlozeni {
    TVysledekUlozeni Vysledek = TVysledekUlozeni::Ulozeno;
    // The operation's live pieces as the batch found them; none when it is gone.
    std::optional<double> KusyZive;
};

// The batch; konec ends each of its lines ("\r" in the planning form, " \r"
// in the work assignment, as each has always written its batch).
std::string SkriptUlozeni(const TPrirazeni& p, const std::string& konec);
// Runs the batch and reads its answer.
TOdpovedUlozeni ZapisPrirazeni(IHelios& helios, const TPrirazeni& p, const std::string& konec);

inline constexpr const char* kObdobiNeexistuje = "Období plánu neexistuje, plán do něj nelze uložit.";
inline constexpr const char* kZamestnanecNeexistuje = "Zaměstnanec již neexistuje, práci mu nelze přiřadit.";

// The refusal of a quantity edit whose text is no number, naming its field;
// empty when the text is a number (or blank).
std::string NeplatneCislo(const ui::TRxCalcEdit& edit, const std::string& pole);

// Plan quantities are stored as numeric(19,6).
double NaPresnostMnozstvi(double x);

}  // namespace plg

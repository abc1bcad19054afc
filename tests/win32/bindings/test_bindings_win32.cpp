// The bound-field dialog under Wine: an employee, an operation and a cost
// centre bound to the host's code lists, shown as real windows over a host
// window and driven by keys posted to the native windows from a timer inside
// the modal loop. The host's rows are the headless tests' (tests/support/NapojHost.h);
// the checks read the native windows and what the host received.

// The model's headers come before the Windows ones (their names would be macros).
#include "platform/win32/ui/plgWin32Peers.h"

#include "bindings/NapojZvlastni.h"
#include "tools/FakeHelios.h"
#include "tests/support/NapojFormular.h"
#include "tests/support/NapojHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/plgAplikace.h"
#include "platform/win32/plgWin32Services.h"
#include "tests/win32/support/plgScreenshot.h"
#include "tests/win32/support/plgTestHost.h"
#include "tests/win32/support/plgWinInput.h"

namespace plg::wintest {
namespace {

using namespace plg::ui;
using plg::test::TNapojFormular;
using win32ui::Win32Backend;

HWND Hwnd(const TComponent& c) { return Win32Backend::WindowOf(c); }

// Each test drives the dialog through a Script and then reads two sides: the native windows, and
// the record kept by the fake host. The bindings are made in SetUp, so a test starts with a dialog
// that is bound but still empty.
class BindingsWin32Test : public ::testing::Test, protected FormsHost {
protected:
    void SetUp() override {
        Open();
        // What reaches the message loop goes to the host, as in a run.
        Aplikace().OnException = [this](std::exception_ptr e) {
            // The handler gets an exception_ptr, which gives its message only after a rethrow. An
            // exception not derived from std::exception would pass on out of this handler.
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                host->ShowError(ex.what());
            }
        };
        // The modifier state is cleared here and again in TearDown, so a test that stops while
        // Ctrl is held cannot change the keys of the next one.
        SetModifiers(false, false);
        test::NapojData(*host);
        // The arguments are copied before ReturnValue is set, so browses holds them as they
        // arrived. A pick on the Prijmeni column answers with key 105; a request on another column
        // returns false, as if nothing was chosen.
        host->OnSelectFromBrowse = [this](SelectFromBrowseArgs& a) {
            browses.push_back(a);
            if (a.Column != "Prijmeni") return false;
            a.ReturnValue = 105;
            return true;
        };
        form = Create<TNapojFormular>(nullptr);
        form->napojovatko = std::make_unique<TNapoj>(host, form.get());
        auto& n = *form->napojovatko;
        // The number 86 comes back as SelectFromBrowseArgs::Browse when the user picks from the
        // host, and the chosen key lands in zamestnanec.
        n.napoj_CisZamFr(form.get(), 86, "", "", form->cZamCislo, form->cZamPrij, form->cZamJmeno, zamestnanec);
        n.napoj_PrPostupFr(form.get(), 11051, {}, "", "", form->cDoklad, form->cOperace, form->cAlt, form->eNazev,
                           doklad, alt);
        n.napoj_StromAllIn1Fr(form.get(), 11006, "", "", form->cStredisko, stredisko);
        // The holders are still Null at this point. The query list expected by the first test
        // starts with the search for 12, so this first fill must not open a query.
        n.UpdateAndNaplnAll(true, false, false);
    }
    void TearDown() override {
        SetModifiers(false, false);
        // The bindings were given raw pointers to the form and its controls, so they go first,
        // then the form, and the host window last.
        form->napojovatko.reset();
        form.reset();
        Close();
    }

    // The scope below refers to this object, so it must be declared after it: members are
    // destroyed in reverse order.
    platform::Win32Services services;
    platform::ScopedWin32Services scopedServices{services};
    std::shared_ptr<test::FakeHelios> host = std::make_shared<test::FakeHelios>();
    std::vector<SelectFromBrowseArgs> browses;
    std::unique_ptr<TNapojFormular> form;
    // The four holders start as Null and receive the key a binding has found, not the text shown
    // in the window: 105 for the employee whose number field shows 12.
    TLocalField* zamestnanec = new TLocalField(Variant::Null(), true);
    TLocalField* doklad = new TLocalField(Variant::Null(), true);
    TLocalField* alt = new TLocalField(Variant::Null(), true);
    TLocalField* stredisko = new TLocalField(Variant::Null(), true);
};

TEST_F(BindingsWin32Test, EmployeeOperationAndCostCentreTypedIntoRealWindowsThenOk) {
    // Posted keys are handled by the modal loop after a step has returned. A key therefore goes
    // last in its step, and its effect is checked in the next one.
    Script user;
    user.Then([&] { form->cZamCislo->SetFocus(); })
        .Then([&] {
            EXPECT_EQ(GetFocus(), Hwnd(*form->cZamCislo));
            Keys("12");
        })
        .Then([&] {
            EXPECT_EQ(Text(Hwnd(*form->cZamCislo)), L"12");
            // Leaving the field is what starts the lookup: the step before still sees just the
            // typed 12, the step after sees the employee.
            Key(VK_TAB);
        })
        .Then([&] {
            // Found: surname and first name filled, the focus past them on the document.
            EXPECT_EQ(zamestnanec->GetAsInteger(), 105);
            EXPECT_EQ(Text(Hwnd(*form->cZamPrij)), L"Novák");
            EXPECT_EQ(Text(Hwnd(*form->cZamJmeno)), L"Jan");
            EXPECT_EQ(GetFocus(), Hwnd(*form->cDoklad));
            Keys("20");
        })
        .Then([] { Key(VK_TAB); })
        .Then([&] {
            EXPECT_EQ(doklad->GetAsInteger(), 20);
            EXPECT_EQ(Text(Hwnd(*form->cOperace)), L"0010");
            EXPECT_EQ(Text(Hwnd(*form->cAlt)), L"A");
            EXPECT_EQ(Text(Hwnd(*form->eNazev)), L"Soustružení");
            EXPECT_EQ(GetFocus(), Hwnd(*form->cStredisko));
            Chars(L"Lis");
        })
        .Then([] { Key(VK_TAB); })
        .Then([&] {
            // The key is text, so the leading zero of 012 must survive; the window shows the name
            // and the key together.
            EXPECT_EQ(stredisko->GetAsString(), "012");
            EXPECT_EQ(Text(Hwnd(*form->cStredisko)), L"Lisovna (012)");
            EXPECT_EQ(GetFocus(), Hwnd(*form->EditDalsi));
            const char* path = std::getenv("PLG_BINDINGS_SCREENSHOT");
            // An ASSERT returns from this lambda alone, so without the variable the Enter below is
            // not posted by this step.
            ASSERT_NE(path, nullptr);
            // RDW_UPDATENOW paints before the call returns, so the picture shows the filled fields
            // and not an earlier state.
            RedrawWindow(Hwnd(*form), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            ASSERT_TRUE(SaveWindowPng(Hwnd(*form), FromUnixPath(path))) << "no screenshot, or one that shows nothing";
            std::printf("screenshot of the bound-field dialog: %s\n", path);
            Key(VK_RETURN);
        });
    EXPECT_EQ(user.Run(*form), mrOk);
    // The comparison is exact in order and number: two queries for the employee, two for the
    // document, three for the cost centre. A repeated lookup, for example on a later focus change,
    // would fail here.
    EXPECT_EQ(host->OpenTexts(),
              (std::vector<std::string>{test::kHledaniZam12, test::kNaplnZam105, test::kHledaniDoklad20,
                                        test::kNaplnDoklad20, test::kHledaniStrediskaLis, test::kKontrolaStrediska012,
                                        test::kNaplnStredisko012}));
    EXPECT_TRUE(browses.empty());
    EXPECT_TRUE(host->Errors.empty());
}

TEST_F(BindingsWin32Test, CtrlEnterPicksFromTheHostBrowseAndCtrlDelEmptiesTheBinding) {
    Script user;
    user.Then([&] {
            form->cZamPrij->SetFocus();
        })
        .Then([&] {
            EXPECT_EQ(GetFocus(), Hwnd(*form->cZamPrij));
            // Ctrl stays down until the next step, because the posted key is handled only after
            // this step has returned.
            SetModifiers(false, true);
            Key(VK_RETURN);
        })
        .Then([&] {
            SetModifiers(false, false);
            ASSERT_EQ(browses.size(), 1u);
            EXPECT_EQ(browses[0].Browse, 86);
            EXPECT_EQ(browses[0].Column, "Prijmeni");
            EXPECT_EQ(zamestnanec->GetAsInteger(), 105);
            // Nothing was typed into the number field: the browse returned just 105, and the 12
            // was filled in from that key.
            EXPECT_EQ(Text(Hwnd(*form->cZamCislo)), L"12");
            EXPECT_EQ(Text(Hwnd(*form->cZamPrij)), L"Novák");
            // No line feed reached the text.
            EXPECT_EQ(form->cZamPrij->Text(), "Novák");
            // The binding is emptied from another of its fields than the one used for the pick, so
            // the checks below show that one Ctrl+Del clears the three windows and sets the holder
            // to Null.
            form->cZamCislo->SetFocus();
        })
        .Then([&] {
            SetModifiers(false, true);
            Key(VK_DELETE);
        })
        .Then([&] {
            SetModifiers(false, false);
            EXPECT_TRUE(zamestnanec->isNull());
            EXPECT_EQ(Text(Hwnd(*form->cZamCislo)), L"");
            EXPECT_EQ(Text(Hwnd(*form->cZamPrij)), L"");
            EXPECT_EQ(Text(Hwnd(*form->cZamJmeno)), L"");
            Key(VK_ESCAPE);
        });
    EXPECT_EQ(user.Run(*form), mrCancel);
}

}  // namespace
}  // namespace plg::wintest

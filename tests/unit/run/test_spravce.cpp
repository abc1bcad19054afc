#include <gtest/gtest.h>

#include "run/plgSpravce.h"
#include "tools/FakeHelios.h"

namespace {

using plg::TSpravceHeliosu;
using plg::test::FakeHelios;

plg::TplgAkcePrehledu* Modul(int n) { return reinterpret_cast<plg::TplgAkcePrehledu*>(static_cast<intptr_t>(n)); }

std::shared_ptr<FakeHelios> Host(int instance, plg::HeliosPtr owner = nullptr) {
    auto h = std::make_shared<FakeHelios>();
    h->InstanceNumber = instance;
    h->Owner = std::move(owner);
    return h;
}

TEST(SpravceHeliosu, FindsTheOwnersModuleAcrossTwoHostInstances) {
    TSpravceHeliosu s;
    // Instance 1 runs a module and opens a browse in instance 2, whose own run starts.
    auto first = Host(1);
    s.PridejHelios(first);
    s.NastavAkce(first.get(), Modul(11));
    auto ownerAsReportedByHost = Host(1);  // a different interface pointer for the same instance
    auto second = Host(2, ownerAsReportedByHost);
    s.PridejHelios(second);
    s.NastavAkce(second.get(), Modul(22));

    EXPECT_EQ(s.VratVlastnika(second.get()), first);
    EXPECT_EQ(s.VratAkcePrehledu(second.get()), Modul(11));
}

TEST(SpravceHeliosu, OwnerNotInARunIsAnsweredAsTheHostGaveIt) {
    TSpravceHeliosu s;
    auto owner = Host(7);
    auto child = Host(8, owner);
    s.PridejHelios(child);
    EXPECT_EQ(s.VratVlastnika(child.get()), owner);
    EXPECT_EQ(s.VratAkcePrehledu(child.get()), nullptr);
    EXPECT_EQ(s.VratVlastnika(nullptr), nullptr);
    EXPECT_EQ(s.VratAkcePrehledu(Host(9).get()), nullptr);  // no owner at all
}

TEST(SpravceHeliosu, SearchesFromTheEndAndRemovesByPointer) {
    TSpravceHeliosu s;
    auto a = Host(1);
    auto b = Host(1);
    s.PridejHelios(a);
    s.PridejHelios(b);
    s.PridejHelios(a);  // the same interface in a nested run
    s.NastavAkce(a.get(), Modul(3));  // the last entry of a
    auto child = Host(2, Host(1));
    EXPECT_EQ(s.VratVlastnika(child.get()), a);  // the last entry with instance 1
    EXPECT_EQ(s.VratAkcePrehledu(child.get()), Modul(3));

    s.OdeberHelios(a.get());
    EXPECT_EQ(s.Pocet(), 2u);
    EXPECT_EQ(s.VratVlastnika(child.get()), b);
    EXPECT_EQ(s.VratAkcePrehledu(child.get()), nullptr);

    s.OdeberHelios(Host(5).get());  // unknown: nothing
    s.PridejHelios(nullptr);        // ignored
    s.NastavAkce(Host(5).get(), Modul(1));
    EXPECT_EQ(s.Pocet(), 2u);
    s.OdeberHelios(b.get());
    s.OdeberHelios(a.get());
    EXPECT_EQ(s.Pocet(), 0u);
}

}  // namespace

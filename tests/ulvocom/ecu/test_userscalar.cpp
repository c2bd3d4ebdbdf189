// User scalars: fixed and option-driven gains, bases and their chains, tables and units.
#include "ecu_fixture.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{

using ecutest::Definition;
using ecutest::TestItem;
using ulvocom::EcuDataRef;
using ulvocom::UserScalar;
using ulvocom::Var;

Var real(double value)
{
    return Var::fromDouble(value);
}

UserScalar& linearScalar(Definition& d, const wchar_t* name, double gain, double offset)
{
    auto& scalar = d.add<UserScalar>(name);
    scalar.setGain(real(gain));
    scalar.setOffset(real(offset));
    scalar.setEnabled(true);
    return scalar;
}

TEST(UserScalar, GainsFollowTheirOption)
{
    struct Case
    {
        int option;
        bool multiplies;
        double gain;
    };
    for (const Case& c : {Case{4, true, 9}, Case{4, false, 1.5}, Case{0, false, 3}, Case{0, true, 1}})
    {
        Definition d;
        TestItem& option = d.add<TestItem>(L"option", EcuDataRef{0x10, 1, 0}, ulvocom::ItemKind::kOption);
        option.setSigned(true);
        d.image().setBytes(0x10, {static_cast<std::uint8_t>(c.option)});
        auto& scalar = d.add<UserScalar>(L"driven");
        scalar.setEnabled(true);
        scalar.setGainOption(0);
        scalar.setGainFactor(Var::fromSigned(2, Var::kI32));
        scalar.setGainAddend(Var::fromSigned(1, Var::kI32));
        scalar.setGainMultiplies(c.multiplies);
        EXPECT_EQ(scalar.realFromRaw(real(10)).toDouble(), 10 * c.gain) << c.option << " " << c.multiplies;
        EXPECT_EQ(scalar.getDependency(2), &option);
    }

    Definition d;
    auto& zero = linearScalar(d, L"zero", 0, 5);
    EXPECT_EQ(zero.realFromRaw(real(2)).toDouble(), 7) << "a gain of 0 counts as 1";
    auto& off = d.add<UserScalar>(L"off");
    off.setGain(real(3));
    EXPECT_EQ(off.realFromRaw(real(2)).toDouble(), 2) << "disabled";
    EXPECT_EQ(off.rawFromReal(real(2)).toDouble(), 2);
    bool ok = false;
    EXPECT_EQ(off.fromText(L"2.5", {}, &ok).toDouble(), 2.5);
    EXPECT_TRUE(ok);
}

TEST(UserScalar, BasesApplyAfterAndUndoBefore)
{
    Definition d;
    auto& base = linearScalar(d, L"base", 10, 1);
    auto& own = linearScalar(d, L"own", 2, 3);
    own.setUserScalar(base.position());
    EXPECT_EQ(own.realFromRaw(real(4)).toDouble(), 10 * (2 * 4 + 3) + 1);
    EXPECT_EQ(own.rawFromReal(real(111)).toDouble(), ((111 - 1) / 10.0 - 3) / 2);
    EXPECT_EQ(own.userScaling().evaluate(real(4)).toDouble(), 111);
    EXPECT_EQ(own.getDependency(1), &base);
    EXPECT_THROW(own.getDependency(5), std::out_of_range);
    EXPECT_EQ(own.getDependency(-1), nullptr);

    // A table with a base comes back from raw to real to raw.
    auto& tabled = d.add<UserScalar>(L"tabled");
    tabled.setEnabled(true);
    ulvo::RCPtr<ulvocom::FunctionTable> table(new ulvocom::FunctionTable);
    table->setEntries({{real(0), real(0)}, {real(10), real(100)}});
    tabled.setTable(table.get());
    tabled.setUserScalar(base.position());
    const Var there = tabled.realFromRaw(real(5));
    EXPECT_EQ(there.toDouble(), 501);
    EXPECT_EQ(tabled.rawFromReal(there).toDouble(), 5);
}

TEST(UserScalar, ChainsFollowEveryChangeOfTheirBases)
{
    Definition d;
    auto& own = linearScalar(d, L"own", 0.1, 0.7);
    auto& middle = linearScalar(d, L"middle", 3.3, -0.2);
    auto& last = linearScalar(d, L"last", 1.7, 0.3);
    own.setUserScalar(middle.position());
    middle.setUserScalar(last.position());
    const double x = 0.9;
    EXPECT_EQ(own.realFromRaw(real(x)).toDouble(), ((x * 0.1 + 0.7) * 3.3 - 0.2) * 1.7 + 0.3);

    last.setGain(real(2.5));
    EXPECT_EQ(own.realFromRaw(real(x)).toDouble(), ((x * 0.1 + 0.7) * 3.3 - 0.2) * 2.5 + 0.3);
    // A disabled base passes its input on and its own bases with it.
    middle.setEnabled(false);
    EXPECT_EQ(own.realFromRaw(real(x)).toDouble(), x * 0.1 + 0.7);
    middle.setEnabled(true);
    middle.setGain(Var::fromSigned(2, Var::kI32));
    EXPECT_EQ(own.realFromRaw(real(x)).toDouble(), ((x * 0.1 + 0.7) * 2 - 0.2) * 2.5 + 0.3);
    // An integer raw takes the typed arithmetic all the way.
    EXPECT_EQ(own.realFromRaw(Var::fromSigned(10, Var::kI32)).toDouble(),
              ((10 * 0.1 + 0.7) * 2 - 0.2) * 2.5 + 0.3);
}

TEST(UserScalar, ChainsAreBoundOnlyWithoutCyclesAndUpTo255Bases)
{
    for (const int length : {1, 2, 255, 256})
    {
        Definition d;
        std::vector<UserScalar*> chain;
        for (int i = 0; i <= length; ++i)
            chain.push_back(&linearScalar(d, L"s", 1, 1));
        // Scalar i takes scalar i + 1 as its base, the last has none.
        for (int i = length - 1; i >= 1; --i)
            chain[static_cast<std::size_t>(i)]->setUserScalar(i + 1);
        if (length <= 255)
        {
            chain[0]->setUserScalar(1);
            EXPECT_EQ(chain[0]->realFromRaw(real(0)).toDouble(), length + 1) << length;
        }
        else
        {
            EXPECT_THROW(chain[0]->setUserScalar(1), ulvocom::RecursiveUserScalarException) << length;
            EXPECT_EQ(chain[0]->baseIndex(), -1) << "the old base stays";
        }
    }

    Definition d;
    auto& a = linearScalar(d, L"a", 1, 1);
    auto& b = linearScalar(d, L"b", 1, 1);
    a.setUserScalar(b.position());
    EXPECT_THROW(b.setUserScalar(a.position()), ulvocom::RecursiveUserScalarException);
    EXPECT_THROW(a.setUserScalar(a.position()), ulvocom::RecursiveUserScalarException);
    try
    {
        b.setUserScalar(a.position());
    }
    catch (const ulvocom::RecursiveUserScalarException& error)
    {
        EXPECT_STREQ(error.what(), "Cannot set a circular user scalar reference");
    }
}

TEST(UserScalar, DynamicBasesFollowTheUnitsOptionAndCyclesEnd)
{
    Definition d;
    auto& names = d.add<ulvocom::Enumeration>(L"units");
    names.addEntry(Var::fromSigned(0, Var::kI32), L"mbar");
    names.addEntry(Var::fromSigned(1, Var::kI32), L"psi");
    names.addEntry(Var::fromSigned(2, Var::kI32), L"dynamic");
    names.addEntry(Var::fromSigned(3, Var::kI32), L"other");
    TestItem& option = d.add<TestItem>(L"unit", EcuDataRef{0x20, 1, 0}, ulvocom::ItemKind::kOption);
    option.enumeration = 0;
    auto& mbar = linearScalar(d, L"mbar", 10, 0);
    auto& fallback = linearScalar(d, L"fallback", 100, 0);
    auto& dynamic = linearScalar(d, L"dynamic", 1, 1);
    auto& other = linearScalar(d, L"other", 1, 1);
    dynamic.setUnitsOption(0);
    dynamic.setUserScalar(fallback.position());
    EXPECT_EQ(dynamic.baseScalar(), &mbar);
    d.image().setBytes(0x20, {1});
    EXPECT_EQ(dynamic.baseScalar(), &fallback) << "no scalar is named psi";

    // Naming itself, or a scalar that names it back, stops after the longest chain.
    d.image().setBytes(0x20, {2});
    EXPECT_EQ(dynamic.realFromRaw(real(0)).toDouble(), 1 + UserScalar::kMaxChain);
    d.image().setBytes(0x20, {1});
    other.setUserScalar(dynamic.position());
    d.image().setBytes(0x20, {3});
    EXPECT_EQ(dynamic.realFromRaw(real(0)).toDouble(), 1 + UserScalar::kMaxChain);
    EXPECT_FALSE(dynamic.isReal());
    EXPECT_TRUE(dynamic.displayUnits().unit.empty());
}

TEST(UserScalar, DecimalsAndOldestRecords)
{
    Definition d;
    auto& whole = linearScalar(d, L"whole", 0.25, 0);
    EXPECT_EQ(whole.decimals(), 0) << "integer scalars show no decimals";
    auto& quarter = linearScalar(d, L"quarter", 0.25, 0);
    quarter.setRealFlag(true);
    EXPECT_EQ(quarter.decimals(), 2) << "from the gain";

    auto& old = d.add<UserScalar>();
    old.assign(L"a name longer than nineteen", L"metres", 2, 1, false, false);
    EXPECT_EQ(old.name(), L"a name longer than ");
    EXPECT_EQ(old.unitId().unit, L"metre");
    EXPECT_EQ(old.realFromRaw(real(3)).toDouble(), 7) << "enabled";
}

TEST(UserScalar, UnitsConvertThroughTheCatalogue)
{
    Definition d;
    auto& scalar = linearScalar(d, L"pressure", 1, 0);
    scalar.setUnitsText(L"pressure:kPa");
    scalar.setTargetUnits(ulvo::units::UnitID(L"pressure:bar"));
    EXPECT_DOUBLE_EQ(scalar.realFromRaw(real(250)).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(scalar.rawFromReal(real(2.5)).toDouble(), 250);
    EXPECT_EQ(scalar.displayUnits().unit, L"bar");
    EXPECT_EQ(scalar.preferredUnitText(), L"bar");

    auto& unknown = linearScalar(d, L"unknown", 1, 0);
    unknown.setUnitsText(L"widgets");
    unknown.setTargetUnits(ulvo::units::UnitID(L"gadgets"));
    EXPECT_EQ(unknown.realFromRaw(real(7)).toDouble(), 7) << "unknown units convert as the identity";
    EXPECT_EQ(unknown.displayUnits().unit, L"widgets");
}

} // namespace

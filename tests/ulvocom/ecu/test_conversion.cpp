// Raw and engineering conversion of value items: the kinds, the kept routines against the
// general path, rounding, saturation and width, and values computed independently in Python.
#include "../../fixtures/fixture_folder.h"
#include "ulvocom_table.h"
#include "valueitem_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

namespace
{

using namespace ecutest;
using ulvocom::ComType;
using ulvocom::ScaleKind;
using ulvocom::ValueClass;

// Expected from a double item whose gain is 0, and one of the edge inputs of the random tests.
constexpr double kInf = std::numeric_limits<double>::infinity();

// The four inputs from which an item's scale kind is chosen. Left at their defaults they make the
// identity, and an empty divisor means that there is none.
struct Scaling
{
    Scaling(Var m = real(1.0), Var o = real(0.0), Var d = {}, bool r = false)
        : multiplier(m), offset(o), divisor(d), reciprocal(r)
    {
    }
    Var multiplier;
    Var offset;
    Var divisor;
    bool reciprocal;
};

// Sets all four inputs, including the defaults, so nothing of an earlier scaling remains. Passing
// {} therefore puts an item back to the identity.
void scale(ComType& item, const Scaling& s)
{
    item.setMultiplier(s.multiplier);
    item.setOffset(s.offset);
    item.setDivisor(s.divisor);
    item.setReciprocal(s.reciprocal);
}

// One conversion and its result. With toRaw set, input is an engineering value and expected a raw
// one; otherwise it is the other way round.
struct Vector
{
    const char* what;
    std::uint32_t type;
    Scaling scaling;
    bool toRaw;
    Var input;
    Var expected;
};

TEST(EcuConversion, VectorsOfEachKindAndDirection)
{
    const Scaling identity;
    const Scaling linearInt{integer(2), integer(10)};
    const Scaling recipReal{real(1000.0), real(0.0), {}, true};
    const Scaling recipInt{integer(1000), integer(0), {}, true};
    // These three share a multiplier of zero but not the outcome. (5 - 1) / 0.0 is infinity, which
    // saturates to the limit of an integer or float item and is kept by a double. Integer division
    // by zero has no result, so the integer forms give the empty value.
    const Scaling zeroGainReal{real(0.0), real(1.0)};
    const Scaling zeroGainInt{integer(0), integer(1)};
    const Scaling zeroGainDivide{integer(0), integer(1), integer(2)};
    // Dividing the smallest 64-bit integer by -1 gives 2^63, which does not fit and is undefined
    // in plain C++. Both paths must handle it apart and return the same smallest value.
    const Scaling minusOne{integer(-1, Var::kI64), integer(0, Var::kI64)};
    // The type of the input decides how a division ends. With multiplier 2 and offset 10, integer
    // 21 gives 11 / 2 = 5, cut off, while real 21.0 gives 5.5, which rounds to 6. Likewise 1000 /
    // 3 is 333 for integers. Results outside the raw type stop at its ends: 300 becomes 255 in a
    // u8, and -40000 becomes -32768 in an i16. A reciprocal of 0 has no value in either direction.
    const Vector vectors[] = {
        {"u8 identity 2.5", 1, identity, true, real(2.5), Var(3, Var::kU8)},
        {"u8 identity 254.5", 1, identity, true, real(254.5), Var(255, Var::kU8)},
        {"u8 identity -0.4", 1, identity, true, real(-0.4), Var(0, Var::kU8)},
        {"u8 identity 300", 1, identity, true, real(300.0), Var(255, Var::kU8)},
        {"i16 identity -2.5", 130, identity, true, real(-2.5), integer(-3, Var::kI16)},
        {"i16 identity -40000", 130, identity, true, real(-40000.0), integer(-32768, Var::kI16)},
        {"reciprocal real raw 4", 2, recipReal, false, Var(4, Var::kU16), real(250.0)},
        {"reciprocal real raw 0", 2, recipReal, false, Var(0, Var::kU16), Var()},
        {"reciprocal real 250", 2, recipReal, true, real(250.0), Var(4, Var::kU16)},
        {"reciprocal real 0", 2, recipReal, true, real(0.0), Var()},
        {"reciprocal integer raw 3", 2, recipInt, false, Var(3, Var::kU16), integer(333)},
        {"linear integer raw 5", 2, linearInt, false, Var(5, Var::kU16), integer(20)},
        {"linear integer 21", 2, linearInt, true, integer(21), Var(5, Var::kU16)},
        {"linear real 21.0", 2, linearInt, true, real(21.0), Var(6, Var::kU16)},
        {"empty identity", 2, identity, true, Var(), Var()},
        {"empty reciprocal real", 2, recipReal, true, Var(), Var()},
        {"empty reciprocal", 2, recipInt, true, Var(), Var()},
        {"infinity to u16", 2, zeroGainReal, true, real(5.0), Var(65535, Var::kU16)},
        {"minus infinity to i16", 130, zeroGainReal, true, real(-5.0), integer(-32768, Var::kI16)},
        {"infinity to float", 68, zeroGainReal, true, real(5.0),
         Var::fromFloat(std::numeric_limits<float>::max())},
        {"infinity kept by double", 72, zeroGainReal, true, real(5.0), real(kInf)},
        {"integer gain 0", 2, zeroGainInt, true, integer(21), Var()},
        {"integer gain 0 with divisor", 2, zeroGainDivide, true, integer(21), Var()},
        {"minimum over -1 wraps", 136, minusOne, true,
         integer(std::numeric_limits<std::int64_t>::min(), Var::kI64),
         integer(std::numeric_limits<std::int64_t>::min(), Var::kI64)},
    };
    for (const Vector& v : vectors)
    {
        Definition d;
        Parameter& item = valueItem(d, v.type);
        scale(item, v.scaling);
        // Keeps forward results from being rounded to whole numbers, so that a row sees the
        // scaling itself.
        item.setRealFlag(true);
        // Without a calibration argument the item uses the routine it keeps.
        const Var kept = v.toRaw ? item.realToRaw(v.input) : item.rawToReal(v.input);
        EXPECT_TRUE(sameVar(v.expected, kept)) << v.what;
        // A calibration that is not the definition's own takes the general path.
        FakeCalibration other(d.ort.get(), 0x200);
        const Var general =
            v.toRaw ? item.realToRaw(v.input, {}, &other) : item.rawToReal(v.input, {}, &other);
        // The same expected value serves both paths, so a rule changed in one of them alone fails
        // here.
        EXPECT_TRUE(sameVar(v.expected, general)) << v.what;
    }
}

TEST(EcuConversion, RoundingIsHalfAwayFromZeroWithoutNegativeZero)
{
    using ulvocom::roundHalfAway;
    // -0.3 rounds towards zero and must lose its sign on the way, or it would come out as -0.0.
    EXPECT_TRUE(sameVar(real(0.0), roundHalfAway(real(-0.3))));
    EXPECT_TRUE(sameVar(real(-3.0), roundHalfAway(real(-2.5))));
    EXPECT_TRUE(sameVar(real(3.0), roundHalfAway(real(2.5))));
    // Rounding keeps the type: a float stays a float, and an integer passes through as it is.
    EXPECT_TRUE(sameVar(Var::fromFloat(3.0f), roundHalfAway(Var::fromFloat(2.5f))));
    EXPECT_TRUE(sameVar(Var(7, Var::kI32), roundHalfAway(Var(7, Var::kI32))));
    // A signed 12-bit field sign-extends from its top bit.
    Definition d;
    Parameter& item = valueItem(d, 130);
    item.setBitMask(0xFFF);
    // 2048 is 0x800, the top bit of the 12-bit field, so it reads back as -2048. -1 fills the
    // field as 0xFFF and reads back as -1.
    EXPECT_TRUE(sameVar(integer(-2048, Var::kI16), item.realToRaw(real(2048.0))));
    EXPECT_TRUE(sameVar(integer(-1, Var::kI16), item.realToRaw(real(-1.0))));
}

TEST(EcuConversion, KindFollowsTheScalingInputs)
{
    struct Case
    {
        const char* what;
        Scaling scaling;
        ScaleKind kind;
    };
    // The numeric type and the exact bits of the inputs matter, not just their size. Integer 1 and
    // real 1.0 both give the identity, but an offset of -0.0 does not, although it compares equal
    // to 0.0. NaN equals nothing, so it counts as a real multiplier. An integer multiplier with a
    // real offset goes to the general Linear kind, and a reciprocal stays a reciprocal when a
    // divisor is added.
    const Case cases[] = {
        {"default", {}, ScaleKind::Identity},
        {"integer one", {integer(1), integer(0)}, ScaleKind::Identity},
        {"divisor", {real(1.0), real(0.0), integer(4)}, ScaleKind::DivideOnly},
        {"NaN multiplier", {Var::nan(), real(0.0)}, ScaleKind::LinearReal},
        {"NaN multiplier, divisor", {Var::nan(), real(0.0), integer(4)}, ScaleKind::LinearDivide},
        {"-0.0 offset", {real(1.0), real(-0.0)}, ScaleKind::LinearReal},
        {"integer linear", {integer(3), real(0.5)}, ScaleKind::Linear},
        {"reciprocal with divisor", {real(2.0), real(1.0), integer(4), true}, ScaleKind::ReciprocalReal},
        {"integer reciprocal", {integer(2), real(1.0), {}, true}, ScaleKind::Reciprocal},
    };
    for (const Case& c : cases)
    {
        Definition d;
        Parameter& item = valueItem(d, 2);
        scale(item, c.scaling);
        EXPECT_EQ(c.kind, item.scaleKind()) << c.what;
    }
    // -0.0 keeps the integer raw from passing through as an integer.
    Definition d;
    Parameter& item = valueItem(d, 2);
    scale(item, {real(1.0), real(-0.0)});
    item.setRealFlag(true);
    EXPECT_TRUE(sameVar(real(7.0), item.rawToReal(Var(7, Var::kU16))));
    // Back to the defaults, where the raw value passes through and keeps its integer type.
    scale(item, {});
    EXPECT_TRUE(sameVar(Var(7, Var::kU16), item.rawToReal(Var(7, Var::kU16))));
}

TEST(EcuConversion, GainFoldsTheDivisorIn)
{
    Definition d;
    Parameter& item = valueItem(d, 2);
    scale(item, {integer(3), integer(0)});
    EXPECT_TRUE(sameVar(integer(3), item.gain()));
    item.setDivisor(integer(2));
    // The folded gain is real, 3 / 2 = 1.5, but the conversion below does not multiply by it; that
    // would give 7.5 for raw 5.
    EXPECT_TRUE(sameVar(real(1.5), item.gain()));
    // 3 x 5 = 15 divides as integers before the offset is added.
    EXPECT_TRUE(sameVar(integer(7), item.rawToReal(Var(5, Var::kU16))));
}

TEST(EcuConversion, EnumeratedItemsMaskTheirInput)
{
    Definition d;
    auto& names = d.add<ulvocom::Enumeration>(L"names");
    names.addEntry(Var(0xFF, Var::kU8), L"all");
    Parameter& item = valueItem(d, 1);
    item.setEnumerationIndex(0);
    // 0x1FF has one bit more than a u8. Masked with 0xFF it becomes 0xFF, the value of the one
    // entry.
    const Var raw(0x1FF, Var::kU8);
    // Calls the kept routine directly with the definition's calibration, so the result is that of
    // the routine and not of the general path.
    EXPECT_TRUE(sameVar(Var(0xFF, Var::kU8), item.keptRawToReal()(item, raw, {}, d.calibration.get())));
    EXPECT_EQ(0xFFu, item.inputMask());
}

// A 1-byte inverse-lookup table whose axis names a 2-byte channel.
struct AxisSourcePair
{
    // The table is created by its member initialiser before this body runs, and only then does the
    // channel join the definition.
    AxisSourcePair()
    {
        valueItem(d, 2, 0x40, L"channel");
        // The attribute and the axis source set below together give the table the AxisSource kind,
        // which the test asserts before it converts.
        table.setAttribute(L"invert_lookup", L"yes");
        // Index 0 is the channel, although the table was added first: the index does not count
        // tables here.
        table.tableAxis().setSourceIndex(0);
        table.tableAxis().setPointCount(1);
    }
    // Declared before the table because the table's initialiser adds to it.
    Definition d;
    ulvocom::Table& table = valueItem<ulvocom::Table>(d, 1, 0x50, L"table");
};

TEST(EcuConversion, AxisSourceShiftsBetweenWidths)
{
    AxisSourcePair p;
    ASSERT_EQ(ScaleKind::AxisSource, p.table.scaleKind());
    // The value moves by the difference in width, here eight bits: 0x12 becomes 0x1200 on the way
    // to the 2-byte channel. On the way back 0x1234 becomes 0x12, and the low byte is lost.
    EXPECT_TRUE(sameVar(Var(0x1200, Var::kU16), p.table.rawToReal(Var(0x12, Var::kU8))));
    EXPECT_TRUE(sameVar(Var(0x12, Var::kU8), p.table.realToRaw(Var(0x1234, Var::kU16))));
}

TEST(EcuConversion, TablesThatAreEachOthersSourceEnd)
{
    Definition d;
    auto& a = valueItem<ulvocom::Table>(d, 2, 0x40, L"a");
    auto& b = valueItem<ulvocom::Table>(d, 2, 0x60, L"b");
    for (auto* t : {&a, &b})
    {
        t->setAttribute(L"invert_lookup", L"yes");
        // With this flag the source index counts tables, so 1 below names b and 0 names a.
        t->tableAxis().setFlags(ulvocom::Axis::kLegacyTable);
        t->tableAxis().setPointCount(2);
    }
    a.tableAxis().setSourceIndex(1);
    b.tableAxis().setSourceIndex(0);
    // Each table's source leads back to the other, so following the chain has no natural end. The
    // conversion has to stop by itself, and the value comes back unchanged in both directions.
    EXPECT_TRUE(sameVar(Var(9, Var::kU16), a.rawToReal(Var(9, Var::kU16))));
    EXPECT_TRUE(sameVar(Var(9, Var::kU16), b.realToRaw(Var(9, Var::kU16))));
}

// Items of every kind with a user scalar for the variants that use one.
struct KindItems
{
    // Builds one item per scale kind, with items[k] being of kind k. The user scalar is set on
    // each item, so the user variants of a routine find one to apply.
    KindItems()
    {
        auto& scalar = d.add<ulvocom::UserScalar>(L"scalar");
        scalar.setGain(real(2.0));
        scalar.setOffset(real(1.0));
        scalar.setEnabled(true);
        auto& names = d.add<ulvocom::Enumeration>(L"names");
        names.addEntry(Var(1, Var::kU16), L"one");
        auto* table = new ulvocom::FunctionTable;
        table->setEntries({{Var(0, Var::kI32), real(-10.0)}, {Var(1000, Var::kI32), real(90.0)}});
        // Indexed by the numeric value of ScaleKind, so the order must follow that enum, and a new
        // kind needs a row in its place. The plain {} rows serve the identity and the two kinds
        // that come from an axis source or a function table, not from the scaling.
        const Scaling scalings[] = {{},
                                    {},
                                    {real(1000.0), real(0.5), {}, true},
                                    {integer(1000), integer(3), {}, true},
                                    {},
                                    {real(1.0), real(0.0), integer(4)},
                                    {real(0.1), real(-40.0)},
                                    {integer(3), integer(7)},
                                    {integer(3), real(1.5), integer(2)}};
        // The source for the AxisSource item, which names it by index 0. It has the same 2-byte
        // type as the items below and lies beyond their addresses.
        valueItem(d, 130, 0x80, L"source");
        for (int k = 0; k < ulvocom::kScaleKindCount; ++k)
        {
            // The items are two bytes wide and two apart, so they do not overlap.
            ComType& item = valueItem<ulvocom::Table>(d, 130, 0x10 + 2 * k);
            scale(item, scalings[k]);
            item.setUserScalarIndex(0);
            if (k == static_cast<int>(ScaleKind::AxisSource))
            {
                item.setAttribute(L"invert_lookup", L"yes");
                static_cast<ulvocom::Table&>(item).tableAxis().setSourceIndex(0);
            }
            // The table is attached to this one item, since it is what makes the kind Lookup.
            if (k == static_cast<int>(ScaleKind::Lookup))
                item.setFunctionTable(table);
            items.push_back(&item);
        }
    }
    Definition d;
    // These point at items held by d and are usable as long as d lives.
    std::vector<ComType*> items;
};

// Returns fixed edge cases followed by 400 random values. The generator is passed by reference, so
// later calls carry on its sequence and give different values.
std::vector<Var> randomValues(std::mt19937_64& rng, bool reals)
{
    // The empty value, NaN, both infinities, negative zero and a huge real come first, so they are
    // tested whatever the seed gives.
    std::vector<Var> values{Var(),      real(std::nan("")), real(kInf),        real(-kInf),
                            real(-0.0), real(1e300),        Var(0, Var::kI16), integer(-1, Var::kI16)};
    // Somewhat wider than an i16, which ends at -32768 and 32767.
    std::uniform_int_distribution<int> small(-40000, 40000);
    std::uniform_real_distribution<double> wide(-1e6, 1e6);
    // With reals set, the values at odd positions are real and the others integer.
    for (int i = 0; i < 400; ++i)
        values.push_back(reals && i % 2 ? real(wide(rng)) : integer(small(rng), Var::kI16));
    return values;
}

TEST(EcuConversion, EveryRoutineMatchesTheGeneralPath)
{
    KindItems k;
    // A fixed seed makes a failure repeatable. The standard distributions may give other numbers
    // with another library, which does no harm because results are compared with the general path
    // and not with stored values.
    std::mt19937_64 rng(106);
    ulvocom::ICalibration* cal = k.d.calibration.get();
    for (int kind = 0; kind < ulvocom::kScaleKindCount; ++kind)
    {
        ComType& item = *k.items[kind];
        const auto K = static_cast<ScaleKind>(kind);
        // Checks that the item really has the kind whose routines are called; without it a wrong
        // row in KindItems could test the wrong pairing.
        ASSERT_EQ(K, item.scaleKind()) << kind;
        // The routines are called directly below, not through rawToReal(), so the item's choice
        // for this calibration is made here first.
        item.chooseRawToReal(cal, true);
        const std::vector<Var> raws = randomValues(rng, false);
        // The bits of variant stand for masked (4), user scalar (2) and rounding (1): variant 5
        // masks and rounds but uses no scalar.
        for (int variant = 0; variant < 8; ++variant)
        {
            const bool masked = variant & 4, user = variant & 2, rounds = variant & 1;
            std::vector<Var> block(raws.size());
            // Converts the whole mixed run in one call. Single values and the block must both
            // match the general path, so a block cannot pass by sharing a mistake with the single
            // routine.
            ulvocom::rawToRealBlockRoutine(K, masked, user, rounds)(item, raws.data(), block.data(),
                                                                    raws.size(), {}, cal);
            for (std::size_t i = 0; i < raws.size(); ++i)
            {
                const Var routine =
                    ulvocom::rawToRealRoutine(K, masked, user, rounds)(item, raws[i], {}, cal);
                const Var general =
                    ulvocom::convertRawToReal(item, raws[i], {}, cal, K, masked, user, rounds);
                ASSERT_TRUE(sameVar(general, routine)) << kind << " variant " << variant;
                ASSERT_TRUE(sameVar(general, block[i])) << kind << " variant " << variant;
            }
        }
        // Runs of one integer type take the typed loops: narrow ones, ones with a wide or
        // top-bit payload at the end, odd lengths and runs converted over themselves.
        for (const std::uint32_t type : {Var::kI16, Var::kU16, Var::kU64})
            for (const bool wide : {false, true})
            {
                std::vector<Var> run;
                // The empty and floating values are left out, as they would break a run of one
                // type. Cutting unsigned payloads to 16 bits keeps them narrow: -1 becomes 0xFFFF.
                for (const Var& raw : raws)
                    if (raw.type() != 0 && !raw.isFloating())
                        run.emplace_back(type == Var::kI16 ? raw.payload() : raw.payload() & 0xFFFF, type);
                // 0xFFFFFFFFFFFFFFFA has its top bit set. Standing last, it meets a loop that has
                // already taken the narrow values before it.
                if (wide)
                    run.emplace_back(~std::uint64_t{0} - 5, type);
                for (int variant = 0; variant < 8; ++variant)
                {
                    const bool masked = variant & 4, user = variant & 2, rounds = variant & 1;
                    const auto routine = ulvocom::rawToRealBlockRoutine(K, masked, user, rounds);
                    std::vector<Var> block(run.size());
                    routine(item, run.data(), block.data(), run.size(), {}, cal);
                    // One value shorter than run, so of the two lengths one is odd and one even.
                    // Taking one off is possible because the fixed integers of randomValues() keep
                    // run from being empty.
                    std::vector<Var> inPlace(run.begin(), run.end() - 1);
                    // Source and destination are the same array, so the routine must read a value
                    // before it writes over it.
                    routine(item, inPlace.data(), inPlace.data(), inPlace.size(), {}, cal);
                    for (std::size_t i = 0; i < run.size(); ++i)
                    {
                        const Var general =
                            ulvocom::convertRawToReal(item, run[i], {}, cal, K, masked, user, rounds);
                        ASSERT_TRUE(sameVar(general, block[i]))
                            << kind << " type " << type << " variant " << variant << " at " << i;
                        if (i < inPlace.size())
                        {
                            ASSERT_TRUE(sameVar(general, inPlace[i])) << kind << " in place, type " << type;
                        }
                    }
                }
            }
        // A new set with reals in it, since engineering values are often not whole.
        for (const Var& value : randomValues(rng, true))
            for (int variant = 0; variant < 6; ++variant)
            {
                // Variants 0 to 2 go without the user scalar and 3 to 5 with it, with the value
                // class being the remainder by 3. Variant 4 is thus class 1 with the scalar.
                const bool user = variant >= 3;
                const auto c = static_cast<ValueClass>(variant % 3);
                const Var routine = ulvocom::realToRawRoutine(K, user, c)(item, value, {}, cal);
                const Var general = ulvocom::convertRealToRaw(item, value, {}, cal, K, user, c);
                ASSERT_TRUE(sameVar(general, routine)) << kind << " variant " << variant;
            }
    }
}

TEST(EcuConversion, IntegerLinearScalingIsTheTypedArithmetic)
{
    Definition d;
    Parameter& item = valueItem(d, 130);
    std::mt19937_64 rng(3);
    // Takes multipliers of different widths and signedness, and zero, because the type of each
    // takes part in the arithmetic.
    for (const Var& multiplier : {integer(3), integer(-7, Var::kI64), Var(5, Var::kU8), integer(0)})
    {
        item.setMultiplier(multiplier);
        item.setOffset(integer(-11));
        // The expected value is worked out with Var's own operators, so the fast routine must
        // match them in result type and in what they do with empty or real input, not just in
        // number.
        for (const Var& raw : randomValues(rng, false))
            ASSERT_TRUE(
                sameVar(multiplier * raw + item.offset(), item.keptRawToReal()(item, raw, {}, nullptr)));
    }
}

TEST(EcuConversion, KeptRoutinesMatchTheGeneralPathOfAnotherCalibration)
{
    KindItems k;
    FakeCalibration other(k.d.ort.get(), 0x200);
    std::mt19937_64 rng(7);
    for (int withScalar = 0; withScalar < 2; ++withScalar)
        for (ComType* item : k.items)
        {
            if (!withScalar)
                item->setUserScalarIndex(-1);
            item->setRealFlag(withScalar == 0);
            // The same values go through both directions, so the forward one also gets inputs that
            // are not whole raw numbers.
            for (const Var& value : randomValues(rng, true))
            {
                ASSERT_TRUE(sameVar(item->rawToReal(value, {}, &other), item->rawToReal(value)));
                ASSERT_TRUE(sameVar(item->realToRaw(value, {}, &other), item->realToRaw(value)));
            }
        }
}

TEST(EcuConversion, ChangesDropTheKeptRoutines)
{
    Definition d;
    Parameter& item = valueItem(d, 2);
    item.setRealFlag(true);
    // A first conversion, so that there is a kept routine to compare with after the change.
    EXPECT_TRUE(sameVar(Var(4, Var::kU16), item.rawToReal(Var(4, Var::kU16))));
    const auto identity = item.keptRawToReal();
    item.setMultiplier(real(0.5));
    // The new multiplier must take effect at once: 4 x 0.5 is 2.0. The routine differs too,
    // because the item is no longer an identity.
    EXPECT_TRUE(sameVar(real(2.0), item.rawToReal(Var(4, Var::kU16))));
    EXPECT_NE(identity, item.keptRawToReal());
    // A change elsewhere in the definition moves the count too.
    const auto half = item.keptRawToReal();
    auto& scalar = d.add<ulvocom::UserScalar>(L"scalar");
    item.setUserScalarIndex(0);
    // Changed after the item was linked to it and without touching the item. The next conversion
    // must still see it: 4 x 0.5 x 10 is 20.
    scalar.setGain(real(10.0));
    scalar.setEnabled(true);
    EXPECT_TRUE(sameVar(real(20.0), item.rawToReal(Var(4, Var::kU16))));
    EXPECT_NE(half, item.keptRawToReal());
}

// Reads a double from its bit pattern in hexadecimal, after skipping one leading character. Bits
// carry the value exactly, with no decimal rounding between the generator and the test. A text
// without digits makes stoull throw.
double realBits(const std::string& text)
{
    return std::bit_cast<double>(std::stoull(text.substr(1), nullptr, 16));
}

// Counts how many representable doubles lie between two values, so 0 means equal and 1 means
// neighbours.
std::int64_t ulpDistance(double a, double b)
{
    const auto ordered = [](double x)
    {
        const auto bits = std::bit_cast<std::int64_t>(x);
        // The bits of negative doubles grow as the value falls. Subtracting them from the smallest
        // integer turns that order round and joins it to the positive side: -0.0 has exactly those
        // bits and becomes 0, the same as +0.0.
        return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
    };
    return std::abs(ordered(a) - ordered(b));
}

TEST(EcuConversion, LinearAndRationalScalingsMatchTheReference)
{
    ulvo::testing::FixtureFolder folder;
    // The cases come from a Python script, so the expected values do not rest on the code under
    // test.
    ASSERT_TRUE(folder.generate("cases", {}, "make_ecu_conversion_cases.py"));
    std::ifstream in(folder.path("ecu_conversion_cases.txt"));
    std::string line;
    int count = 0;
    while (std::getline(in, line))
    {
        std::istringstream words(line);
        std::string direction, kind, m, o, given, expected;
        std::uint32_t type = 0;
        // A line holds seven words: direction, kind, type, multiplier, offset, input and expected
        // result. The raw value is a decimal integer, while multiplier, offset and engineering
        // value are bit patterns, so which of the last two words is which depends on the
        // direction.
        words >> direction >> kind >> type >> m >> o >> given >> expected;
        Definition d;
        Parameter& item = valueItem(d, type);
        // A kind other than "reciprocal" is taken as linear.
        scale(item, {real(realBits(m)), real(realBits(o)), {}, kind == "reciprocal"});
        item.setRealFlag(true);
        if (direction == "fwd")
        {
            const Var result = item.rawToReal(Var::fromSigned(std::stoll(given), type));
            // "empty" marks inputs without a result, which the item reports as a value of type 0.
            if (expected == "empty")
                EXPECT_EQ(0u, result.type()) << line;
            else
                EXPECT_LE(ulpDistance(realBits(expected), result.toDouble()), 1) << line;
        }
        else
        {
            const Var result = item.realToRaw(real(realBits(given)));
            if (expected == "empty")
                EXPECT_EQ(0u, result.type()) << line;
            else
                EXPECT_TRUE(sameVar(Var::fromSigned(std::stoll(expected), type), result)) << line;
        }
        ++count;
    }
    // Without cases the loop would pass having compared nothing, so a minimum number is required.
    EXPECT_GT(count, 1000);
}

} // namespace

/*
 * Builds kps::Property objects from small schema subtrees and checks both what they read and how
 * they judge setup items. A test first writes a definition under the root of m_schema, then
 * constructs a Property from it, and where a condition is to be evaluated, adds an item to m_setup
 * and passes it to the condition. The Comparison fixture goes one layer lower and calls
 * MakeVidCompareFunction directly on a condition item. Values added to a definition after
 * construction are tested by constructing a second Property from it.
 */
#include "kps_test_tree.h"

#include "setup_kpsids.h"
#include "setup_property.h"
#include "setup_propertycompare.h"

#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace ryn::testing
{
namespace
{

using kps::Property;

class KpsProperty : public ::testing::Test
{
protected:
    // Adds a new "Gain" item at every call, so cases in one test don't see each other's values
    // although they share the session.
    Node definition() const { return rootOf(m_schema.handle()).add(kps::TID_PROPERTY, "Gain"); }
    // The item lies two levels below the root, with a 170 as its parent.
    Node setupItem() const { return rootOf(m_setup.handle()).add(170).add(171); }

    Brindle5::Session m_schema;
    Brindle5::Session m_setup;
};

TEST_F(KpsProperty, SchemaErrorsNameTheProperty)
{
    struct Case
    {
        const char* message;
        // Receives a fresh definition and adds the faulty part to it.
        std::function<void(const Node&)> build;
    };
    const Case cases[] = {
        {"Specialization not provided for property condition schema Gain",
         [](const Node& p) { p.add(kps::TID_CONDITION).u16(kps::VID_VALUE_ID, 8034); }},
        {"Zero VID in property condition schema Gain",
         [](const Node& p) { p.add(kps::TID_CONDITION).add(kps::TID_PROPERTY); }},
        {"Specialization not provided for property case schema Gain",
         [](const Node& p)
         {
             p.add(kps::TID_SWITCH).u16(kps::VID_VALUE_ID, 8034);
             p.add(kps::TID_OPTION);
         }},
        {"Schema: Relational compare not available for binary data types", [](const Node& p)
         { p.add(kps::TID_CONDITION).u16(kps::VID_VALUE_ID, 1063).add(kps::TID_PROPERTY); }},
        {"Schema: Undefined type when generating compare function", [](const Node& p)
         { p.add(kps::TID_CONDITION).u16(kps::VID_VALUE_ID, 14000).add(kps::TID_PROPERTY); }},
        {"Unhandled comparator value 9",
         [](const Node& p)
         {
             // The nested property is supplied as well, so that a missing specialisation can't be
             // the error raised before the comparator is looked at.
             const Node condition =
                 p.add(kps::TID_CONDITION).u16(kps::VID_VALUE_ID, 8034).u8(kps::VID_COMPARATOR, 9);
             condition.add(kps::TID_PROPERTY);
         }},
    };
    for (const Case& c : cases)
    {
        const Node p = definition();
        c.build(p);
        try
        {
            // The constructor itself has to throw. Reaching the next line records a failure, but
            // the loop goes on with the remaining cases.
            Property property(p.item());
            ADD_FAILURE() << "accepted: " << c.message;
        }
        catch (const ulvo::Exception& e)
        {
            EXPECT_EQ(e.message(), c.message);
        }
    }
    // Without a switch an option needs no specialisation.
    const Node plain = definition();
    plain.add(kps::TID_OPTION);
    EXPECT_NO_THROW(Property{plain.item()});
}

TEST_F(KpsProperty, DefinitionValues)
{
    const Node p = definition();
    p.u16(kps::VID_VALUE_ID, 8034).u16(8024, 0xFFFF);
    Property property(p.item());
    EXPECT_EQ(property.displayName, "Gain");
    // The default is stored in 16 bits under 8024 and widened to 32 without sign: 0xFFFF gives
    // 65535. With VID_SIGNED set, the same two bytes give -1.
    EXPECT_EQ(property.defaultValue, ulvo::Variant(std::int32_t{65535}));
    EXPECT_EQ(property.format, 7);
    EXPECT_TRUE(property.plainFormat);
    p.u8(kps::VID_SIGNED, 1);
    Property signedProperty(p.item());
    EXPECT_EQ(signedProperty.defaultValue.kind(), ulvo::Variant::Kind::Int32);
    EXPECT_EQ(signedProperty.defaultValue.toInt(), -1);
    EXPECT_EQ(signedProperty.format, 9);

    const Node both = definition();
    // Two defaults of different types are present, and the real one wins over the integer 7.
    both.real(12007, 2.5).u32(10042, 7).wide(kps::VID_DISPLAY_NAME, u"");
    Property real(both.item());
    EXPECT_EQ(real.defaultValue, ulvo::Variant(2.5));
    EXPECT_EQ(real.displayName, "Gain");
}

TEST_F(KpsProperty, Radix)
{
    struct Case
    {
        // -1 means that no radix is stored. That still gives radix 10, but radixDecimal is true
        // only for a stored 0, so the two cases stay distinguishable.
        int stored;
        std::uint32_t radix;
        bool decimal;
    };
    for (const Case& c :
         {Case{0, 10, true}, Case{-1, 10, false}, Case{1, 16, false}, Case{2, 2, false}, Case{3, 8, false}})
    {
        const Node p = definition();
        if (c.stored >= 0)
            p.u8(kps::VID_RADIX, static_cast<std::uint8_t>(c.stored));
        Property property(p.item());
        EXPECT_EQ(property.radix, c.radix) << c.stored;
        EXPECT_EQ(property.radixDecimal, c.decimal) << c.stored;
    }
    Property hex(definition().u8(kps::VID_RADIX, 1).item());
    // 7 is none of the codes tried above. init() on an existing property then keeps the earlier 16
    // instead of falling back to 10.
    hex.init(definition().u8(kps::VID_RADIX, 7).item());
    EXPECT_EQ(hex.radix, 16u);
}

TEST_F(KpsProperty, ConditionKinds)
{
    const Node p = definition();
    p.u16(kps::VID_VALUE_ID, 8034);
    // Slot and comparator: a comparison.
    const Node compared =
        p.add(kps::TID_CONDITION).u16(kps::VID_VALUE_ID, 8034).u16(kps::VID_REFERENCE_SLOT, 1);
    // Comparator 3 is equality, so this holds for a target value of 4.
    compared.u8(kps::VID_COMPARATOR, 3).u16(8034, 4).add(kps::TID_PROPERTY);
    // 6013 alone: presence.
    p.add(kps::TID_CONDITION).u16(kps::VID_VALUE_ID, 8035).u8(kps::VID_BOOLEAN, 1).add(kps::TID_PROPERTY);
    // Neither: equality.
    p.add(kps::TID_CONDITION).u16(kps::VID_VALUE_ID, 8036).u16(8036, 2).add(kps::TID_PROPERTY);
    Property property(p.item());
    ASSERT_EQ(property.conditions.size(), 3u);
    EXPECT_EQ(property.conditions[0].vid, 8034);
    // A presence condition reports 0 as its vid, unlike the comparison before it, which reports
    // the value it compares.
    EXPECT_EQ(property.conditions[1].vid, 0);
    // Serials grow in the order in which the conditions are defined.
    EXPECT_LT(property.conditions[0].serial, property.conditions[1].serial);

    const Node item = setupItem();
    // The item holds no values yet, so the equality operands 4 and 2 have nothing to match and the
    // presence test fails too.
    EXPECT_FALSE(property.conditions[0].test(item));
    EXPECT_FALSE(property.conditions[1].test(item));
    EXPECT_FALSE(property.conditions[2].test(item));
    // 8035 is stored as 0 on purpose: the second condition must pass because the value exists, not
    // because it is non-zero.
    item.u16(8034, 4).u16(8035, 0).u16(8036, 2);
    EXPECT_TRUE(property.conditions[0].test(item));
    EXPECT_TRUE(property.conditions[1].test(item));
    EXPECT_TRUE(property.conditions[2].test(item));
}

// Tests of one condition item with a comparator and an operand on a target value.
class Comparison : public KpsProperty
{
protected:
    // Evaluates "target comparator operand", in that order: comparator 1 with operand 5 and target
    // 4 asks whether 4 < 5. The vid goes straight to MakeVidCompareFunction and isn't stored in
    // the condition. levels says how many parents to climb from the item before its value is read.
    bool holds(std::uint16_t vid, std::uint8_t comparator, bool isSigned,
               const std::function<void(const Node&)>& operand,
               const std::function<void(const Node&)>& target, std::uint8_t levels = 0)
    {
        const Node condition = definition().add(kps::TID_CONDITION);
        condition.u8(kps::VID_COMPARATOR, comparator).u8(kps::VID_SIGNED, isSigned ? 1 : 0);
        operand(condition);
        const Node item = setupItem();
        target(item);
        return kps::MakeVidCompareFunction(vid, condition, levels)(item);
    }
};

TEST_F(Comparison, TwentyFourBitValuesSignExtendOnlyWhenSigned)
{
    constexpr std::uint16_t vid = 1028;
    const auto bytes = [](std::uint8_t a, std::uint8_t b, std::uint8_t c)
    {
        // Captures by copy, because holds() runs the returned function after the parameters of the
        // outer lambda are gone.
        return [=](const Node& n)
        {
            const std::uint8_t raw[3] = {a, b, c};
            BL5_setValue(n, vid, raw, 3);
        };
    };
    // The bytes are little-endian. The operand is 0x7FFFFF = 8388607 and the target 0x800000,
    // which is -8388608 when signed and so less. Unsigned it is 8388608, which is greater, and the
    // next check fails.
    EXPECT_TRUE(holds(vid, 1, true, bytes(0xFF, 0xFF, 0x7F), bytes(0x00, 0x00, 0x80)));
    EXPECT_FALSE(holds(vid, 1, false, bytes(0xFF, 0xFF, 0x7F), bytes(0x00, 0x00, 0x80)));
}

TEST_F(Comparison, TextsCompareBytewise)
{
    const auto text = [](const char* value) { return [=](const Node& n) { n.text(kps::VID_NAME, value); }; };
    const auto nothing = [](const Node&) {};
    // The target "ab" is a prefix of the operand "abc", and the shorter text sorts first. A target
    // without any name also sorts before "abc".
    EXPECT_TRUE(holds(kps::VID_NAME, 1, false, text("abc"), text("ab")));
    EXPECT_TRUE(holds(kps::VID_NAME, 1, false, text("abc"), nothing));
    EXPECT_FALSE(holds(kps::VID_NAME, 1, false, text("abc"), text("abd")));
    // UTF-8 bytes above 0x7F sort after ASCII.
    EXPECT_TRUE(holds(kps::VID_NAME, 2, false, text("z"), text("\xC3\xA9")));
}

TEST_F(Comparison, OperatorsAndLevels)
{
    const auto value = [](std::uint16_t v) { return [=](const Node& n) { n.u16(8034, v); }; };
    struct Case
    {
        std::uint8_t comparator;
        std::uint16_t target;
        bool holds;
    };
    // The operand is 5 throughout. Comparators 1 to 4 are less, greater, equal and not equal; a
    // target of 5 satisfies 5, and a target of 4 fails 6.
    for (const Case& c : {Case{1, 4, true}, Case{2, 4, false}, Case{3, 5, true}, Case{4, 5, false},
                          Case{5, 5, true}, Case{6, 4, false}})
        EXPECT_EQ(holds(8034, c.comparator, false, value(5), value(c.target)), c.holds) << int(c.comparator);
    // A real against NaN: only "not equal" holds.
    const auto real = [](double v) { return [=](const Node& n) { n.real(1000, v); }; };
    EXPECT_FALSE(holds(1000, 3, false, real(1.0), real(std::nan(""))));
    EXPECT_TRUE(holds(1000, 4, false, real(1.0), real(std::nan(""))));

    // Two levels up from an item whose parent is the root: no such item.
    const Node condition = definition().add(kps::TID_CONDITION).u16(8034, 0);
    const Node child = rootOf(m_setup.handle()).add(170);
    EXPECT_FALSE(kps::MakeVidCompareFunction(8034, condition, 2)(child));
    // One level up from the new 171 is the child, which exists but holds no 8034. Here the missing
    // number counts as 0 and equals the operand, whereas a missing item fails the test even
    // against 0.
    EXPECT_TRUE(kps::MakeVidCompareFunction(8034, condition, 1)(child.add(171)));
}

TEST_F(KpsProperty, SpecialisationsAreCached)
{
    const Node p = definition();
    p.u16(kps::VID_VALUE_ID, 8034).u16(8024, 1);
    const Node condition = p.add(kps::TID_CONDITION).u8(kps::VID_BOOLEAN, 1).u16(kps::VID_VALUE_ID, 8035);
    // The nested property overrides only the default and the presence; the specialised property
    // takes the rest from the base.
    condition.add(kps::TID_PROPERTY).u16(8024, 9).u8(kps::VID_PRESENT, 0);
    const auto base = std::make_shared<Property>(p.item());
    const kps::PropertyPtr special = base->conditions[0].specialise(base);
    // The second call must return the same object, so the pointers are compared rather than the
    // contents.
    EXPECT_EQ(base->conditions[0].specialise(base), special);
    EXPECT_NE(special, base);
    EXPECT_EQ(special->defaultValue.toInt(), 9);
    EXPECT_FALSE(special->present);
    // The vid isn't repeated in the nested property and is carried over from the base, which
    // itself keeps its default of 1.
    EXPECT_EQ(special->vid, 8034);
    EXPECT_EQ(base->defaultValue.toInt(), 1);
}

TEST_F(KpsProperty, OptionsByValue)
{
    const Node p = definition();
    p.u16(kps::VID_VALUE_ID, 10000);
    p.add(kps::TID_OPTION, "Five").u32(10000, 5);
    p.add(kps::TID_OPTION, "Range")
        .u8(kps::VID_IS_RANGE, 1)
        .u64(kps::VID_MINIMUM_INT, 0)
        .u64(kps::VID_MAXIMUM_INT, 10);
    Property property(p.item());
    EXPECT_TRUE(property.hasRangeOptions);
    ASSERT_EQ(property.options.size(), 2u);
    // 5 fits both the single value and the range 0 to 10, and the first option is returned. 7 fits
    // only the range, and 11 fits neither and gives null. The results point into property.options,
    // so they are valid only as long as that vector is.
    EXPECT_EQ(property.optionForValue(ulvo::Variant(std::uint32_t{5})), &property.options[0]);
    EXPECT_EQ(property.optionForValue(ulvo::Variant(std::uint32_t{7})), &property.options[1]);
    EXPECT_EQ(property.optionForValue(ulvo::Variant(std::uint32_t{11})), nullptr);
    EXPECT_EQ(property.optionByName("Range"), &property.options[1]);
}

} // namespace
} // namespace ryn::testing

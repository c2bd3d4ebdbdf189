// The storage-item forms of the scaling types, written to and read back from a memory session.
#include "ulvocom_functionstring.h"
#include "ulvocom_functiontable.h"
#include "ulvocom_rationalfunction.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"

#include <gtest/gtest.h>

namespace
{

using ulvocom::FunctionString;
using ulvocom::FunctionTable;
using ulvocom::RationalFunction;
using ulvocom::Var;

class ScalingStorage : public ::testing::Test
{
protected:
    ScalingStorage() : m_session(BL5_newSession()) { BL5_addRefCount(m_session); }
    ~ScalingStorage() override { BL5_remRefCount(m_session); }

    BL5_Item item(std::uint16_t tid) { return Brindle5::Item::appendItem(BL5_getRoot(m_session), tid); }
    // Whether the item holds a double under the id.
    static bool has(BL5_Item item, std::uint16_t vid)
    {
        double value = 0;
        return BL5_getValue(item, vid, &value, sizeof value) == static_cast<int>(sizeof value);
    }

private:
    BL5_Session m_session;
};

RationalFunction rational(double a, double b, double c, double d)
{
    return RationalFunction::fromCoefficients(Var::fromDouble(a), Var::fromDouble(b), Var::fromDouble(c),
                                              Var::fromDouble(d));
}

void expectSame(const RationalFunction& read, const RationalFunction& written)
{
    EXPECT_EQ(read.a().toDouble(), written.a().toDouble());
    EXPECT_EQ(read.b().toDouble(), written.b().toDouble());
    EXPECT_EQ(read.c().toDouble(), written.c().toDouble());
    EXPECT_EQ(read.d().toDouble(), written.d().toDouble());
}

TEST_F(ScalingStorage, RationalFunctionsTakeTheFormTheirItemAsksFor)
{
    struct Case
    {
        RationalFunction function;
        std::uint16_t tid;
        bool linearForm;
    };
    for (const Case& c : {Case{rational(2, 5, 0, 1), 101, true}, Case{rational(3, 4, 1, 0), 101, true},
                          Case{rational(2, 5, 0, 1), 288, false}, Case{rational(1, 2, 3, 4), 101, false}})
    {
        const BL5_Item stored = item(c.tid);
        c.function.writeBrindle(stored);
        EXPECT_EQ(has(stored, 1011), c.linearForm) << c.function.toString();
        EXPECT_EQ(has(stored, 12012), !c.linearForm) << c.function.toString();
        RationalFunction read;
        if (c.linearForm)
            read.readBrindleLinear(stored);
        else
            read.readBrindle(stored);
        expectSame(read, c.function);
    }

    const BL5_Item stored = item(101);
    EXPECT_THROW(rational(1, 2, 3, 4).writeBrindleLinear(stored), ulvo::Exception);
    EXPECT_FALSE(has(stored, 1011)) << "nothing written";
    RationalFunction absent = rational(7, 7, 7, 7);
    absent.readBrindle(stored);
    EXPECT_TRUE(absent.isIdentity());
}

TEST_F(ScalingStorage, FunctionTablesKeepTypedRawsAndTheirFlags)
{
    FunctionTable table;
    table.setEntries({{Var::fromSigned(10, Var::kI32), Var::fromDouble(100)},
                      {Var::fromDouble(-2.5), Var::fromDouble(-25)},
                      {Var::fromUnsigned(70000, Var::kU32), Var::fromDouble(7)}});
    table.setInterpolate(false);
    table.setSigned(true);
    table.setErrorValue(Var::fromDouble(-1));
    const BL5_Item stored = item(102);
    table.writeBrindle(stored);

    FunctionTable read;
    ASSERT_TRUE(read.readBrindle(stored));
    EXPECT_TRUE(read.equals(table));
    // The 16-bit raw is the whole part, for readers that know no other.
    std::uint16_t raw16 = 0;
    BL5_getValue(BL5_getItem(stored, 108, 0), 1025, &raw16, sizeof raw16);
    EXPECT_EQ(raw16, static_cast<std::uint16_t>(-2));

    // Without entries the flags are taken and the old entries stay.
    const BL5_Item bare = item(102);
    FunctionTable(FunctionTable()).writeBrindle(bare);
    FunctionTable kept = table;
    EXPECT_FALSE(kept.readBrindle(bare));
    EXPECT_EQ(kept.entries().size(), 3u);
    EXPECT_TRUE(kept.interpolate());
    EXPECT_EQ(kept.errorValue().type(), 0u);
}

TEST_F(ScalingStorage, FunctionStringsKeepValuesRangesAndTexts)
{
    FunctionString strings;
    strings.setEntries(
        {{Var::fromDouble(5), Var::fromDouble(10), L"mid"}, {Var::fromDouble(1), Var(), L"one"}});
    strings.setErrorText(L"?");
    const BL5_Item stored = item(132);
    strings.writeBrindle(stored);
    FunctionString read;
    ASSERT_TRUE(read.readBrindle(stored));
    ASSERT_EQ(read.entries().size(), 2u);
    EXPECT_EQ(read.entries()[0].text, L"one");
    EXPECT_EQ(read.entries()[0].b.type(), 0u);
    EXPECT_EQ(read.entries()[1].b.toDouble(), 10);
    EXPECT_EQ(read.errorText(), L"?");
}

TEST(ScalingCopies, CopiesStartUnreferencedAndOwnTheirEntries)
{
    ulvo::RCPtr<FunctionString> shared(new FunctionString);
    shared->setEntries({{Var::fromDouble(0), Var(), L"zero"}});
    ulvo::RCPtr<FunctionString> second = shared;
    ulvo::RCPtr<FunctionString> copy(new FunctionString(*shared));
    EXPECT_EQ(copy->refCount(), 1);
    copy->setEntries({});
    EXPECT_EQ(shared->entries().size(), 1u);
    copy.reset();
    EXPECT_EQ(shared->refCount(), 2);
}

} // namespace

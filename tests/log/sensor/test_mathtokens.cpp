/*
 * Checks how maths formulas stored as token items are read, turned into script text and written
 * back. The fixture keeps one formula item in a storage session, and its helpers append tokens and
 * inputs to it, with the order of the calls being the order of the formula. MathTokenList reads
 * tokens, input names and range; LogSensorInfo builds on it and decides whether the script or the
 * tokens count.
 */
#include "log_mathtokenlist.h"
#include "log_sensorinfo.h"

#include "ulvo_brindleitem.h"
#include "ulvo_exception.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{

using ryn::LogSensorInfo;
using ryn::MathTokenList;

// A storage document with one maths formula item whose tokens and inputs the tests add.
class MathTokenStorage : public ::testing::Test
{
protected:
    static constexpr std::uint16_t kMathsSensor = 130;

    MathTokenStorage() : m_session(BL5_newSession())
    {
        BL5_addRefCount(m_session);
        m_item = Brindle5::Item::appendItem(BL5_getRoot(m_session), kMathsSensor);
    }
    ~MathTokenStorage() override { BL5_remRefCount(m_session); }

    template<class T>
    static void put(BL5_Item item, std::uint16_t vid, T value)
    {
        BL5_setValue(item, vid, &value, sizeof value);
    }

    // Codes and numbers share item kind 110 and differ by the value they hold, 1055 or 1056.
    void code(std::int16_t value) { put(Brindle5::Item::appendItem(m_item, 110), 1055, value); }
    void number(double value) { put(Brindle5::Item::appendItem(m_item, 110), 1056, value); }
    // Positions count from 1. Inputs are items of their own, so they may be added in any order or
    // after the tokens.
    void input(std::uint16_t position, const wchar_t* name)
    {
        const BL5_Item item = Brindle5::Item::appendItem(m_item, 112);
        put(item, 1052, position);
        BL5_setUtf16(item, 1002, Brindle5::toUtf16(name).c_str());
    }
    int tokenItems() const { return BL5_getItemCount(m_item, 110); }

    // Reads the item afresh each time, so a second call sees what was written in between.
    LogSensorInfo readSensor() const
    {
        LogSensorInfo sensor;
        EXPECT_TRUE(sensor.readBrindle(m_item));
        return sensor;
    }

    BL5_Session m_session;
    BL5_Item m_item;
};

TEST_F(MathTokenStorage, TokensInputsAndRangeAreRead)
{
    // Codes of zero or below refer to inputs and are renumbered by appearance: 0, -3, 0 become 0,
    // -1, -2, whatever was stored. A number gets code 255 and carries its value.
    for (std::int16_t c : {5, 0, -3, 0})
        code(c);
    put(Brindle5::Item::appendItem(m_item, 110), 1089, std::int16_t(7)); // neither code nor number
    number(2.5);
    // Position 3 makes the list three long, with the unnamed first two left empty. Positions 0 and
    // 65 are ignored.
    input(3, L"Third");
    input(0, L"Ignored");
    input(65, L"Ignored");
    put(m_item, 1005, 100.0);
    put(m_item, 1006, -50.0);

    MathTokenList list;
    ASSERT_TRUE(list.readBrindle(m_item));
    const std::vector<std::pair<std::int32_t, double>> expected = {
        {5, 0}, {0, 0}, {-1, 0}, {-2, 0}, {255, 2.5}};
    ASSERT_EQ(list.tokens.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(std::make_pair(list.tokens[i].code, list.tokens[i].value), expected[i]) << i;
    EXPECT_EQ(list.inputNames, (std::vector<ulvo::String>{L"", L"", L"Third"}));
    // Both fixed bounds: kept in stored order, automatic range off.
    EXPECT_FALSE(list.autoRange);
    EXPECT_EQ(std::make_pair(list.minimum, list.maximum), std::make_pair(100.0, -50.0));
}

TEST_F(MathTokenStorage, WithoutBothFixedBoundsTheAutomaticRangeIsTaken)
{
    const struct
    {
        // A lone fixed bound does not switch the automatic range off, but it fills in for a
        // missing automatic one: 10 and 20 in the third case. In the second case the automatic 1
        // wins over the fixed 10. With nothing stored the range is 0 to 65535.
        std::optional<double> fixedLow, autoLow, autoHigh;
        std::optional<std::uint8_t> automatic;
        bool autoRange;
        double low, high;
    } cases[] = {
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, true, 0.0, 65535.0},
        {10.0, 1.0, 2.0, std::uint8_t(0), false, 1.0, 2.0},
        {10.0, std::nullopt, 20.0, std::nullopt, true, 10.0, 20.0},
        {std::nullopt, -5.0, std::nullopt, std::uint8_t(3), true, -5.0, 65535.0},
    };
    for (const auto& c : cases)
    {
        const BL5_Item item = Brindle5::Item::appendItem(BL5_getRoot(m_session), kMathsSensor);
        if (c.fixedLow)
            put(item, 1005, *c.fixedLow);
        if (c.autoLow)
            put(item, 1087, *c.autoLow);
        if (c.autoHigh)
            put(item, 1088, *c.autoHigh);
        if (c.automatic)
            put(item, 1082, *c.automatic);
        MathTokenList list;
        // False because there are no tokens, yet the range has been read all the same.
        EXPECT_FALSE(list.readBrindle(item));
        EXPECT_EQ(list.autoRange, c.autoRange);
        EXPECT_EQ(std::make_pair(list.minimum, list.maximum), std::make_pair(c.low, c.high));
    }
}

TEST_F(MathTokenStorage, ASensorWithTokensAndNoScriptGetsTheConvertedScript)
{
    // Code 0 refers to input 1 and code 1 is the plus sign, which gives 'Speed' + 2.5.
    code(0);
    code(1);
    number(2.5);
    input(1, L"Speed");
    const LogSensorInfo sensor = readSensor();
    EXPECT_EQ(sensor.kindName(), L"Maths");
    EXPECT_EQ(sensor.mathFunction, L"'Speed' + 2.5");

    // A stored script wins over the tokens.
    BL5_setUtf16(m_item, 4007, u"'Speed' * 2");
    EXPECT_EQ(readSensor().mathFunction, L"'Speed' * 2");
}

// A name holding a quote would end the channel reference early; tokens that make no expression
// would give a script computing something else. Neither becomes a script, and the tokens stay.
TEST_F(MathTokenStorage, AFormulaThatCannotBeWrittenLeavesNoScriptAndKeepsItsTokens)
{
    const struct
    {
        std::vector<std::int16_t> codes;
        const wchar_t* inputName;
    } cases[] = {{{0}, L"it's"}, {{5, 0}, L"A"}, {{0, 0}, L"A"}};
    for (const auto& c : cases)
    {
        // The cases share one item, so the tokens and inputs of the previous case must go first.
        BL5_deleteItems(m_item, 110);
        BL5_deleteItems(m_item, 112);
        for (std::int16_t each : c.codes)
            code(each);
        input(1, c.inputName);
        // Reading the sensor succeeds with an empty script, while calling toScript directly
        // throws.
        const LogSensorInfo sensor = readSensor();
        EXPECT_TRUE(sensor.mathFunction.empty()) << ulvo::toUtf8(sensor.mathFunction);
        EXPECT_TRUE(sensor.mathTokens.hasTokens());
        ulvo::String script;
        EXPECT_THROW(sensor.mathTokens.toScript(script), ulvo::Exception);
        sensor.writeBrindle(m_item);
        EXPECT_GT(tokenItems(), 0);
    }
}

TEST_F(MathTokenStorage, ANewScriptDropsTheTokensAndWritingThenDeletesThem)
{
    code(0);
    input(1, L"Rpm");
    LogSensorInfo sensor = readSensor();
    EXPECT_EQ(sensor.mathFunction, L"'Rpm'");
    // Setting the text that the tokens already gave is no change, so they stay.
    sensor.setMathFunction(L"'Rpm'");
    EXPECT_TRUE(sensor.mathTokens.hasTokens());
    const ulvo::RCPtr<LogSensorInfo> copy(sensor.clone());
    EXPECT_EQ(copy->mathTokens.inputNames, sensor.mathTokens.inputNames);

    // A different text makes the tokens outdated, and the input names go with them. Storage still
    // holds the old token items until writeBrindle deletes them.
    sensor.setMathFunction(L"'Rpm' / 60");
    EXPECT_FALSE(sensor.mathTokens.hasTokens());
    EXPECT_TRUE(sensor.mathTokens.inputNames.empty());
    sensor.writeBrindle(m_item);
    EXPECT_EQ(tokenItems(), 0);
    EXPECT_EQ(readSensor().mathFunction, L"'Rpm' / 60");
}

} // namespace

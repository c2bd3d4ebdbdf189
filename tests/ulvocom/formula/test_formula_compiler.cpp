#include "formula_fixture.h"
#include "ulvocom_calibration.h"

#include "ulvo_parser_errors.h"

#include <gtest/gtest.h>

namespace
{

using formulatest::listing;

struct Compiled
{
    bool ok = false;
    std::string code;
    ulvo::parsers::ListReporter errors;
};

Compiled compileText(ulvocom::ICalibration* owner, const std::string& text)
{
    Compiled result;
    ulvocom::FormulaA2LVM vm;
    result.ok = vm.compile(owner, text, &result.errors);
    result.code = listing(vm);
    return result;
}

struct CompilerTest : ::testing::Test
{
    Compiled compile(const std::string& text) { return compileText(f.calibration.get(), text); }
    ecutest::OrtFixture f;
};

struct EmitCase
{
    const char* text;
    const char* code;
};

TEST_F(CompilerTest, EmitsPostfixInstructions)
{
    const EmitCase cases[] = {
        {"1 + 2 * 3", "N1 N2 N3 Star Plus"},
        {"8 - 2 - 1", "N8 N2 Minus N1 Minus"},
        {"1 ? 2 : 3 ? 4 : 5", "N1 Jz4 N2 J9 N3 Jz8 N4 J9 N5"},
        {"-X1", "X0 Negate"},
        {"X", "X0"},
        {"+5", "N5"},
        {"!!1", "N1 LogicalNot LogicalNot"},
        {"1 2", "N1"},
        {"0x1F << 2 >> 1", "N31 N2 ShiftLeft N1 ShiftRight"},
        {"1 < 2 == 3 >= 4 != 0", "N1 N2 LtOp N3 N4 GeOp EqOp N0 NeOp"},
        {"1 | 2 ^ 3 & 4 && 5 || 6", "N1 N2 N3 N4 And Xor BitOr N5 LogicalAnd N6 LogicalOr"},
        {"7 % 3 / 2.5e1", "N7 N3 Percent N25 Slash"},
        {"(1 + 2) * 3 // comment", "N1 N2 Plus N3 Star"},
        {"/* c */ pow(2, 3) + sin(0) + interp(map('Fuel'), 1, 2, 3)",
         "N2 N3 F18/2 N0 F0/1 Plus @Fuel N1 N2 N3 F24/4 Plus"},
        // The fixture's two options differ only in case; the later one answers.
        {"option('boost MODE') + table(\"Cold Start\") + channel('RPM') + map('spark')",
         "@boost mode @Cold Start Plus @Engine Speed Plus @Ignition Plus"},
    };
    for (const EmitCase& c : cases)
    {
        const Compiled result = compile(c.text);
        EXPECT_TRUE(result.ok) << c.text;
        EXPECT_EQ(result.code, c.code) << c.text;
    }
}

struct ErrorCase
{
    const char* text;
    std::int32_t code;
    const char* message;
    std::int32_t column;
};

TEST_F(CompilerTest, ReportsEachErrorWithItsCodeAndPosition)
{
    const ErrorCase cases[] = {
        {"", 1001, "Expected Expression", 0},
        {"1 +", 1001, "Expected Expression", 0},
        {"foo", 1001, "Expected ArgumentList", 0},
        {"X0", 1000, "Invalid input variable: X0", 1},
        {"2 * 1a", 1000, "Invalid character in numeric literal", 5},
        {"pow(2)", 1000, "Too few arguments for function: pow", 1},
        {"1 + sin(1, 2)", 1000, "Too many arguments for function: sin", 5},
        {"nosuch(1)", 2005, "Unknown function: nosuch", 1},
        {"1 + option('Missing')", 2005, "OptionReference not found: 'Missing'", 12},
        {"map('Fuel'", 1001, "Expected RightParen", 0},
        {"1 ? 2", 1001, "Expected Colon", 0},
        {"(1 + 2", 1001, "Expected RightParen", 0},
        {"table(3)", 1001, "Unexpected symbol: IntLiteral \"3\". Expected StringLiteral", 7},
        {"sysc(NONE)", 3000, "including file: \"NONE\"", 0},
    };
    for (const ErrorCase& c : cases)
    {
        const Compiled result = compile(c.text);
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_EQ(result.code, "") << c.text;
        ASSERT_FALSE(result.errors.diagnostics().empty()) << c.text;
        const ulvo::parsers::Diagnostic& first = result.errors.diagnostics().front();
        EXPECT_EQ(first.code, c.code) << c.text;
        EXPECT_EQ(first.message, c.message) << c.text;
        if (c.column)
        {
            EXPECT_EQ(first.location.column, c.column) << c.text;
        }
    }
}

TEST_F(CompilerTest, ReferencedItemsAreKeptOnceInOrder)
{
    ulvocom::FormulaA2LVM vm;
    ASSERT_TRUE(vm.compile(f.calibration.get(), "map('Fuel') + option('Boost Mode') * map('FUEL')", nullptr));
    ASSERT_EQ(vm.referencedItems().size(), 2u);
    EXPECT_EQ(vm.referencedItems()[0], f.fuel);
    EXPECT_EQ(vm.referencedItems()[1], f.boostModeLower);
}

TEST_F(CompilerTest, ThrowingReporterRaisesTheFirstError)
{
    ulvocom::FormulaA2LVM vm;
    ulvo::parsers::ThrowingReporter reporter;
    EXPECT_THROW(vm.compile(f.calibration.get(), "1 + nosuch(2)", &reporter), ulvo::parsers::ErrorException);
    EXPECT_TRUE(vm.instructions().empty());
}

TEST_F(CompilerTest, DeepNestingStopsWithOneErrorInsteadOfTheStack)
{
    for (const std::string& open :
         {std::string("("), std::string("-"), std::string("!"), std::string("1?1:")})
    {
        std::string text;
        for (int i = 0; i < 100000; ++i)
            text += open;
        text += "1";
        const Compiled result = compile(text);
        EXPECT_FALSE(result.ok);
        ASSERT_EQ(result.errors.diagnostics().size(), 1u) << open;
        EXPECT_EQ(result.errors.diagnostics().front().code, 3013);
        EXPECT_EQ(result.errors.diagnostics().front().message, "Expression nested too deeply");
    }
    std::string fine;
    for (int i = 0; i < 200; ++i)
        fine += "(";
    fine += "1";
    fine += std::string(200, ')');
    EXPECT_TRUE(compile(fine).ok);
}

struct SystemConstantTest : ::testing::Test
{
    SystemConstantTest()
    {
        f.ort->addSection({L"SYSTEM_CONSTANTS", L"GEARS", L"6", L"TWICE", L"sysc(GEARS) * 2", L"SELF",
                           L"1 + sysc(SELF)", L"PAIR", L"1 ? 2"});
        calibration = new ulvocom::Calibration(f.ort);
    }
    ecutest::OrtFixture f;
    ulvocom::CalibrationPtr calibration;
};

TEST_F(SystemConstantTest, ConstantsAreParsedInPlaceAndNest)
{
    EXPECT_EQ(compileText(calibration.get(), "sysc(GEARS) + 1").code, "N6 N1 Plus");
    EXPECT_EQ(compileText(calibration.get(), "10 - sysc(TWICE)").code, "N10 N6 N2 Star Minus");
    const Compiled broken = compileText(calibration.get(), "sysc(PAIR)");
    EXPECT_FALSE(broken.ok);
    EXPECT_EQ(broken.errors.diagnostics().front().message, "Expected Colon");
}

TEST_F(SystemConstantTest, AConstantIncludingItselfEnds)
{
    const Compiled result = compileText(calibration.get(), "sysc(SELF)");
    EXPECT_FALSE(result.ok);
    ASSERT_EQ(result.errors.diagnostics().size(), 1u);
    EXPECT_EQ(result.errors.diagnostics().front().code, 3013);
}

} // namespace

#include "formula_fixture.h"
#include "ulvocom_calibration.h"
#include "ulvocom_enablerformula.h"
#include "ulvocom_enablers.h"

#include <gtest/gtest.h>

namespace
{

using ulvocom::EnablerFormula;

struct EnablerFormulaTest : ::testing::Test
{
    EnablerFormulaTest()
    {
        calibration = new ulvocom::Calibration(f.ort);
        f.ort->setCalibration(calibration.get());
        formula->setResultHandler([this](bool result) { results.push_back(result); });
    }

    void write(const ulvocom::MetaObject* item, double value, ulvocom::ICalibration* into = nullptr)
    {
        ASSERT_TRUE(const_cast<ulvocom::MetaObject*>(item)->writeReal(ulvocom::Var::fromDouble(value), {}, 0,
                                                                      into ? into : calibration.get()));
    }
    const ulvocom::MetaObject* watched() const { return formula->program()->referencedItems().at(0); }
    std::string firstError() const
    {
        const auto& records = formula->errors().diagnostics();
        return records.empty() ? "" : std::to_string(records.front().code) + " " + records.front().message;
    }

    ecutest::OrtFixture f;
    ulvocom::CalibrationPtr calibration;
    std::unique_ptr<EnablerFormula> formula = EnablerFormula::create();
    std::vector<bool> results;
};

TEST_F(EnablerFormulaTest, EmptyTextEnablesWithoutEvaluating)
{
    EXPECT_TRUE(formula->setOwner(calibration.get()));
    EXPECT_TRUE(formula->setText(L""));
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(formula->watchedRanges().empty());
    EXPECT_TRUE(formula->evaluate());
}

TEST_F(EnablerFormulaTest, FollowsTheWatchedOptionOnceForEachChange)
{
    formula->setOwner(calibration.get());
    formula->setText(L"option('Boost Mode')");
    EXPECT_EQ(results, std::vector<bool>{false});
    write(watched(), 1);
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    // Memory no referenced item occupies is of no concern.
    write(f.coolant, 7);
    EXPECT_EQ(results.size(), 2u);
    formula->setText(L"option('Boost Mode')");
    formula->setOwner(calibration.get());
    EXPECT_EQ(results.size(), 2u);
}

TEST_F(EnablerFormulaTest, AMapIsWatchedWithWhatItDependsOn)
{
    formula->setOwner(calibration.get());
    formula->setText(L"map('Fuel') >= 0");
    ulvocom::MemoryRangeSet expected;
    expected.addItem(f.fuel);
    EXPECT_EQ(formula->watchedRanges().ranges(), expected.ranges());
    EXPECT_FALSE(formula->watchedRanges().empty());
}

TEST_F(EnablerFormulaTest, ANewOwnerReplacesTheOldOne)
{
    // Without an owner nothing compiles, and the item stays enabled.
    formula->setText(L"option('Boost Mode')");
    EXPECT_EQ(results, std::vector<bool>{true});
    formula->setOwner(calibration.get());
    ulvocom::CalibrationPtr other(new ulvocom::Calibration(f.ort));
    formula->setOwner(other.get());
    const std::size_t before = results.size();
    write(watched(), 1);
    EXPECT_EQ(results.size(), before);
    write(watched(), 1, other.get());
    EXPECT_EQ(results.size(), before + 1);
}

TEST_F(EnablerFormulaTest, FailuresKeepTheItemEnabledAndAreRecorded)
{
    formula->setOwner(calibration.get());
    formula->setText(L"X1 + 1");
    EXPECT_TRUE(formula->evaluate());
    EXPECT_EQ(firstError(), "1 Input variable index out of range");
    EXPECT_TRUE(results.empty());
    formula->setText(L"option('Boost Mod')");
    EXPECT_TRUE(formula->evaluate());
    EXPECT_EQ(firstError(), "2005 OptionReference not found: 'Boost Mod'");
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
}

TEST_F(EnablerFormulaTest, DefinitionConditionsSwitchTheirItems)
{
    ulvo::parsers::SourceLocation at{"ecu.def", 7, 20, 300, 0};
    ulvo::parsers::ListReporter reporter;
    const ulvocom::Enablers enablers = ulvocom::createEnablers({{f.fuel, L"", L"Boost Mode", at},
                                                                {f.ignition, L"1 +\n nosuch(2)", L"", at},
                                                                {f.coldStart, L"", L"", at}},
                                                               calibration.get(), &reporter);
    ASSERT_EQ(enablers.size(), 2u);
    EXPECT_FALSE(f.fuel->isEnabled());
    EXPECT_TRUE(f.ignition->isEnabled());
    write(enablers[0]->program()->referencedItems().at(0), 1);
    EXPECT_TRUE(f.fuel->isEnabled());
    ASSERT_FALSE(reporter.diagnostics().empty());
    const ulvo::parsers::Diagnostic& moved = reporter.diagnostics().front();
    EXPECT_EQ(moved.message, "Unknown function: nosuch");
    EXPECT_EQ(moved.location.file, "ecu.def");
    EXPECT_EQ(moved.location.line, 8);
    EXPECT_EQ(moved.location.column, 2);
    EXPECT_EQ(moved.location.offset, 305);
}

} // namespace

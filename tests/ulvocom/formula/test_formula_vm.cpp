#include "fixture_folder.h"
#include "formula_fixture.h"
#include "ulvocom_calibration.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace
{

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Distance in units of the last place, with every NaN equal to every other.
std::uint64_t ulpsApart(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b) ? 0 : UINT64_MAX;
    const auto ordered = [](double x)
    {
        const auto bits = std::bit_cast<std::int64_t>(x);
        return bits < 0 ? INT64_MIN - bits : bits;
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return d < 0 ? static_cast<std::uint64_t>(-d) : static_cast<std::uint64_t>(d);
}

// Counts the calibration's reads of region memory.
struct ReadCounter : ulvocom::CalibrationReadObserver
{
    void onRead(const ulvocom::EcuDataRef&, bool) override { ++reads; }
    int reads = 0;
};

struct FormulaVMTest : ::testing::Test
{
    FormulaVMTest()
    {
        calibration = new ulvocom::Calibration(f.ort);
        f.ort->setCalibration(calibration.get());
        setAxis(f.coldStart->tableAxis(), {0, 10, 20});
        for (std::uint32_t i = 0; i < 3; ++i)
            write(*f.coldStart, ulvocom::Dimensions::single(i), 100.0 * (i + 1));
    }

    static void setAxis(ulvocom::Axis& axis, std::initializer_list<double> points)
    {
        std::vector<ulvocom::Var> values;
        for (const double point : points)
            values.push_back(ulvocom::Var::fromDouble(point));
        axis.setPoints(std::move(values));
        axis.setPointCount(static_cast<std::uint32_t>(points.size()));
    }
    void write(const ulvocom::MetaObject& item, const ulvocom::Dimensions& cell, double value)
    {
        ASSERT_TRUE(const_cast<ulvocom::MetaObject&>(item).writeReal(ulvocom::Var::fromDouble(value), cell, 0,
                                                                     calibration.get()));
    }
    double run(const std::string& text)
    {
        ulvo::parsers::ListReporter errors;
        EXPECT_TRUE(vm.compile(calibration.get(), text, &errors)) << text;
        return vm.execute();
    }

    ecutest::OrtFixture f;
    ulvocom::CalibrationPtr calibration;
    ulvocom::FormulaA2LVM vm;
};

struct ValueCase
{
    const char* text;
    double value;
};

TEST_F(FormulaVMTest, EvaluatesOperatorsAndFunctions)
{
    const double most = static_cast<double>(INT64_MIN);
    const ValueCase cases[] = {
        {"7 % 3", 1},
        {"5 / 0", kInf},
        {"-1 >> 1", -1},
        {"1 << 65", 2},
        {"1 << -1", most},
        {"6.9 & 3.2", 2},
        {"6 ^ 3 | 8", 13},
        {"(0/0) & -1", most},
        {"1e300 * 1e300 | 0", most},
        {"0/0 == 0/0", 0},
        {"0/0 != 0/0", 1},
        {"(0/0) && 1", 1},
        {"0 && X1", 0},
        {"1 || X1", 1},
        {"!(0/0)", 0},
        {"(0/0) ? 2 : 3", 2},
        {"0 ? 2 : 3", 3},
        {"1 ? 2 : 0 ? 3 : 4", 2},
        {"0 ? 2 : 0 ? 3 : 4", 4},
        {"3 <= 3 == (2 > 1)", 1},
        {"atan2(1, 1) * 4", std::atan2(1.0, 1.0) * 4},
        {"pow(2, 10) - sqrt(16) + abs(-1)", 1021},
        {"hex(5) + phy(6)", 11},
        {"arg(3) + 1", 1},
        {"min(4) + max(arg(2))", 4},
        {"interp(table('Cold Start'), 15)", 250},
        {"interp(table('Cold Start'), 25)", 300},
        {"interp(table('Cold Start'), -5)", 100},
        {"max(table('Cold Start')) - min(table('Cold Start'))", 200},
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(ulpsApart(run(c.text), c.value), 0u) << c.text << " gives " << vm.execute();
}

TEST_F(FormulaVMTest, EmptyProgramsGiveNaNAndRunTimeErrorsThrow)
{
    EXPECT_TRUE(std::isnan(vm.execute()));
    struct
    {
        const char* text;
        const char* message;
    } failures[] = {{"X1", "Input variable index out of range"},
                    {"interp(5, 1)", "Object reference is null"},
                    {"interp(table('Cold Start'), 1, 2, 3, 4, 5, 6)", "Too many arguments for interp"}};
    for (const auto& failure : failures)
    {
        ASSERT_TRUE(vm.compile(calibration.get(), failure.text, nullptr)) << failure.text;
        try
        {
            vm.execute();
            ADD_FAILURE() << failure.text;
        }
        catch (const ulvocom::FormulaA2LVMException& e)
        {
            EXPECT_EQ(ulvo::toUtf8(e.message()), failure.message) << failure.text;
        }
    }
    // Inputs that lead to each other end as an error.
    vm.compile(calibration.get(), "X1", nullptr);
    vm.setInputValues({ulvocom::FormulaInstruction::input(1), ulvocom::FormulaInstruction::input(0)});
    EXPECT_THROW(vm.execute(), ulvocom::FormulaA2LVMException);
}

TEST_F(FormulaVMTest, FractionalIndexOnAscendingAndDescendingAxes)
{
    ulvocom::Axis& axis = f.coldStart->tableAxis();
    const struct
    {
        double x;
        double up;
        double down;
    } cases[] = {{15, 1.5, 0.5}, {25, 2, 0}, {-5, 0, 2}, {10, 1, 1}, {0, 0, 2}, {kNaN, 2, 2}};
    for (const auto& c : cases)
    {
        setAxis(axis, {0, 10, 20});
        EXPECT_EQ(ulvocom::axisFraction(&axis, c.x), c.up) << c.x;
        setAxis(axis, {20, 10, 0});
        EXPECT_EQ(ulvocom::axisFraction(&axis, c.x), c.down) << c.x;
    }
    EXPECT_EQ(ulvocom::axisFraction(nullptr, 3), 0);
}

TEST_F(FormulaVMTest, MapInterpolationReadsAtMostFourCells)
{
    setAxis(f.fuel->xAxis(), {0, 500, 1000, 1500});
    setAxis(f.fuel->yAxis(), {0, 50, 100});
    ReadCounter counter;
    calibration->addReadObserver(&counter);
    const struct
    {
        const char* text;
        int reads;
    } cases[] = {{"interp(map('Fuel'), 700, 20)", 4},
                 {"interp(map('Fuel'), 1500, 20)", 2},
                 {"interp(map('Fuel'), 2000, 200)", 1},
                 {"interp(map('Fuel'), 500, 50)", 4}};
    for (const auto& c : cases)
    {
        run(c.text);
        counter.reads = 0;
        vm.execute();
        EXPECT_EQ(counter.reads, c.reads) << c.text;
    }
    calibration->removeReadObserver(&counter);
}

TEST_F(FormulaVMTest, RandomArithmeticMatchesFloat64Reference)
{
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("trees", {"7"}, "make_formula_cases.py"));
    std::ifstream in(folder.path("trees.txt"));
    std::size_t cases = 0;
    for (std::string line; std::getline(in, line); ++cases)
    {
        const std::size_t tab = line.find('\t');
        const double expected = std::bit_cast<double>(std::stoull(line.substr(tab + 1), nullptr, 16));
        const double value = run(line.substr(0, tab));
        EXPECT_LE(ulpsApart(value, expected), 1u) << line << " gives " << value;
        ASSERT_FALSE(HasFailure());
    }
    EXPECT_EQ(cases, 2000u);
}

TEST_F(FormulaVMTest, TableAndMapInterpolationMatchNumpy)
{
    setAxis(f.coldStart->tableAxis(), {0, 10, 20, 30, 40, 50, 60, 70});
    for (std::uint32_t i = 0; i < 8; ++i)
        write(*f.coldStart, ulvocom::Dimensions::single(i), 100.0 + 120.0 * i - 3.0 * i * i);
    setAxis(f.fuel->xAxis(), {0, 500, 1000, 1500});
    setAxis(f.fuel->yAxis(), {0, 50, 100});
    for (std::uint32_t i = 0; i < 4; ++i)
        for (std::uint32_t j = 0; j < 3; ++j)
            write(*f.fuel, ulvocom::Dimensions{i, j}, 7.0 * i + 3.0 * j + 1.0);
    ulvo::testing::FixtureFolder folder;
    ASSERT_TRUE(folder.generate("interp", {"3"}, "make_formula_cases.py"));
    std::ifstream in(folder.path("interp.txt"));
    std::size_t cases = 0;
    for (std::string line; std::getline(in, line); ++cases)
    {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        std::string x;
        std::string y;
        words >> x;
        if (kind == "map")
            words >> y;
        double expected = 0;
        words >> expected;
        const std::string formula = kind == "map" ? "interp(map('Fuel'), " + x + ", " + y + ")"
                                                  : "interp(table('Cold Start'), " + x + ")";
        EXPECT_NEAR(run(formula), expected, 1e-9 * (1 + std::fabs(expected))) << line;
    }
    EXPECT_EQ(cases, 400u);
}

} // namespace

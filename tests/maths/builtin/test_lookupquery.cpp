/*
 * Runs user lookup tables as script functions next to the built-in ones. Helpers build a table
 * with a predictable value for any point, add it to a copy of the built-in function list, then
 * parse, link and execute a script with that list. The tests cover interpolation, clamping, choice
 * by argument count, and lookup of several lanes in one call.
 */
#include "maths_builtinfunctions.h"
#include "maths_mathinfo.h"
#include "maths_mathparser.h"
#include "maths_program.h"
#include "maths_vm.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// A maths context whose functions are the built-ins followed by one table function per entry.
ulvo::RCPtr<ryn::MathInfo> lookupQueryInfo(const std::vector<ryn::MathFunction>& tables)
{
    // The function list is a copy, so appending tables leaves the shared built-in list as it was.
    // The same info has to serve both the program and the parser, as in the callers below.
    ulvo::RCPtr<ryn::MathInfo> info(new ryn::MathInfo());
    ulvo::RCPtr<ryn::ConstMathFunctionModel> model(
        new ryn::ConstMathFunctionModel(*ryn::builtinMathFunctionModel()));
    for (const ryn::MathFunction& function : tables)
        model->append(ulvo::RCPtrConst<ryn::MathFunction>(new ryn::MathFunction(function)));
    info->functions = model;
    return info;
}

// Builds a table with two breakpoints per axis, 0 and 10. Its distinct power of ten per axis shows
// in the result which argument went to which axis: (5, 10) gives 0.5 * 1 + 1 * 10 = 10.5.
ulvo::RCPtr<ryn::MathLookupTable> lookupQueryTable(std::size_t axes)
{
    ulvo::RCPtr<ryn::MathLookupTable> table(new ryn::MathLookupTable);
    table->setAxisCount(axes);
    for (std::size_t a = 0; a < axes; ++a)
    {
        table->setAxisLength(a, 2);
        table->setAxisValue(a, 1, 10);
    }
    // Cell value = sum of 10^axis over the axes at their upper breakpoint.
    for (std::size_t cell = 0; cell < table->cellCount(); ++cell)
    {
        std::vector<std::size_t> index(axes);
        double value = 0;
        for (std::size_t a = 0; a < axes; ++a)
        {
            // Bit a of the cell number selects the breakpoint on axis a, which covers the table
            // because each axis has length 2. Cell 5 of three axes is binary 101, so it holds 1 +
            // 100 = 101.
            index[a] = (cell >> a) & 1;
            value += index[a] ? std::pow(10.0, static_cast<double>(a)) : 0.0;
        }
        table->setCell(index.data(), axes, value);
    }
    return table;
}

// Returns the lanes as text with six decimals, separated by spaces. A parse error or a VM
// exception comes back as its message instead, so a test can compare success and failure in the
// same way.
std::string runLookupScript(const wchar_t* script, const std::vector<ryn::MathFunction>& tables,
                            std::int64_t lanes = 1)
{
    const auto info = lookupQueryInfo(tables);
    ryn::MathProgram program(info);
    const ryn::MathCompileStatus status = ryn::parseMathText(script, program, nullptr, info.get());
    if (!status.ok)
        return status.message.utf8_string();
    try
    {
        program.link(true);
        ryn::MathVM vm;
        ryn::MathRegister result;
        vm.execute(result, program, lanes);
        std::string text;
        for (std::int64_t k = 0; k < result.count; ++k)
            text += (k ? " " : "") + std::to_string(result.lanes[k].asReal());
        return text;
    }
    catch (const ryn::MathVMException& e)
    {
        return e.message().utf8_string();
    }
}

TEST(MathLookupQuery, ScriptsCallTablesWithOneArgumentPerAxis)
{
    const std::vector<ryn::MathFunction> tables{
        ryn::MathFunction(L"map2", lookupQueryTable(2), L"User Lookup Table"),
        ryn::MathFunction(L"map3", lookupQueryTable(3), L"User Lookup Table"),
        // Named like a one-argument built-in: found for two arguments only.
        ryn::MathFunction(L"sqrt", lookupQueryTable(2), L"User Lookup Table"),
    };
    EXPECT_EQ(runLookupScript(L"map2(5, 10)", tables), "10.500000");
    // 1 from the first axis, 0 from the second and half of 100 from the third.
    EXPECT_EQ(runLookupScript(L"map3(10, 0, 5)", tables), "51.000000");
    // Integer arguments are converted, giving 11. The second call lies outside both axes and is
    // clamped to (0, 10), giving 10.
    EXPECT_EQ(runLookupScript(L"map2(int(10), uint(10)) + map2(-5, 99)", tables), "21.000000");
    EXPECT_EQ(runLookupScript(L"sqrt(4)", tables), "2.000000");
    // Two arguments pick the table, 1 + 5 = 6, although the built-in sqrt comes first in the list.
    EXPECT_EQ(runLookupScript(L"sqrt(10, 5)", tables), "6.000000");
    EXPECT_EQ(runLookupScript(L"map2(1)", tables),
              "Invalid number of arguments for function: 'map2'. 2 expected.");
}

TEST(MathLookupQuery, EveryLaneIsLookedUpOnItsOwn)
{
    ryn::MathFunction ramp(L"ramp", lookupQueryTable(1), L"");
    const auto info = lookupQueryInfo({ramp});
    ryn::MathProgram program(info);
    ASSERT_TRUE(ryn::parseMathText(L"ramp($1)", program, nullptr, info.get()).ok);
    program.link(true);
    ryn::MathVM vm;
    ryn::MathRegister input;
    input.count = 4;
    // The lanes hold -2, 2, 6 and 10: one below the axis, two between breakpoints and one on the
    // upper breakpoint.
    for (int k = 0; k < 4; ++k)
        input.lanes[k] = ryn::MathValue::ofReal(k * 4.0 - 2);
    // The first register pushed is what the script reads as $1.
    vm.arguments().push_back(input);
    ryn::MathRegister result;
    vm.execute(result, program, 4);
    EXPECT_EQ(result.lanes[0].asReal(), 0);
    EXPECT_DOUBLE_EQ(result.lanes[1].asReal(), 0.2);
    EXPECT_DOUBLE_EQ(result.lanes[2].asReal(), 0.6);
    EXPECT_EQ(result.lanes[3].asReal(), 1);
}

} // namespace

/*
 * Checks a search that fills a caller's list with the enabled functions whose name matches
 * exactly, including case, in the order of the model.
 */
#include "maths_functionsearch.h"

#include <gtest/gtest.h>

namespace
{

ulvo::RCPtrConst<ryn::MathFunction> function(const wchar_t* name, const wchar_t* spec, bool enabled = true)
{
    // Built through a non-const pointer, because enabled must be set before the function is handed
    // out as const.
    ulvo::RCPtr<ryn::MathFunction> made(new ryn::MathFunction(name, spec, nullptr, 1, L""));
    made->enabled = enabled;
    return made;
}

TEST(FunctionSearch, FindsAvailableFunctionsOfExactlyTheNameInTableOrder)
{
    ryn::ConstMathFunctionModel model;
    model.append(function(L"prev", L"prev(expr)"));
    model.append(function(L"previous", L"previous(x)"));
    model.append(function(L"prev", L"prev(off)", false));
    model.append(function(L"prev", L"prev()"));
    // Starts with a stale entry to prove that old results are cleared.
    std::vector<ulvo::RCPtrConst<ryn::MathFunction>> found{function(L"stale", L"stale()")};
    ryn::findFunctionsNamed(&model, L"prev", found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->spec, L"prev(expr)");
    EXPECT_EQ(found[1]->spec, L"prev()");
    ryn::findFunctionsNamed(&model, L"Prev", found);
    EXPECT_TRUE(found.empty());
    found.push_back(function(L"x", L"x()"));
    ryn::findFunctionsNamed(nullptr, L"prev", found);
    EXPECT_TRUE(found.empty());
}

} // namespace

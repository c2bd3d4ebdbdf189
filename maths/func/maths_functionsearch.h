#pragma once
// The functions a call tip describes: every available entry of exactly that name, in the order of
// the function table.
#include "maths_functionmodel.h"

#include <vector>

namespace ryn
{

// Empties `found` first (releasing what it held), then appends the matches; a null model finds none.
void findFunctionsNamed(const ConstMathFunctionModel* functions, const ulvo::String& name,
                        std::vector<ulvo::RCPtrConst<MathFunction>>& found);

} // namespace ryn

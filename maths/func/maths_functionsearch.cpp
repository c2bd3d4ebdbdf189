#include "maths_functionsearch.h"

namespace ryn
{

void findFunctionsNamed(const ConstMathFunctionModel* functions, const ulvo::String& name,
                        std::vector<ulvo::RCPtrConst<MathFunction>>& found)
{
    found.clear();
    if (!functions)
        return;
    for (const ulvo::RCPtrConst<MathFunction>& function : functions->elements())
        if (function && function->enabled && function->name.length() == name.length() &&
            function->name == name)
            found.push_back(function);
}

} // namespace ryn

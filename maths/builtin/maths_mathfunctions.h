#pragma once
// The groups of built-in implementations, each adding its bindings by signature text.
#include "maths_builtinfunctions.h"

namespace ryn
{

void registerRealMathFunctions(MathFunctionBindings& bindings);
void registerArithmeticMathFunctions(MathFunctionBindings& bindings);
void registerCanMathFunctions(MathFunctionBindings& bindings);
void registerBitMathFunctions(MathFunctionBindings& bindings);
void registerSensorMathFunctions(MathFunctionBindings& bindings);

} // namespace ryn

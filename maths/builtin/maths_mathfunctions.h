/*
 * Gathers the entry points that fill a table of built-in functions; each takes the table by
 * reference and returns nothing, so a group left uncalled shows up only as signatures that are
 * absent from the table.
 */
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
void registerContextMathFunctions(MathFunctionBindings& bindings);
void registerHistoryMathFunctions(MathFunctionBindings& bindings);
void registerIntegrationMathFunctions(MathFunctionBindings& bindings);
void registerDeclickMathFunctions(MathFunctionBindings& bindings);
void registerFilterMathFunctions(MathFunctionBindings& bindings);

} // namespace ryn

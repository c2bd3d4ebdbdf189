#pragma once
// The built-in functions of the maths language: the fixed table of 122 records, built once on
// first use, and the process-wide function model copied from it.
#include "maths_function.h"
#include "maths_functionmodel.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace ryn
{

constexpr std::size_t kBuiltinMathFunctionCount = 122;

// Implementations by signature text; a table entry without one is left unresolved for linking.
using MathFunctionBindings = std::map<std::string, MathFunctionImplementation, std::less<>>;
void registerMathFunctions(MathFunctionBindings& bindings);

// A fresh table; descriptions pass the translation hook, names and signatures do not.
std::vector<MathFunction> buildBuiltinMathFunctions();
// Built by the first caller while any others wait.
const std::vector<MathFunction>& builtinMathFunctions();
std::size_t builtinMathFunctionCount();
const MathFunction& builtinMathFunctionAt(std::size_t index);

// A new model with a copy of every table entry, in table order.
ulvo::RCPtr<ConstMathFunctionModel> buildMathFunctionModel();
// The process-wide model, built on first use; never changed afterwards.
ulvo::RCPtrConst<ConstMathFunctionModel> builtinMathFunctionModel();

} // namespace ryn

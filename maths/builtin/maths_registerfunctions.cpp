#include "maths_builtinfunctions.h"
#include "maths_mathfunctions.h"

#include "maths_vm.h"

namespace ryn
{

namespace
{

// The parser turns layer scopes into their own instructions; a call of it is a malformed program.
bool mathLayerCall(MathVM&, const MathInstruction&)
{
    throw MathVMException(ulvo::translate("Unhandled Instruction."));
}

} // namespace

void registerMathFunctions(MathFunctionBindings& bindings)
{
    registerRealMathFunctions(bindings);
    registerArithmeticMathFunctions(bindings);
    registerCanMathFunctions(bindings);
    registerBitMathFunctions(bindings);
    registerSensorMathFunctions(bindings);
    registerContextMathFunctions(bindings);
    registerHistoryMathFunctions(bindings);
    registerIntegrationMathFunctions(bindings);
    registerDeclickMathFunctions(bindings);
    registerFilterMathFunctions(bindings);
    bindings.emplace("layer(expr1) expr2", &mathLayerCall);
}

} // namespace ryn

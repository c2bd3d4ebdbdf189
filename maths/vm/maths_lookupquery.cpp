/*
 * Evaluates a lookup table lane by lane from the arguments on the stack, leaving the result in the
 * first argument's register.
 */
#include "maths_vm.h"

#include "ulvo_stringarg.h"

namespace ryn
{

bool MathVM::lookupTableQuery(MathVM& vm, const MathInstruction& call)
{
    const auto count = static_cast<std::size_t>(static_cast<std::uint32_t>(call.extra));
    if (count == 0)
        throw MathVMException(ulvo::translate("No parameters given to lookup table query"));
    const MathFunction* function = MathProgram::calledFunction(call);
    const MathLookupTable* table = function ? function->lookupTable.get() : nullptr;
    if (!table)
        throw MathVMException(ulvo::translate("Unresolved function call"));
    for (std::size_t i = 0; i < count; ++i)
        vm.castReal(vm.fromTop(i));
    MathRegister& first = vm.fromTop(count - 1);
    vm.m_lookupInputs.resize(count);
    for (std::int64_t k = 0; k < first.count; ++k)
    {
        // The last argument is on top, so with three the first is fromTop(2). Every input of lane
        // k is copied out before the result overwrites that lane of the first register.
        for (std::size_t i = 0; i < count; ++i)
            vm.m_lookupInputs[i] = vm.fromTop(count - 1 - i).lanes[k].asReal();
        first.lanes[k] =
            MathValue::ofReal(table->lookup(vm.m_lookupInputs.data(), count, vm.m_lookupScratch));
    }
    for (std::size_t i = 1; i < count; ++i)
        vm.pop();
    return true;
}

} // namespace ryn

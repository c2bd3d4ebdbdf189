#pragma once
// The ECU test definition with its calibration, and compiled formulas printed as one word per
// instruction, for the formula tests.
#include "../ecu/ort_fixture.h"
#include "ulvocom_formulaa2lvm.h"

#include <sstream>
#include <string>

namespace formulatest
{

namespace a2l = ulvo::parsers::lang_formula_a2l;

// "N1 N2 Star" for numbers, "X0" for inputs, "@name" for items, "F18/2" for calls, "Jz5" and "J7"
// for jumps, the symbol's name for the rest.
inline std::string listing(const ulvocom::FormulaA2LVM& vm)
{
    std::ostringstream out;
    for (const auto& instruction : vm.instructions())
    {
        if (out.tellp() > 0)
            out << ' ';
        switch (instruction.code)
        {
        case a2l::Number:
            out << 'N' << instruction.numberValue();
            break;
        case a2l::InputVariable:
            out << 'X' << instruction.index();
            break;
        case a2l::ObjectReference:
            out << '@' << ulvo::toUtf8(instruction.item()->displayName());
            break;
        case a2l::FunctionCall:
            out << 'F' << instruction.function() << '/' << instruction.argumentCount();
            break;
        case a2l::JumpIfZero:
            out << "Jz" << instruction.operand;
            break;
        case a2l::Jump:
            out << 'J' << instruction.operand;
            break;
        default:
            out << a2l::symbolName(instruction.code);
        }
    }
    return out.str();
}

} // namespace formulatest

#pragma once
// How tightly each instruction of the maths language binds and how many operands it takes, by
// instruction code: what the tree writer and builders of legacy formulas consult.
#include "maths_mathop.h"

#include <cstdint>

namespace ryn
{

// Lower binds tighter, 0 marks operands; raises MathVMException "GetPrecedenceOf: operator not
// handled" for codes that are no operators (1, 2, negative, 53 and above).
unsigned GetPrecedenceOf(std::int32_t code);
// -1 for codes without a fixed count (0, 1, 2, a call, 53 and above); never raises.
int GetOperandCountOf(std::int32_t code);

// The precedence of a syntax tree's node kind: the table's, except that an empty node is no
// operator and a channel read raw is an operand.
int getPrecedenceOf(MathOp kind);

} // namespace ryn

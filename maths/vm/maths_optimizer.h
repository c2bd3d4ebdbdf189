#pragma once
// Folds operations on constants into single pushes and rewrites arithmetic with one constant
// operand into the one-operand forms. Folding runs the machine's own operations, so a folded
// program gives the same lanes as the unfolded one.
#include "maths_value.h"

#include <vector>

namespace ryn
{

class MathOptimizer
{
public:
    // Shortens `instructions` in place; raises MathVMException for what cannot be run.
    static void optimize(std::vector<MathInstruction>& instructions);
};

} // namespace ryn

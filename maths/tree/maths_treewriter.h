#pragma once
// Writes a syntax tree of the legacy forms (numbers, inputs, negation, the four operations,
// powers and keyword calls) back as maths script text.
#include "maths_asttree.h"
#include "ulvo_string.h"

#include <vector>

namespace ryn
{

// Lower binds tighter; raises MathVMException for kinds that are no operators.
int getPrecedenceOf(MathOp kind);

// Appends every expression left on the tree's stack, "; " between them. Input k is written as
// the k-th name when `names` has one, else as "$k+1". Raises MathVMException for a node it
// cannot write, and ulvo::Exception for a name the language cannot quote.
void printSyntaxTree(const BrindleMath::AstTree& tree, ulvo::String& output,
                     const std::vector<ulvo::String>* names);

} // namespace ryn

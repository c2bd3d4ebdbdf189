#pragma once
// Formulas of the older analysis software, stored as token lists, turned into a syntax tree and
// written back as maths script text.
#include "maths_asttree.h"
#include "maths_mathparser.h"
#include "ulvo_string.h"

#include <cstdint>
#include <vector>

namespace ryn
{

struct LegacyMathsToken
{
    // Operator, keyword or input (0 and below: input -code); 255 a number.
    std::int32_t code = 0;
    double value = 0;
};

// Empties the tree and builds one expression into it from the start of the list. Syntax errors
// raise MathVMException; what the tree records (leftover tokens, nesting too deep) is returned,
// the first of it, else a status that is ok.
MathCompileStatus parseExpressionTokens(const std::vector<LegacyMathsToken>& tokens,
                                        BrindleMath::AstTree& tree);

class LegacyMathsConversion
{
public:
    // parseExpressionTokens into the conversion's own tree.
    MathCompileStatus parse(const std::vector<LegacyMathsToken>& tokens);
    // Input k is named by the k-th name when there is one.
    void write(ulvo::String& output, const std::vector<ulvo::String>* inputNames) const;

    BrindleMath::AstTree& tree() { return m_tree; }

private:
    BrindleMath::AstTree m_tree;
};

} // namespace ryn

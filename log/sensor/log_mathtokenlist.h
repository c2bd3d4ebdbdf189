#pragma once
// The token form of a maths sensor's formula as older storage documents hold it, and the script
// text it stands for.
#include "maths_legacyconversion.h"

#include "brindle5/brindle5.h"

#include "ulvo_string.h"

#include <vector>

namespace ryn
{

class MathTokenList
{
public:
    static constexpr double kDefaultMaximum = 65535.0;
    // Inputs are numbered by position from 1 to this.
    static constexpr int kMaxInputs = 64;

    bool hasTokens() const { return !tokens.empty(); }

    // Replaces tokens, input names and range from a formula item: type-110 children give the
    // tokens, type-112 children the input names. True when the item has token children.
    bool readBrindle(BL5_Item item);
    // Range and tokens of an equation item; true when it has token children.
    bool readEquation(BL5_Item item);
    // Type-112 children with positions 1 to 64; other positions (reference slots) are skipped.
    void readInputNames(BL5_Item item);
    // The formula as script text. Throws ulvo::Exception for tokens that make no expression and
    // for an input name that cannot be quoted.
    void toScript(ulvo::String& text) const;

    std::vector<LegacyMathsToken> tokens;
    ulvo::String name;
    bool autoRange = true;
    double minimum = 0.0;
    double maximum = kDefaultMaximum;
    // Position 1 first; empty names where no input was given.
    std::vector<ulvo::String> inputNames;
};

} // namespace ryn

#pragma once
// Turns one channel's syntax tree into a logger program. A generator writes only its own code
// and reads the compiler's registries, so several run at once, one on each thread.
#include "setup_mathcode.h"

#include "maths_asttree.h"

#include "ulvo_string.h"

#include <optional>
#include <string>
#include <string_view>

namespace ryn::kps
{

class MathCompiler;
struct CompileUnit;

struct GenerationResult
{
    bool ok = true;
    // A failure's text; most results are successes and build none.
    std::optional<ulvo::String> message;

    static GenerationResult failure(const ulvo::String& text) { return {false, text}; }
};

// Which unit a channel reference calls, and the value type the call leaves.
class MathUnitLookup
{
public:
    virtual const CompileUnit* unitNamed(std::string_view name) const = 0;
    virtual MathValueType typeOf(const CompileUnit& unit) const = 0;

protected:
    ~MathUnitLookup() = default;
};

class MathGenerator
{
public:
    // Appends to `code`. The compiler may register a datastore read only when the generator
    // runs on the compiler's own thread.
    MathGenerator(MathCompiler& compiler, CodeBytes& code, const MathUnitLookup& units);

    // The unit's program with its end; on failure the code holds what was emitted before it.
    GenerationResult generateProgram(const CompileUnit& unit);
    GenerationResult generate(BrindleMath::AstNode* node);
    // The value type of the node generated last.
    MathValueType type() const { return m_type; }

private:
    struct Coefficient
    {
        BrindleMath::AstNode* node = nullptr;
        double value = 0;
        bool known = false;
    };

    // The name in UTF-8, valid until the next call.
    std::string_view utf8Name(const ulvo::String& name);
    void toReal(MathValueType type);
    GenerationResult generateBinary(BrindleMath::AstNode* node);
    GenerationResult generateBitwise(BrindleMath::AstNode* node);
    GenerationResult generateShift(BrindleMath::AstNode* node);
    GenerationResult generateUnary(BrindleMath::AstNode* node);
    GenerationResult generateInput(BrindleMath::AstNode* node);
    GenerationResult generateCall(BrindleMath::AstNode* node);
    GenerationResult generateIf(BrindleMath::AstNode* node);
    GenerationResult generateMinMax(BrindleMath::AstNode* node, bool isMin);
    GenerationResult generateRational(BrindleMath::AstNode* x, bool xEmitted, const Coefficient (&c)[4]);
    GenerationResult generateCoefficient(const Coefficient& c);
    // Merges the right operand's type, just generated, into the left's; may cut the code back to
    // `split` and generate the right operand again.
    GenerationResult mergeTypes(MathValueType& left, BrindleMath::AstNode* right, std::size_t split);

    MathCompiler& m_compiler;
    CodeBytes& m_code;
    const MathUnitLookup& m_units;
    const CompileUnit* m_current = nullptr;
    MathValueType m_type = MathValueType::None;
    std::string m_nameScratch;
};

} // namespace ryn::kps

#pragma once
// Fills a syntax tree from what the maths parser reports. Names the tree cannot hold (units,
// named variables, unknown constants) are recorded as errors and the parse goes on.
#include "maths_asttree.h"
#include "maths_mathbuilder.h"

namespace ryn::BrindleMath
{

class AstBuilder final : public IMathProgramBuilder
{
public:
    // Only-known-functions limits calls to the legacy keywords.
    explicit AstBuilder(AstTree& tree, bool onlyKnownFunctions = false)
        : m_tree(tree), m_onlyKnownFunctions(onlyKnownFunctions)
    {
    }

    void setSource(const ulvo::String&) override {}
    void begin(const wchar_t* text, std::size_t length) override;
    void addOperation(MathOp op) override;
    void addInt(std::int64_t value) override;
    void addUInt(std::uint64_t value) override;
    void addReal(double value) override;
    void addChannel(const ulvo::String& name, int position, const MathInfo* info) override;
    void addUnits(const ulvo::String& text, int position, const MathInfo* info) override;
    void addVariable(const ulvo::String& text, int position, const MathInfo* info) override;
    void addArgument(const ulvo::String& text, int index, int position, const MathInfo* info) override;
    void addFunction(const ulvo::String& name, int argumentCount, int position,
                     const MathInfo* info) override;
    void addConstant(const ulvo::String& name, int position, const MathInfo* info) override;

private:
    void addNameError(int position, const ulvo::String& name, const ulvo::String& message);

    AstTree& m_tree;
    bool m_onlyKnownFunctions;
};

} // namespace ryn::BrindleMath

#pragma once
// A compiled maths program: its instructions (ending with EndOfProgram), the names of its script
// variables and the messages of errors recorded while building.
#include "maths_function.h"
#include "maths_value.h"
#include "ulvo_string.h"

#include <vector>

namespace ryn
{

class MathProgram
{
public:
    std::vector<MathInstruction>& instructions() { return m_instructions; }
    const std::vector<MathInstruction>& instructions() const { return m_instructions; }
    void append(MathOp kind, std::uint64_t payload = 0, std::uint64_t extra = 0);

    // The index of a named script variable, added on first use.
    std::uint32_t addVariable(const ulvo::String& name);
    const std::vector<ulvo::String>& variableNames() const { return m_variableNames; }
    ulvo::String variableName(std::uint64_t index) const;

    std::uint64_t addCompileError(const ulvo::String& message);

    bool usesLayers() const { return m_usesLayers; }
    void setUsesLayers(bool used) { m_usesLayers = used; }
    // Layers the program can select; 1 is the main layer alone.
    std::int32_t layerCount() const { return m_layerCount; }
    void setLayerCount(std::int32_t count) { m_layerCount = count; }

    // Operands an instruction pops.
    static int getArity(const MathInstruction& instruction);
    // The record a Call instruction names; null for other kinds.
    static const MathFunction* calledFunction(const MathInstruction& instruction);

    // Folds constants (unless told not to) and binds every instruction's handler; raises the
    // first recorded build error it meets.
    void link(bool optimize = true);
    bool isLinked() const { return m_linked; }

private:
    std::vector<MathInstruction> m_instructions;
    std::vector<ulvo::String> m_variableNames;
    std::vector<ulvo::String> m_compileErrors;
    bool m_linked = false;
    bool m_usesLayers = false;
    std::int32_t m_layerCount = 1;
};

} // namespace ryn

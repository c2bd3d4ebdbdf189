#pragma once
// A compiled maths program: its instructions (ending with EndOfProgram) and the tables they point
// into, the errors recorded while building, and once linked to channels, the access through which
// the machine reads them. The parser fills it directly through the builder operations.
#include "maths_callsitestate.h"
#include "maths_channelaccess.h"
#include "maths_function.h"
#include "maths_mathbuilder.h"
#include "maths_mathinfo.h"
#include "maths_value.h"
#include "ulvo_string.h"

#include <array>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace ryn
{

// A name, constant, unit or argument count the script got wrong; building goes on after it.
struct MathCompileError
{
    bool flag = false;
    std::int32_t position = 0;
    std::int32_t length = 0;
    ulvo::String message;
};

struct MathArgumentSpan
{
    std::size_t first = 0;
    std::size_t last = 0;
};

class MathProgram : public IMathProgramBuilder
{
public:
    // Script variables a program may name; the machine keeps one register for each.
    static constexpr std::size_t kMaxVariables = 64;

    explicit MathProgram(ulvo::RCPtrConst<MathInfo> info = nullptr);
    // A copy gets channel readers and scaling tables of its own.
    MathProgram(const MathProgram& other);
    MathProgram& operator=(const MathProgram& other);
    MathProgram(MathProgram&&) noexcept = default;
    MathProgram& operator=(MathProgram&&) noexcept = default;
    virtual ~MathProgram() = default;

    void setMathInfo(ulvo::RCPtrConst<MathInfo> info) { m_info = std::move(info); }
    const MathInfo* mathInfo() const { return m_info.get(); }
    // The context's units; null without one.
    std::shared_ptr<const ulvo::units::UnitSystem> unitsModel() const;

    // Builder operations.
    void setSource(const ulvo::String& text) override { m_script = text; }
    void begin(const wchar_t* text, std::size_t length) override;
    void addOperation(MathOp op) override;
    void addInt(std::int64_t value) override { append(MathOp::Int, static_cast<std::uint64_t>(value)); }
    void addUInt(std::uint64_t value) override { append(MathOp::UInt, value); }
    void addReal(double value) override { append(MathOp::Real, std::bit_cast<std::uint64_t>(value)); }
    void addChannel(const ulvo::String& name, int position, const MathInfo* info) override;
    void addUnits(const ulvo::String& text, int position, const MathInfo* info) override;
    void addVariable(const ulvo::String& text, int position, const MathInfo* info) override;
    void addArgument(const ulvo::String& text, int index, int position, const MathInfo* info) override;
    void addFunction(const ulvo::String& name, int argumentCount, int position,
                     const MathInfo* info) override;
    void addConstant(const ulvo::String& name, int position, const MathInfo* info) override;

    std::vector<MathInstruction>& instructions() { return m_instructions; }
    const std::vector<MathInstruction>& instructions() const { return m_instructions; }
    void append(MathOp kind, std::uint64_t payload = 0, std::uint64_t extra = 0);

    // The index of a named script variable, added on first use.
    std::uint32_t internVariable(const ulvo::String& name);
    const std::vector<ulvo::String>& variableNames() const { return m_variableNames; }
    ulvo::String variableName(std::uint64_t index) const;

    // The channel names of ChannelRef operands, and one "$n" per use of an argument.
    const std::vector<ulvo::String>& names() const { return m_names; }
    void setName(std::size_t index, const ulvo::String& name) { m_names.at(index) = name; }
    // Argument number to the names-table entry of its last use.
    const std::map<std::int32_t, std::int32_t>& argumentMap() const { return m_argumentMap; }
    const std::vector<ulvo::String>& unitTexts() const { return m_unitTexts; }

    std::uint64_t addCompileError(const MathCompileError& error);
    std::size_t compileErrorCount() const { return m_compileErrors.size(); }
    const MathCompileError& compileError(std::size_t index) const { return m_compileErrors.at(index); }
    bool callsFunction(const ulvo::String& name) const { return m_calledFunctions.count(name) != 0; }
    const ulvo::String& script() const { return m_script; }

    // Conversion pairs that ScaleUnits and ScaleUnitsByLayer operands point at; they never move.
    const double* addUnitConversion(double factor, double offset);
    const double* addLayerConversions(const std::vector<double>& factorOffsetPairs);

    bool usesLayers() const { return m_usesLayers; }
    void setUsesLayers(bool used) { m_usesLayers = used; }
    // Layers the program can select; 1 is the main layer alone.
    std::int32_t layerCount() const { return m_layerCount; }
    void setLayerCount(std::int32_t count) { m_layerCount = count; }
    // Makes a layer current; raises the layer messages for one the program does not have.
    void selectLayer(std::int32_t layer);

    // Operands an instruction pops.
    static int getArity(const MathInstruction& instruction);
    // The record a Call instruction names; null for other kinds.
    static const MathFunction* calledFunction(const MathInstruction& instruction);

    // Folds constants (unless told not to) and binds every instruction's handler; raises the
    // first recorded build error it meets.
    void link(bool optimize = true);
    bool isLinked() const { return m_linked; }

    // First and last instruction of the argument code a history function's call re-runs at other
    // samples; for instruction 0, the whole program without its EndOfProgram. Set by `link`.
    std::optional<MathArgumentSpan> argumentSpan(std::size_t instruction) const;
    // The state of the call at that instruction, made empty on first use. Linking and copying
    // start every call site afresh.
    CallSiteState& callSiteState(std::size_t instruction) { return m_callSiteStates[instruction]; }
    // Drops what every call carried over, as when the channels the program reads have changed.
    void resetCallSiteStates() { m_callSiteStates.clear(); }

    // Channels, time base and layers once linked to log files; null for a program that reads none.
    MathChannelAccess* channelAccess() const { return m_channels.get(); }
    void setChannelAccess(std::unique_ptr<MathChannelAccess> access) { m_channels = std::move(access); }
    std::int64_t timeBaseSampleCount() const;
    std::int64_t timeAtIndex(std::int64_t index) const;
    std::int64_t indexAtTime(std::int64_t time) const;
    bool seekTimeBase(std::int64_t index) const;

    // A copy for another thread, with channel readers of its own.
    std::unique_ptr<MathProgram> clone() const;

private:
    void recordError(std::int32_t position, std::int32_t length, const ulvo::String& message);
    void recordArgumentSpans();

    std::vector<MathInstruction> m_instructions;
    std::vector<ulvo::String> m_unitTexts;
    std::vector<ulvo::String> m_variableNames;
    std::map<std::int32_t, std::int32_t> m_argumentMap;
    std::vector<ulvo::String> m_names;
    std::vector<MathCompileError> m_compileErrors;
    std::list<std::array<double, 2>> m_unitConversions;
    std::list<std::vector<double>> m_layerConversions;
    std::set<ulvo::String> m_calledFunctions;
    std::map<std::size_t, MathArgumentSpan> m_argumentSpans;
    std::map<std::size_t, CallSiteState> m_callSiteStates;
    std::unique_ptr<MathChannelAccess> m_channels;
    ulvo::RCPtrConst<MathInfo> m_info;
    ulvo::String m_script;
    bool m_linked = false;
    bool m_usesLayers = false;
    std::int32_t m_layerCount = 1;
};

} // namespace ryn

#pragma once
// The call being run as the functions that look at other samples see it: its state, and its
// argument range run again at any sample of the time base, the time base going back to the
// block when the call is done.
#include "maths_vm.h"

#include <optional>

namespace ryn
{

class MathCallSite
{
public:
    // A call without arguments runs the whole program as its range.
    MathCallSite(MathVM& vm, const MathInstruction& call);
    // Back on the block's first sample.
    ~MathCallSite();
    MathCallSite(const MathCallSite&) = delete;
    MathCallSite& operator=(const MathCallSite&) = delete;

    MathVM& vm() { return m_vm; }
    CallSiteState& state() { return m_state; }
    std::int64_t blockStart() const { return m_home; }
    std::int64_t sampleCount() const { return m_sampleCount; }

    // Runs the argument range for that many lanes from `index`, the script's variables saved
    // around it; the registers it leaves stay on the stack, resolved, for the caller to pop.
    // False when the range stopped early or the time base has no such sample.
    bool runAt(std::int64_t index, std::int64_t lanes);
    // Registers the last runAt left.
    std::size_t resultCount() const { return m_results; }
    void popResults();
    // Puts the time base back on the block now.
    void returnHome();

private:
    bool moveTo(std::int64_t index);

    MathVM& m_vm;
    CallSiteState& m_state;
    std::optional<MathArgumentSpan> m_span;
    std::int64_t m_home;
    std::int64_t m_sampleCount;
    std::size_t m_results = 0;
    bool m_moved = false;
};

// The value of a call's first argument at another sample, as a real: from the call's cache, or
// computed once by running the argument range there and then cached.
class ArgumentSampler
{
public:
    explicit ArgumentSampler(MathCallSite& site);

    bool valueAt(std::int64_t index, double& out);

private:
    MathCallSite& m_site;
};

} // namespace ryn

/*
 * Lets a function read its own argument at samples other than the block's first, by moving the
 * time base, running the argument range again there and taking the result off the machine's stack.
 * Values found this way go into the call site's cache, and a cached sample needs no seek or run.
 * The time base stays where the last run put it until returnHome or the destructor.
 */
#include "maths_argumentsampler.h"

namespace ryn
{

namespace
{

std::size_t callSiteIndex(MathVM& vm, const MathInstruction& call)
{
    // A pointer difference, so call must be the element inside the program's own instruction
    // vector, never a copy of it.
    return static_cast<std::size_t>(&call - vm.program()->instructions().data());
}

std::optional<MathArgumentSpan> callSiteSpan(MathVM& vm, const MathInstruction& call)
{
    const bool withArguments = static_cast<std::uint32_t>(call.extra) != 0;
    return vm.program()->argumentSpan(withArguments ? callSiteIndex(vm, call) : 0);
}

} // namespace

MathCallSite::MathCallSite(MathVM& vm, const MathInstruction& call)
    : m_vm(vm), m_state(vm.program()->callSiteState(callSiteIndex(vm, call))), m_span(callSiteSpan(vm, call)),
      m_home(vm.blockStartIndex()), m_sampleCount(vm.program()->timeBaseSampleCount())
{
}

MathCallSite::~MathCallSite()
{
    try
    {
        returnHome();
    }
    catch (...)
    {
        // Only reached while another failure unwinds the run; that one is reported.
    }
}

void MathCallSite::returnHome()
{
    if (m_moved)
        m_vm.seekSample(m_home);
    m_moved = false;
}

bool MathCallSite::moveTo(std::int64_t index)
{
    if (index == m_vm.blockStartIndex() && !m_moved)
        return true;
    // Set before the seek, so that a seek that fails or raises is still undone by returnHome.
    m_moved = true;
    return m_vm.seekSample(index);
}

bool MathCallSite::runAt(std::int64_t index, std::int64_t lanes)
{
    m_results = 0;
    if (!m_span || index < 0 || !moveTo(index))
        return false;
    const std::size_t depth = m_vm.stackDepth();
    MathVariableScope variables(m_vm);
    if (!m_vm.runRange(*m_span, lanes))
        return false;
    m_results = m_vm.stackDepth() - depth;
    // References to variables must be read before the variables come back.
    for (std::size_t i = 0; i < m_results; ++i)
        m_vm.resolve(m_vm.fromTop(i));
    return true;
}

void MathCallSite::popResults()
{
    for (; m_results > 0; --m_results)
        m_vm.pop();
}

ArgumentSampler::ArgumentSampler(MathCallSite& site) : m_site(site)
{
    site.state().caches.prepareArguments(site.sampleCount());
}

bool ArgumentSampler::valueAt(std::int64_t index, double& out)
{
    CallSiteCaches& caches = m_site.state().caches;
    if (caches.argument(index, out))
        return true;
    if (!m_site.runAt(index, 1) || m_site.resultCount() == 0)
        return false;
    // The first argument was pushed first and lies deepest: with three registers left it is
    // fromTop(2).
    MathRegister& sampled = m_site.vm().fromTop(m_site.resultCount() - 1);
    m_site.vm().castReal(sampled);
    out = sampled.lanes[0].asReal();
    m_site.popResults();
    caches.storeArgument(index, out);
    return true;
}

} // namespace ryn

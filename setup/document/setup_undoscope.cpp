/*
 * Brackets changes to a setup: the undo revision is noted at the start, and the destructor closes
 * an opened macro and settles the modified state if the revision moved. A separate process-wide
 * flag carries requests for a new macro.
 */
#include "setup_undoscope.h"

#include "setup_setupfile.h"

#include <atomic>

namespace ryn::kps
{

namespace
{

std::atomic<bool>& newUndoMacroRequest()
{
    static std::atomic<bool> requested{false};
    return requested;
}

} // namespace

SetupUndoScope::SetupUndoScope(SetupFile* setup) : m_setup(setup)
{
    if (m_setup)
        m_startRevision = m_setup->undoRevision();
}

SetupUndoScope::~SetupUndoScope()
{
    if (!m_setup)
        return;
    // Closed before the revisions are compared, so the comparison sees the finished step.
    if (m_opened)
        m_setup->endUndoMacro();
    if (m_setup->undoRevision() != m_startRevision)
        m_setup->settleModified();
}

void SetupUndoScope::beginUndoMacro(const ulvo::String& name)
{
    if (!m_setup || m_opened)
        return;
    m_opened = m_setup->beginUndoMacro(name);
}

void SetupUndoScope::requestNewMacro()
{
    newUndoMacroRequest() = true;
}

bool SetupUndoScope::takeNewMacroRequest()
{
    // Reads and clears in one atomic step, so two concurrent callers cannot both take the same
    // request.
    return newUndoMacroRequest().exchange(false);
}

} // namespace ryn::kps

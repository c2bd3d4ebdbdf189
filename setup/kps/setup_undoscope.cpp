#include "setup_undoscope.h"

#include "setup_item.h"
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
    {
        m_startPosition = m_setup->undoPosition();
        m_startRevision = m_setup->undoRevision();
    }
}

SetupUndoScope::SetupUndoScope(const Item& item) : SetupUndoScope(item.setupFile())
{
    open();
}

SetupUndoScope::SetupUndoScope(SetupFile* setup, const ulvo::String& name) : SetupUndoScope(setup)
{
    openNamed(name);
}

SetupUndoScope::~SetupUndoScope()
{
    close();
}

bool SetupUndoScope::canOpen() const
{
    return m_setup && !m_setup->isExecutingUndo();
}

void SetupUndoScope::open()
{
    // Inside an open macro the changes already belong to it.
    if (m_state != State::Idle || !canOpen() || m_setup->isUndoMacroOpen())
        return;
    if (m_setup->reopenPriorMacro())
    {
        m_state = State::Open;
        return;
    }
    if (m_setup->beginUndoMacro(ulvo::String()))
        m_state = State::OwnUnnamed;
}

void SetupUndoScope::openNamed(const ulvo::String& name)
{
    if (m_state != State::Idle || !canOpen())
        return;
    if (m_setup->isUndoMacroOpen() && !takeNewMacroRequest())
        return;
    if (m_setup->beginUndoMacro(name))
    {
        m_state = State::Open;
        m_name = name;
    }
}

void SetupUndoScope::close()
{
    if (!m_setup)
        return;
    const State state = m_state;
    if (state != State::Idle)
    {
        m_state = State::Idle;
        if (m_name.empty())
            m_setup->endUndoMacro();
        else
            m_setup->endUndoMacro(m_name);
        if (state == State::OwnUnnamed && m_setup->undoPosition() != m_startPosition)
            m_setup->clearUndoHistory();
    }
    if (m_setup->undoRevision() != m_startRevision)
        m_setup->settleModified();
}

void SetupUndoScope::requestNewMacro()
{
    newUndoMacroRequest() = true;
}

bool SetupUndoScope::takeNewMacroRequest()
{
    return newUndoMacroRequest().exchange(false);
}

} // namespace ryn::kps

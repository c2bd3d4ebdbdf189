/*
 * Keeps a linear undo history with a current position, and shows it as a one-column list whose row
 * 0 is the state before the first entry. New commands go to the innermost open macro if there is
 * one, otherwise into the history, where they replace whatever could still be redone. Undo, redo
 * and jumps move the position one entry at a time inside nested notify scopes, so listeners hear
 * one begin and one end for the outermost scope. The position counts the applied entries: entry
 * position - 1 is the next to undo, entry position the next to redo.
 */
#include "ulvo_commandhistory.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"
#include "ulvo_valuescope.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace ulvo
{

// Closes the scope also when the step throws; a listener failing then must not end the process.
class CommandHistory::NotifyScope
{
public:
    explicit NotifyScope(CommandHistory& history) : m_history(history), m_uncaught(std::uncaught_exceptions())
    {
        m_history.beginNotifyScope();
    }
    ~NotifyScope() noexcept(false)
    {
        // Compared with the count at construction, not with zero, so a scope opened during some
        // other unwinding still lets its listeners' exceptions through.
        if (std::uncaught_exceptions() == m_uncaught)
        {
            m_history.endNotifyScope();
            return;
        }
        try
        {
            m_history.endNotifyScope();
        }
        catch (...)
        {
        }
    }
    NotifyScope(const NotifyScope&) = delete;
    NotifyScope& operator=(const NotifyScope&) = delete;

private:
    CommandHistory& m_history;
    int m_uncaught;
};

CommandHistory::CommandHistory() : m_originalStateText(translate("Original State")) {}

CommandHistory::~CommandHistory()
{
    destroyEntriesFrom(0);
    while (!m_macros.empty())
        m_macros.pop_back();
}

void CommandHistory::addListener(UndoHandlerListener* listener)
{
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void CommandHistory::removeListener(UndoHandlerListener* listener)
{
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found == m_listeners.end())
        return;
    // Erasing during a call would shift the entries under the running index loop, so the slot is
    // only nulled; the outermost callListeners() sweeps it out.
    if (m_listenerCalls > 0)
        *found = nullptr;
    else
        m_listeners.erase(found);
}

void CommandHistory::callListeners(void (UndoHandlerListener::*call)())
{
    struct Calls
    {
        CommandHistory& history;
        explicit Calls(CommandHistory& owner) : history(owner) { ++history.m_listenerCalls; }
        ~Calls()
        {
            if (--history.m_listenerCalls == 0)
                std::erase(history.m_listeners, nullptr);
        }
    } calls(*this);
    // By index: listeners may be added while others are called.
    for (std::size_t i = 0; i < m_listeners.size(); ++i)
        if (UndoHandlerListener* listener = m_listeners[i])
            (listener->*call)();
}

bool CommandHistory::clear()
{
    {
        NotifyScope scope(*this);
        destroyEntriesFrom(0);
        m_position = 0;
        // The counter is not reset, so numbers given out before are not used again: after five
        // entries the empty history has revision 5 and the next command gets 6.
        m_baseRevision = m_revisionCounter;
        announceChange();
    }
    return true;
}

void CommandHistory::undo()
{
    if (isMacroOpen())
        return;
    NotifyScope scope(*this);
    // At position 2 of 3, undo runs entry 1 and ends at position 1, while redo would run entry 2
    // and end at position 3.
    if (m_position > 0)
        runStep(m_position - 1, m_position - 1, &Command::undo);
    announceChange();
}

void CommandHistory::redo()
{
    if (isMacroOpen())
        return;
    NotifyScope scope(*this);
    if (m_position < count())
        runStep(m_position + 1, m_position, &Command::redo);
    announceChange();
}

// A step that throws leaves the position where it was, so history and document stay in step as
// far as the history can tell.
void CommandHistory::runStep(int position, int entry, void (Command::*step)())
{
    const int previous = m_position;
    // Set before the step runs, so code called by the step already sees the new position.
    m_position = position;
    try
    {
        const FlagScope executing(m_executing);
        (m_entries[static_cast<std::size_t>(entry)].command.get()->*step)();
    }
    catch (...)
    {
        m_position = previous;
        throw;
    }
}

void CommandHistory::addCommand(std::unique_ptr<Command> command)
{
    // Commands that arrive while a step is being undone or redone are destroyed unrecorded, so
    // replaying a step cannot add to the history it is moving through.
    if (m_executing || !command)
        return;
    if (!m_macros.empty())
    {
        m_macros.back()->add(std::move(command));
        return;
    }
    // An entry without a command is the slot openPriorUndoMacro() emptied; the closed macro
    // returns there instead of becoming a new entry.
    if (m_position > 0 && !m_entries[static_cast<std::size_t>(m_position - 1)].command)
    {
        m_entries[static_cast<std::size_t>(m_position - 1)].command = std::move(command);
        announceChange();
        return;
    }
    discardRedo();
    m_entries.push_back({std::move(command), ++m_revisionCounter});
    m_position = count();
    announceChange();
}

MacroCommand* CommandHistory::beginMacro(std::unique_ptr<MacroCommand> macro)
{
    // The macro passed in is destroyed here, so callers must be ready for null.
    if (m_executing)
        return nullptr;
    for (const auto& open : m_macros)
        if (open.get() == macro.get())
        {
            // Already owned by the stack: the caller's second owner must not free it.
            (void)macro.release();
            throw std::domain_error("Macro is already in macros vector");
        }
    m_macros.push_back(std::move(macro));
    return m_macros.back().get();
}

MacroCommand* CommandHistory::beginMacro(const String& name)
{
    return beginMacro(std::make_unique<MacroCommand>(name));
}

void CommandHistory::endMacro(const String& name)
{
    if (m_executing)
        return;
    if (!m_macros.empty())
        m_macros.back()->setName(name);
    endMacro();
}

void CommandHistory::endMacro()
{
    if (m_executing)
        return;
    if (!m_macros.empty())
    {
        // Taken off the stack before it is filed: addCommand() would otherwise find it still open
        // and add it to itself.
        std::unique_ptr<MacroCommand> macro = std::move(m_macros.back());
        m_macros.pop_back();
        // A macro that recorded nothing leaves no entry behind.
        if (!macro->isEmpty())
        {
            macro->compact();
            if (m_macros.empty())
                addCommand(std::move(macro));
            else
                m_macros.back()->add(std::move(macro));
        }
    }
    notifyAllChanged();
}

bool CommandHistory::openPriorUndoMacro()
{
    if (m_executing || isMacroOpen() || m_position == 0)
        return false;
    // Only a macro can be reopened. Ownership moves to the stack while the entry stays in place
    // with a null command, and commands added from now on extend the old macro until endMacro()
    // files it again.
    Entry& entry = m_entries[static_cast<std::size_t>(m_position - 1)];
    if (!dynamic_cast<MacroCommand*>(entry.command.get()))
        return false;
    m_macros.emplace_back(static_cast<MacroCommand*>(entry.command.release()));
    return true;
}

void CommandHistory::setIndex(int index)
{
    index = std::clamp(index, 0, count());
    // announceChange() emits the current row, and a view may answer with a selection change that
    // lands here; m_resetting stops that echo from moving the history.
    if (m_resetting || index == m_position)
        return;
    // Must come before the loops: undo() and redo() return without moving while a macro is open,
    // so the loops would not end.
    requireNoOpenMacro();
    NotifyScope scope(*this);
    while (m_position < index)
        redo();
    while (m_position > index)
        undo();
}

void CommandHistory::requireNoOpenMacro() const
{
    if (isMacroOpen())
        throw Exception(translate("Undo Macro not closed: ") + m_macros.back()->text());
}

void CommandHistory::discardRedo()
{
    // Returning before the scope opens spares listeners a begin and end when there is nothing to
    // discard.
    if (m_position >= count())
        return;
    NotifyScope scope(*this);
    destroyEntriesFrom(m_position);
}

void CommandHistory::destroyEntriesFrom(int first)
{
    // Last to first, since later commands may rest on items that earlier ones own.
    while (count() > first)
        m_entries.pop_back();
}

void CommandHistory::combineUndo(int start, const String& name)
{
    if (start < 0 || start >= m_position)
        throw InternalException(translate("CommandHistory::combineUndo: invalid index"));
    requireNoOpenMacro();
    {
        NotifyScope scope(*this);
        // The redo entries go first, so that the entries being combined are the last ones. With
        // start 1 and position 4, entries 1 to 3 move into the macro, slots 2 and 3 are dropped,
        // the macro takes slot 1 and the position becomes 2.
        discardRedo();
        auto macro = std::make_unique<MacroCommand>(name);
        for (int i = start; i < m_position; ++i)
            macro->add(std::move(m_entries[static_cast<std::size_t>(i)].command));
        destroyEntriesFrom(start + 1);
        m_position = start + 1;
        macro->compact();
        m_entries[static_cast<std::size_t>(start)].command = std::move(macro);
    }
    notifyAllChanged();
    emitCurrentRow();
}

std::uint64_t CommandHistory::getRevision() const
{
    // The number belongs to the state, not to the move: undoing and then redoing the same entry
    // gives the same revision again.
    return m_position > 0 ? m_entries[static_cast<std::size_t>(m_position - 1)].revision : m_baseRevision;
}

void CommandHistory::beginNotifyScope()
{
    if (m_notifyDepth++ == 0)
        callListeners(&UndoHandlerListener::onNotifyScopeBegin);
}

void CommandHistory::endNotifyScope()
{
    // Checked before the decrement, so an unmatched call leaves the depth at zero.
    if (m_notifyDepth == 0)
        throw InternalException(translate("Mismatched ulvo::CommandHistory beginNotifyScope/endNotifyScope"));
    if (--m_notifyDepth == 0)
        callListeners(&UndoHandlerListener::onNotifyScopeEnd);
}

void CommandHistory::announceChange()
{
    const FlagScope resetting(m_resetting);
    notifyAllChanged();
    emitCurrentRow();
}

void CommandHistory::emitCurrentRow()
{
    // The row equals the position, as row 0 stands for the original state.
    m_currentRow(ModelSelection(ModelIndex(m_position, -1)));
}

void CommandHistory::onSelectionChanged(const ModelSelection& selection)
{
    if (!selection.isEmpty())
        setIndex(selection.first().row());
}

ModelIndex CommandHistory::currentIndex() const
{
    return index(m_position, 0);
}

int CommandHistory::rowCount(const ModelIndex& parent) const
{
    // One row more than there are entries: three entries give rows 0 to 3, one for each possible
    // position. The list is flat, so a valid parent has no rows.
    return parent.isValid() ? 0 : count() + 1;
}

int CommandHistory::columnCount(const ModelIndex&) const
{
    return 1;
}

String CommandHistory::text(const ModelIndex& index, int role) const
{
    if (role != RoleText && role != RoleToolTip)
        return String();
    if (index.row() <= 0)
        return m_originalStateText;
    if (index.row() > count())
        return String();
    // Row r shows entry r - 1. The command is null while its macro is reopened, and the text is
    // then empty.
    const Command* command = m_entries[static_cast<std::size_t>(index.row() - 1)].command.get();
    return command ? command->text() : String();
}

ItemFlags CommandHistory::flags(const ModelIndex&) const
{
    return ItemSelectable | ItemDefaultBit;
}

CommandHistory& applicationCommandHistory()
{
    // Built on the first call and shared by all callers.
    static CommandHistory history;
    return history;
}

} // namespace ulvo

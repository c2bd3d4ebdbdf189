/*
 * Groups undoable steps into macros that act as one step, and shrinks them. A macro redoes its
 * steps front to back and undoes them back to front, so each step runs against the state it was
 * made for. Compacting alternates between lifting the steps of nested macros into one flat list
 * and letting later steps absorb their neighbours.
 */
#include "ulvo_command.h"

#include <algorithm>
#include <typeinfo>

namespace ulvo
{

Command::~Command() = default;

bool Command::mergeWith(Command&)
{
    return false;
}

MacroCommand::MacroCommand(const String& name) : m_name(name) {}

// Later steps may rest on earlier ones: undo them first.
MacroCommand::~MacroCommand()
{
    while (!m_commands.empty())
        m_commands.pop_back();
}

void MacroCommand::redo()
{
    for (auto& command : m_commands)
        command->redo();
}

void MacroCommand::undo()
{
    for (auto command = m_commands.rbegin(); command != m_commands.rend(); ++command)
        (*command)->undo();
}

bool MacroCommand::mergeWith(Command& earlier)
{
    // An exact type test: a class derived from MacroCommand is not absorbed, as only its plain
    // steps would be carried over.
    if (typeid(earlier) != typeid(MacroCommand))
        return false;
    auto& other = static_cast<MacroCommand&>(earlier).m_commands;
    // The earlier steps go in front to keep the order of execution: [a, b] merged into [c] gives
    // [a, b, c]. The name of the later macro stays.
    m_commands.insert(m_commands.begin(), std::make_move_iterator(other.begin()),
                      std::make_move_iterator(other.end()));
    other.clear();
    return true;
}

String MacroCommand::text() const
{
    if (!m_name.empty() || m_commands.empty())
        return m_name;
    String text = m_commands[0]->text();
    if (m_commands.size() >= 2)
        text += ", " + m_commands[1]->text();
    if (m_commands.size() >= 3)
        text += ", ...";
    return text;
}

void MacroCommand::add(std::unique_ptr<Command> command)
{
    m_commands.push_back(std::move(command));
}

void MacroCommand::remove(const Command* command)
{
    std::erase_if(m_commands,
                  [command](const std::unique_ptr<Command>& entry) { return entry.get() == command; });
}

void MacroCommand::compact()
{
    while (true)
    {
        flatten();
        if (m_commands.size() < 2 || !mergePass())
            return;
    }
}

bool MacroCommand::flatten()
{
    // Derived macros count here too, unlike in mergeWith.
    const auto isMacro = [](const std::unique_ptr<Command>& command)
    { return dynamic_cast<MacroCommand*>(command.get()) != nullptr; };
    if (std::none_of(m_commands.begin(), m_commands.end(), isMacro))
        return false;
    std::vector<std::unique_ptr<Command>> flat;
    for (auto& command : m_commands)
    {
        auto* macro = dynamic_cast<MacroCommand*>(command.get());
        if (!macro)
        {
            flat.push_back(std::move(command));
            continue;
        }
        macro->flatten();
        for (auto& inner : macro->m_commands)
            flat.push_back(std::move(inner));
        macro->m_commands.clear();
    }
    m_commands = std::move(flat);
    return true;
}

// From the last command backwards: a later command that absorbs its neighbour goes on to the next.
bool MacroCommand::mergePass()
{
    // Needs at least one entry, or the start index wraps; compact() sees to that. With [a, b, c],
    // c is offered b; if it absorbs b it is offered a next, otherwise b is offered a.
    bool merged = false;
    std::size_t later = m_commands.size() - 1;
    for (std::size_t earlier = later; earlier-- > 0;)
    {
        if (m_commands[later]->mergeWith(*m_commands[earlier]))
        {
            // Only emptied here, so the indices hold until the loop ends.
            m_commands[earlier].reset();
            merged = true;
        }
        else
            later = earlier;
    }
    std::erase(m_commands, nullptr);
    return merged;
}

} // namespace ulvo

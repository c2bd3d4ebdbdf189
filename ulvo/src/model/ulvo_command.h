#pragma once
// Undoable steps and macros of steps. A command is owned by exactly one holder (a history entry or
// a macro) and destroyed with it.
#include "ulvo_string.h"

#include <memory>
#include <vector>

namespace ulvo
{

class Command
{
public:
    virtual ~Command();
    virtual void redo() = 0;
    virtual void undo() = 0;
    // Asked of the later of two neighbouring steps; true when it absorbed `earlier`, which the
    // holder then discards.
    virtual bool mergeWith(Command& earlier);
    virtual String text() const = 0;
};

class MacroCommand : public Command
{
public:
    explicit MacroCommand(const String& name = String());
    ~MacroCommand() override;

    void redo() override;
    void undo() override;
    bool mergeWith(Command& earlier) override;
    String text() const override;
    virtual void add(std::unique_ptr<Command> command);
    // Destroys every entry that is this very command.
    virtual void remove(const Command* command);

    const String& name() const { return m_name; }
    void setName(const String& name) { m_name = name; }
    const std::vector<std::unique_ptr<Command>>& commands() const { return m_commands; }
    bool isEmpty() const { return m_commands.empty(); }
    // Flattens nested macros and merges neighbours until nothing changes.
    void compact();

private:
    bool flatten();
    bool mergePass();

    std::vector<std::unique_ptr<Command>> m_commands;
    String m_name;
};

} // namespace ulvo

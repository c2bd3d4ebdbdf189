#pragma once
// The receiver of undoable steps and macros, and the listeners told when a batch of its changes
// begins and ends.
#include "ulvo_command.h"

#include <cstdint>
#include <memory>

namespace ulvo
{

class UndoHandlerListener
{
public:
    virtual ~UndoHandlerListener();
    virtual void onNotifyScopeBegin() = 0;
    virtual void onNotifyScopeEnd() = 0;
};

class UndoHandler
{
public:
    virtual ~UndoHandler();
    virtual void addListener(UndoHandlerListener* listener) = 0;
    virtual void removeListener(UndoHandlerListener* listener) = 0;
    virtual bool clear() = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual void addCommand(std::unique_ptr<Command> command) = 0;
    // The open macro, or null when none was opened.
    virtual MacroCommand* beginMacro(std::unique_ptr<MacroCommand> macro) = 0;
    virtual MacroCommand* beginMacro(const String& name) = 0;
    virtual void endMacro(const String& name) = 0;
    virtual void endMacro() = 0;
    virtual bool isMacroOpen() const = 0;
    virtual bool isExecuting() const = 0;
    virtual bool openPriorUndoMacro();
    virtual void setIndex(int index);
    virtual int index() const;
    virtual void discardRedo() = 0;
    virtual void combineUndo(int start, const String& name);
    // Tells apart the states of the document: equal revisions, equal documents.
    virtual std::uint64_t getRevision() const = 0;
};

} // namespace ulvo

/*
 * Supplies defaults for handlers without an undo index: openPriorUndoMacro() and index() answer
 * with false and 0, while setIndex() and combineUndo() throw InternalException unless a subclass
 * overrides them.
 */
#include "ulvo_undohandler.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

namespace ulvo
{

UndoHandlerListener::~UndoHandlerListener() = default;

UndoHandler::~UndoHandler() = default;

bool UndoHandler::openPriorUndoMacro()
{
    return false;
}

void UndoHandler::setIndex(int)
{
    throw InternalException(translate("UndoHandler: Unsupported operation"));
}

int UndoHandler::index() const
{
    return 0;
}

void UndoHandler::combineUndo(int, const String&)
{
    throw InternalException(translate("UndoHandler: Unsupported operation"));
}

} // namespace ulvo

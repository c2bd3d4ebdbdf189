/*
 * Keeps changes of the document inside undo macros and groups them into updates that listeners can
 * follow. Beginning or reopening a macro raises m_updateDepth, ending it lowers it, and only the
 * outermost pair tells the listeners. Meanwhile the storage callbacks check that a macro is open
 * and queue touched templates and inserted items; the outermost endUpdate handles both queues
 * before the listeners hear of the end. While the handler runs its own steps the callbacks do
 * nothing. Without a handler, macros and updates have no effect.
 */
#include "setup_class.h"
#include "setup_kpsids.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_command.h"
#include "ulvo_exception.h"

#include <algorithm>
#include <functional>

namespace ryn::kps
{

SetupUpdateListener::~SetupUpdateListener() = default;

void SetupFile::addUpdateListener(SetupUpdateListener* listener)
{
    if (std::find(m_updateListeners.begin(), m_updateListeners.end(), listener) == m_updateListeners.end())
        m_updateListeners.push_back(listener);
}

void SetupFile::removeUpdateListener(SetupUpdateListener* listener)
{
    // Erasing during a round would shift the entries: if A of A, B, C removed itself at index 0, B
    // would move to 0 and the loop would go on with C. A null keeps the places.
    const auto at = std::find(m_updateListeners.begin(), m_updateListeners.end(), listener);
    if (at == m_updateListeners.end())
        return;
    // Blanked while the list is told, pruned afterwards.
    if (m_notifyingListeners)
        *at = nullptr;
    else
        m_updateListeners.erase(at);
}

void SetupFile::beginUpdate()
{
    if (!undoHandler())
        return;
    if (++m_updateDepth != 1)
        return;
    m_notifyingListeners = true;
    // Indexed, with the size read anew, because a listener may add another while being told, which
    // can move the vector's storage; the newcomer is told in the same round.
    for (std::size_t i = 0; i < m_updateListeners.size(); ++i)
        if (SetupUpdateListener* listener = m_updateListeners[i])
            listener->setupUpdateBegins();
    m_notifyingListeners = false;
    std::erase(m_updateListeners, nullptr);
}

void SetupFile::endUpdate()
{
    if (!undoHandler())
        return;
    if (m_updateDepth == 0)
        throw ulvo::InternalException("SetupModel beginInsert/endInsert mismatch");
    // Run while the depth is still 1: a macro opened by the template work goes to 2 and back and
    // so tells no listener.
    if (m_updateDepth == 1)
        runPendingTemplateWork();
    if (--m_updateDepth != 0)
        return;
    // Taken after the template work, so its steps are included, and before the listeners, who may
    // read it.
    m_revisionAtUpdateEnd = undoRevision();
    m_notifyingListeners = true;
    for (std::size_t i = 0; i < m_updateListeners.size(); ++i)
        if (SetupUpdateListener* listener = m_updateListeners[i])
            listener->setupUpdateEnds();
    m_notifyingListeners = false;
    std::erase(m_updateListeners, nullptr);
}

void SetupFile::runPendingTemplateWork()
{
    if (!m_pendingInserted.empty())
    {
        // Moved out first because the work changes the document, and the callbacks append to the
        // members while this loop runs.
        const std::vector<BL5_Item> inserted = std::move(m_pendingInserted);
        m_pendingInserted.clear();
        SetupUndoScope scope(this);
        scope.open();
        for (const BL5_Item handle : inserted)
            if (const Item item(handle); item.isAttached())
                if (const Class* itemClass = item.schemaClass())
                    itemClass->applyTemplateClass(item);
    }
    // Comes second so that templates touched by the pass above are queued in time. Each is tested
    // again, since it may have been removed or given another class after it was queued.
    if (!m_pendingTemplates.empty())
    {
        const std::vector<BL5_Item> templates = std::move(m_pendingTemplates);
        m_pendingTemplates.clear();
        SetupUndoScope scope(this);
        scope.open();
        for (const BL5_Item handle : templates)
            if (const Item item(handle); item.isAttached())
                if (const Class* itemClass = item.schemaClass(); itemClass && itemClass->isTemplate)
                    itemClass->instantiateTemplate(item);
    }
}

bool SetupFile::beginUndoMacro(const ulvo::String& name)
{
    return beginUndoMacro(std::make_unique<ulvo::MacroCommand>(name));
}

bool SetupFile::beginUndoMacro(std::unique_ptr<ulvo::MacroCommand> macro)
{
    ulvo::UndoHandler* handler = undoHandler();
    if (!handler)
        return false;
    if (handler->isExecuting())
        throw ulvo::InternalException("Undo is currently executing commands - cannot begin an undo macro");
    beginUpdate();
    return handler->beginMacro(std::move(macro)) != nullptr;
}

void SetupFile::endUndoMacro()
{
    endUndoMacroWith([](ulvo::UndoHandler& handler) { handler.endMacro(); });
}

void SetupFile::endUndoMacro(const ulvo::String& name)
{
    endUndoMacroWith([&name](ulvo::UndoHandler& handler) { handler.endMacro(name); });
}

// Lowers the depth whether or not end() succeeds, to match the beginUpdate made when the macro was
// opened; otherwise the listeners would stay frozen. end() runs first, so template work left for
// endUpdate opens a scope of its own.
void SetupFile::endUndoMacroWith(const std::function<void(ulvo::UndoHandler&)>& end)
{
    ulvo::UndoHandler* handler = undoHandler();
    if (!handler)
        return;
    try
    {
        if (handler->isExecuting())
            throw ulvo::InternalException("Undo is currently executing commands - cannot end an undo macro");
        end(*handler);
    }
    catch (...)
    {
        endUpdate();
        throw;
    }
    endUpdate();
}

bool SetupFile::reopenPriorMacro()
{
    ulvo::UndoHandler* handler = undoHandler();
    if (!handler)
        return false;
    if (handler->isExecuting())
        throw ulvo::InternalException("Undo is currently executing commands - cannot begin an undo macro");
    // The depth rises only on success, so the caller owes an endUndoMacro just when this returns
    // true.
    if (!handler->openPriorUndoMacro())
        return false;
    beginUpdate();
    return true;
}

bool SetupFile::isUndoMacroOpen() const
{
    const ulvo::UndoHandler* handler = undoHandler();
    return handler && handler->isMacroOpen();
}

void SetupFile::requireActiveScope() const
{
    if (undoHandler() && !isUndoMacroOpen())
        throw ulvo::InternalException("Active undo scope expected.");
}

void SetupFile::setUndoPosition(int position)
{
    ulvo::UndoHandler* handler = undoHandler();
    if (!handler || position < 0)
        return;
    // With index 5 and position 3, two steps are undone and then dropped from the redo tail; with
    // position 5 only an existing redo tail goes.
    if (position != handler->index())
        handler->setIndex(position);
    handler->discardRedo();
}

int SetupFile::undoPosition() const
{
    const ulvo::UndoHandler* handler = undoHandler();
    return handler ? handler->index() : 0;
}

bool SetupFile::isExecutingUndo() const
{
    const ulvo::UndoHandler* handler = undoHandler();
    return handler && handler->isExecuting();
}

// Counted, so pairs may nest: after two suspends the first resume changes nothing and the second
// records again, if a handler is attached.
void SetupFile::suspendUndoRecording()
{
    if (m_undoSuspensions++ == 0)
        BL5_enableUndo(m_session.handle(), 0);
}

void SetupFile::resumeUndoRecording()
{
    if (m_undoSuspensions == 0)
        return;
    if (--m_undoSuspensions == 0 && undoHandler())
        BL5_enableUndo(m_session.handle(), 1);
}

std::uint64_t SetupFile::undoRevision() const
{
    const ulvo::UndoHandler* handler = undoHandler();
    return handler ? handler->getRevision() : 0;
}

void SetupFile::clearUndoHistory()
{
    if (ulvo::UndoHandler* handler = undoHandler())
        handler->clear();
}

void SetupFile::settleModified()
{
    m_modified = undoRevision() != m_cleanRevision;
}

// Queues the nearest template at or above the item, once; templates further out are not looked
// for.
void SetupFile::trackTemplates(BL5_Item item)
{
    if (isExecutingUndo())
        return;
    for (Item at(item); at.isAttached(); at = at.parent())
        if (at.type() == TID_TEMPLATE)
        {
            if (std::find(m_pendingTemplates.begin(), m_pendingTemplates.end(), at.handle()) ==
                m_pendingTemplates.end())
                m_pendingTemplates.push_back(at.handle());
            return;
        }
}

void SetupFile::onValueChanged(BL5_Item item, std::uint16_t)
{
    if (isExecutingUndo())
        return;
    requireActiveScope();
    trackTemplates(item);
}

void SetupFile::onItemsRemoved(const Brindle5::ItemRange& range)
{
    if (isExecutingUndo())
        return;
    requireActiveScope();
    trackTemplates(BL5_groupParentItem(range.group));
}

void SetupFile::onItemMoved(BL5_Item item, int)
{
    if (isExecutingUndo())
        return;
    requireActiveScope();
    trackTemplates(BL5_getParent(item));
}

void SetupFile::onItemsInserted(const Brindle5::ItemRange& range)
{
    if (isExecutingUndo())
        return;
    requireActiveScope();
    trackTemplates(BL5_groupParentItem(range.group));
    // last is inclusive: 2 to 4 means three items. Only items whose class has a template class are
    // queued.
    for (int i = range.first; i <= range.last; ++i)
    {
        const Item inserted(BL5_groupItem(range.group, i));
        if (const Class* itemClass = inserted.schemaClass(); itemClass && itemClass->templateClass)
            m_pendingInserted.push_back(inserted.handle());
    }
}

void SetupFile::onTidChanged(BL5_Item, std::uint16_t)
{
    if (!isExecutingUndo())
        requireActiveScope();
}

} // namespace ryn::kps

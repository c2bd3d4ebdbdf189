/*
 * Receives the edits made on a storage session through a table of callbacks and carries them out
 * with the library's own undo switched off. While recording, an edit is carried out by a command
 * object, which goes to the undo handler if it succeeded and had an effect; otherwise the plain
 * library call is made. The table follows the handle of the current session, and the steps of an
 * old handle are cleared before the table leaves it. Listeners are told of changes through one
 * shared loop that allows them to be added or removed while it runs.
 */
#include "ulvo_brindleundo.h"

#include "ulvo_brindleundocmd.h"
#include "ulvo_brindleundoitemcmd.h"
#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>

namespace Brindle5
{

namespace
{

// The context is the address that the Undo constructor put into the table, so the cast gives back
// that same object.
Undo& brindleHookOf(void* context)
{
    return *static_cast<Undo*>(context);
}

// The lambdas capture nothing and find their object through the first argument, so the same set
// serves each Undo.
void brindleFillHookTable(BL5_UndoHook& table)
{
    table.none = [](void* c) { return brindleHookOf(c).none(); };
    table.setValue = [](void* c, BL5_Item item, uint16_t vid, const void* data, uint32_t size)
    { return brindleHookOf(c).setValue(item, vid, data, size); };
    table.setUtf8 = [](void* c, BL5_Item item, uint16_t vid, const char* text)
    { return brindleHookOf(c).setUtf8(item, vid, text); };
    table.setUtf16 = [](void* c, BL5_Item item, uint16_t vid, const char16_t* text)
    { return brindleHookOf(c).setUtf16(item, vid, text); };
    table.allocData = [](void* c, BL5_Item item, uint64_t size)
    { return brindleHookOf(c).allocData(item, size); };
    table.insertData = [](void* c, BL5_Item item, const BL5_Location* location, int flags)
    { return brindleHookOf(c).insertData(item, location, flags); };
    table.deleteValue = [](void* c, BL5_Item item, uint16_t vid)
    { return brindleHookOf(c).deleteValue(item, vid); };
    table.deleteItem = [](void* c, BL5_Item item) { return brindleHookOf(c).deleteItem(item); };
    table.deleteItems = [](void* c, BL5_Item parent, uint16_t tid)
    { return brindleHookOf(c).deleteItems(parent, tid); };
    table.moveItem = [](void* c, BL5_Item item, int index) { return brindleHookOf(c).moveItem(item, index); };
    table.appendItems = [](void* c, BL5_Item parent, uint16_t tid, int count)
    { return brindleHookOf(c).appendItems(parent, tid, count); };
    table.copyItem = [](void* c, BL5_Item item, BL5_Item parent)
    { return brindleHookOf(c).copyItem(item, parent); };
    table.copyContents = [](void* c, BL5_Item source, BL5_Item destination)
    { return brindleHookOf(c).copyContents(source, destination); };
    table.copyValues = [](void* c, BL5_Item source, BL5_Item destination)
    { return brindleHookOf(c).copyValues(source, destination); };
    table.copyValue = [](void* c, uint16_t vid, BL5_Item source, BL5_Item destination)
    { return brindleHookOf(c).copyValue(vid, source, destination); };
    table.changeTid = [](void* c, BL5_Item item, uint16_t tid)
    { return brindleHookOf(c).changeTid(item, tid); };
    table.createReference = [](void* c, BL5_Item item, uint16_t slot, uint16_t keyVid, BL5_Item target)
    { return brindleHookOf(c).createReference(item, slot, keyVid, target); };
    table.removeReference = [](void* c, BL5_Item item, uint16_t slot)
    { return brindleHookOf(c).removeReference(item, slot); };
    table.writeValue =
        [](void* c, BL5_Session session, BL5_Value value, uint64_t offset, const void* data, size_t size)
    { return brindleHookOf(c).writeValue(session, value, offset, data, size); };
    table.detachItem = [](void* c, BL5_Item item) { return brindleHookOf(c).detachItem(item); };
    table.restoreItem = [](void* c, BL5_Item item) { return brindleHookOf(c).restoreItem(item); };
    table.moveGroupIndex = [](void* c, BL5_Group group, int place)
    { return brindleHookOf(c).moveGroupIndex(group, place); };
}

} // namespace

UndoListener::~UndoListener() = default;

// Remembers whether undo was on, so suspensions can be nested: an inner one finds it off and
// leaves it off, and only the outer one turns it on again.
UndoSuspension::UndoSuspension(BL5_Session session)
    : m_session(session), m_wasOn(BL5_isUndoEnabled(session) != 0)
{
    if (m_wasOn)
        BL5_enableUndo(session, 0);
}

UndoSuspension::~UndoSuspension()
{
    // Being a destructor, this also runs when the edit throws, so an exception does not leave undo
    // switched off.
    if (m_wasOn)
        BL5_enableUndo(m_session, 1);
}

Undo::Undo()
{
    // The table carries this object's address, so the object must stay in place while the table is
    // installed.
    m_table.context = this;
    brindleFillHookTable(m_table);
}

Undo::~Undo()
{
    m_destroyed = true;
    // Disconnecting comes first, so a handle change can no longer call followSession. The table is
    // then taken out before the steps are cleared, so library calls made by the clearing do not
    // come back into an object that is being destroyed.
    if (Session* session = m_session.get())
        session->handleChanged().disconnectReceiver(this);
    if (m_installed)
        BL5_setUndoHook(m_installed, nullptr);
    if (m_handler)
        m_handler->clear();
}

void Undo::setSession(Session* session)
{
    if (m_session.get() != session)
    {
        if (Session* old = m_session.get())
            old->handleChanged().disconnectReceiver(this);
        m_session = session;
        // The callback captures `this`, which is why both the destructor and a change of session
        // disconnect it.
        if (session)
            session->handleChanged().connect(this, [this] { followSession(); });
    }
    // Also runs when the session is the same as before, since its handle may have changed in the
    // meantime.
    followSession();
}

void Undo::followSession()
{
    Session* session = m_session.get();
    // A null handle, from no session or one without a handle, only takes the table off the old
    // handle. An unchanged handle returns early and keeps its undo steps.
    BL5_Session current = session ? session->handle() : nullptr;
    if (current == m_installed)
        return;
    if (m_installed)
    {
        // Steps of the old session must go while its items are still there to be deleted.
        if (m_handler)
            m_handler->clear();
        BL5_setUndoHook(m_installed, nullptr);
    }
    m_installed = current;
    if (current)
        BL5_setUndoHook(current, &m_table);
}

void Undo::addListener(UndoListener* listener)
{
    // Null and repeated listeners are ignored, so each listener is told once per change and one
    // removeListener call is enough.
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

void Undo::removeListener(UndoListener* listener)
{
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (found == m_listeners.end())
        return;
    // Erasing during a notification would shift the later listeners: with A, B and C, if A removes
    // itself at index 0, B moves to 0 and the loop goes on with C at 1, so B hears nothing. A null
    // keeps the places until the loop has ended.
    if (m_notifying > 0)
        *found = nullptr;
    else
        m_listeners.erase(found);
}

std::uint64_t Undo::getRevision() const
{
    // Callers need a handler first; without one there is no revision, and a returned 0 could pass
    // for a real one.
    if (!m_handler)
        throw std::runtime_error("Undo::getRevision(): Undo handler not set.");
    return m_handler->getRevision();
}

template<class Call>
void Undo::notify(Call call)
{
    // Counts notifications in progress, because a listener may make an edit that notifies again.
    // As a local object it also counts down when a listener throws.
    struct Depth
    {
        Undo& hook;
        explicit Depth(Undo& owner) : hook(owner) { ++hook.m_notifying; }
        ~Depth()
        {
            // Only the outermost notification drops the nulled entries; an inner one would shift
            // the list under the loop that is still running outside it.
            if (--hook.m_notifying == 0)
                std::erase(hook.m_listeners, nullptr);
        }
    } depth(*this);
    // By index: listeners may be added while others are told.
    for (std::size_t i = 0; i < m_listeners.size(); ++i)
        if (UndoListener* listener = m_listeners[i])
            call(*listener);
}

void Undo::notifyValueChanged(BL5_Item item, std::uint16_t vid)
{
    notify([&](UndoListener& listener) { listener.onValueChanged(item, vid); });
}

void Undo::notifyItemsRemoved(const ItemRange& range)
{
    notify([&](UndoListener& listener) { listener.onItemsRemoved(range); });
}

void Undo::notifyItemsInserted(const ItemRange& range)
{
    notify([&](UndoListener& listener) { listener.onItemsInserted(range); });
}

void Undo::notifyItemMoved(BL5_Item item, int previousIndex)
{
    notify([&](UndoListener& listener) { listener.onItemMoved(item, previousIndex); });
}

void Undo::notifyTidChanged(BL5_Item item, std::uint16_t previousTid)
{
    notify([&](UndoListener& listener) { listener.onTidChanged(item, previousTid); });
}

void Undo::notifyBeginUndo()
{
    notify([](UndoListener& listener) { listener.onBeginUndo(); });
}

void Undo::notifyEndUndo()
{
    notify([](UndoListener& listener) { listener.onEndUndo(); });
}

void Undo::notifyBeginRedo()
{
    notify([](UndoListener& listener) { listener.onBeginRedo(); });
}

void Undo::notifyEndRedo()
{
    notify([](UndoListener& listener) { listener.onEndRedo(); });
}

bool Undo::isRecording() const
{
    // The pointers are tested before they are used. The last condition keeps the edits made while
    // the handler is executing a step from being recorded as new steps.
    return m_handler && m_installed && BL5_isUndoEnabled(m_installed) && !m_handler->isExecuting();
}

// Carries out one edit by exactly one of two ways. Without recording, `forward` makes the library
// call; with recording, `build` makes a command that does the edit itself, so `forward` must not
// be called as well or the edit would happen twice.
template<class Forward, class Build>
auto Undo::perform(Forward forward, Build build) -> decltype(forward())
{
    // Read before the suspension, which switches off the very flag that isRecording looks at; in
    // the opposite order nothing would be recorded.
    const bool recording = isRecording();
    // Keeps the library calls below from entering this hook again, which would otherwise recurse
    // without end.
    UndoSuspension suspension(m_installed);
    if (!recording)
        return forward();
    std::unique_ptr<UndoCmd> command = build();
    decltype(forward()) result{};
    // Edits that answer an item take the command's item, the others its status code. Either is
    // read before `offer`, which takes the command away.
    if constexpr (std::is_pointer_v<decltype(forward())>)
        result = command->resultItem();
    else
        result = command->result();
    offer(std::move(command));
    return result;
}

void Undo::offer(std::unique_ptr<UndoCmd> command)
{
    // A failed command or one without effect is destroyed on return, so no undo step stands for
    // nothing. The handler needs no test here, because perform gets this far only while recording,
    // and that requires one.
    if (command->result() == BL5_OK && command->hasEffect())
        m_handler->addCommand(std::move(command));
}

int Undo::none()
{
    return 0;
}

int Undo::setValue(BL5_Item item, std::uint16_t vid, const void* data, std::uint32_t size)
{
    // Both lambdas capture by reference, which works because perform calls one of them before it
    // returns. Most edits below follow this pattern, and each must hand the same arguments to both
    // lambdas, or recorded and unrecorded edits would differ.
    return perform([&] { return BL5_setValue(item, vid, data, size); },
                   [&] { return std::make_unique<UndoCmdSetValue>(*this, item, vid, data, size); });
}

int Undo::setUtf8(BL5_Item item, std::uint16_t vid, const char* text)
{
    return perform([&] { return BL5_setUtf8(item, vid, text); },
                   [&] { return std::make_unique<UndoCmdSetUtf8>(*this, item, vid, text); });
}

int Undo::setUtf16(BL5_Item item, std::uint16_t vid, const char16_t* text)
{
    return perform([&] { return BL5_setUtf16(item, vid, text); },
                   [&] { return std::make_unique<UndoCmdSetUtf16>(*this, item, vid, text); });
}

int Undo::allocData(BL5_Item item, std::uint64_t size)
{
    return perform([&] { return BL5_allocData(item, size); },
                   [&] { return std::make_unique<UndoCmdAllocData>(*this, item, size); });
}

int Undo::insertData(BL5_Item item, const BL5_Location* location, int flags)
{
    // A null location goes to the library unrecorded, since the command below would have to
    // dereference it.
    if (!location)
    {
        UndoSuspension suspension(m_installed);
        return BL5_insertData(item, location, flags);
    }
    // The command receives the location but not the flags, so only a memory block with flags of 0
    // can be recorded. While nothing is recorded, other kinds and flags pass through to the
    // library.
    if (isRecording() && (location->kind != BL5_LOCATION_MEMORY || flags != 0))
        throw ulvo::InternalException(
            ulvo::translate("Inserting data from file not supported by brindle undo system"));
    return perform([&] { return BL5_insertData(item, location, flags); },
                   [&] { return std::make_unique<UndoCmdInsertDataBuffer>(*this, item, *location); });
}

int Undo::deleteValue(BL5_Item item, std::uint16_t vid)
{
    return perform([&] { return BL5_deleteValue(item, vid); },
                   [&] { return std::make_unique<UndoCmdDeleteValue>(*this, item, vid); });
}

int Undo::deleteItem(BL5_Item item)
{
    return perform([&] { return BL5_deleteItem(item); },
                   [&] { return std::make_unique<UndoCmdDeleteItem>(*this, item); });
}

int Undo::deleteItems(BL5_Item parent, std::uint16_t tid)
{
    // One command covers the whole call, so deleting five children of one type is a single undo
    // step, not five.
    return perform([&] { return BL5_deleteItems(parent, tid); },
                   [&] { return std::make_unique<UndoCmdDeleteItems>(*this, parent, tid); });
}

int Undo::moveItem(BL5_Item item, int index)
{
    return perform([&] { return BL5_moveItem(item, index); },
                   [&] { return std::make_unique<UndoCmdMoveItem>(*this, item, index); });
}

int Undo::moveGroupIndex(BL5_Group group, int place)
{
    return perform([&] { return BL5_moveGroupIndex(group, place); },
                   [&] { return std::make_unique<UndoCmdMoveGroup>(*this, group, place); });
}

int Undo::appendItems(BL5_Item parent, std::uint16_t tid, int count)
{
    return perform([&] { return BL5_appendItems(parent, tid, count); },
                   [&] { return std::make_unique<UndoCmdAppendItems>(*this, parent, tid, count); });
}

// Answers the new item or, for a root, the new parent that took its contents, with null when that
// copy fails. The root case is recorded by copyContents, so perform must not be entered here a
// second time for it.
BL5_Item Undo::copyItem(BL5_Item item, BL5_Item newParent)
{
    // A root has no type to be copied as: its contents go under the new parent, and undoing that
    // must take those away, not the new parent.
    if (BL5_getTid(item, nullptr) == 0)
        return copyContents(item, newParent) == BL5_OK ? newParent : nullptr;
    return perform([&] { return BL5_copyItem(item, newParent); },
                   [&] { return std::make_unique<UndoCmdCopyItem>(*this, item, newParent); });
}

int Undo::copyContents(BL5_Item source, BL5_Item destination)
{
    return perform([&] { return BL5_copyContents(source, destination); },
                   [&] { return std::make_unique<UndoCmdCopyContents>(*this, source, destination); });
}

int Undo::copyValues(BL5_Item source, BL5_Item destination)
{
    // The same command type serves copyValue, which passes false and its one value id; here true
    // goes with an id of 0.
    return perform([&] { return BL5_copyValues(source, destination); },
                   [&] { return std::make_unique<UndoCmdCopyValues>(*this, source, destination, true, 0); });
}

int Undo::copyValue(std::uint16_t vid, BL5_Item source, BL5_Item destination)
{
    return perform([&] { return BL5_copyValue(vid, source, destination); }, [&]
                   { return std::make_unique<UndoCmdCopyValues>(*this, source, destination, false, vid); });
}

int Undo::changeTid(BL5_Item item, std::uint16_t tid)
{
    return perform([&] { return BL5_changeTid(item, tid); },
                   [&] { return std::make_unique<UndoCmdChangeTid>(*this, item, tid); });
}

BL5_Item Undo::createReference(BL5_Item item, std::uint16_t slot, std::uint16_t keyVid, BL5_Item target)
{
    // This answers an item, as copyItem does, so perform returns the command's resultItem() and
    // not its status.
    return perform([&] { return BL5_createReference(item, slot, keyVid, target); }, [&]
                   { return std::make_unique<UndoCmdCreateReference>(*this, item, slot, keyVid, target); });
}

int Undo::removeReference(BL5_Item item, std::uint16_t slot)
{
    return perform([&] { return BL5_removeReference(item, slot); },
                   [&] { return std::make_unique<UndoCmdRemoveReference>(*this, item, slot); });
}

int Undo::writeValue(BL5_Session session, BL5_Value value, std::uint64_t offset, const void* data,
                     std::size_t size)
{
    // Tested before the suspension, which would make isRecording answer false. Throwing keeps a
    // write from slipping in between recorded steps that know nothing of it.
    if (isRecording())
        throw ulvo::InternalException(
            ulvo::translate("writeValue command not supported by brindle undo system"));
    UndoSuspension suspension(m_installed);
    return BL5_writeValue(session, value, offset, data, size);
}

int Undo::detachItem(BL5_Item item)
{
    // Detaching and restoring have commands of their own, so each is a separate step when
    // recorded.
    return perform([&] { return BL5_detachItem(item); },
                   [&] { return std::make_unique<UndoCmdDetachItem>(*this, item); });
}

int Undo::restoreItem(BL5_Item item)
{
    return perform([&] { return BL5_restoreItem(item); },
                   [&] { return std::make_unique<UndoCmdRestoreItem>(*this, item); });
}

} // namespace Brindle5

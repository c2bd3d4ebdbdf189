#pragma once
// The storage undo hook: every mutating call of a session whose undo is on becomes one undoable
// command in an undo handler, and listeners hear of every change it makes, undoes or redoes.
#include "brindle5/brindle5.h"
#include "ulvo_brindlesession.h"
#include "ulvo_guarded.h"
#include "ulvo_undohandler.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Brindle5
{

class UndoCmd;

// Items first to last (inclusive) of one group.
struct ItemRange
{
    BL5_Group group = nullptr;
    int first = 0;
    int last = -1;
};

class UndoListener
{
public:
    virtual ~UndoListener();
    virtual void onValueChanged(BL5_Item item, std::uint16_t vid) = 0;
    virtual void onItemsRemoved(const ItemRange& range) = 0;
    virtual void onItemsInserted(const ItemRange& range) = 0;
    virtual void onItemMoved(BL5_Item item, int previousIndex) = 0;
    virtual void onTidChanged(BL5_Item item, std::uint16_t previousTid) = 0;
    virtual void onBeginUndo() = 0;
    virtual void onEndUndo() = 0;
    virtual void onBeginRedo() = 0;
    virtual void onEndRedo() = 0;
};

// The library's hook table as an interface: each operation takes the arguments of the library
// function of the same name and returns its result.
class IUndoHook
{
public:
    virtual int none() = 0;
    virtual int setValue(BL5_Item item, std::uint16_t vid, const void* data, std::uint32_t size) = 0;
    virtual int setUtf8(BL5_Item item, std::uint16_t vid, const char* text) = 0;
    virtual int setUtf16(BL5_Item item, std::uint16_t vid, const char16_t* text) = 0;
    virtual int allocData(BL5_Item item, std::uint64_t size) = 0;
    virtual int insertData(BL5_Item item, const BL5_Location* location, int flags) = 0;
    virtual int deleteValue(BL5_Item item, std::uint16_t vid) = 0;
    virtual int deleteItem(BL5_Item item) = 0;
    virtual int deleteItems(BL5_Item parent, std::uint16_t tid) = 0;
    virtual int moveItem(BL5_Item item, int index) = 0;
    virtual int appendItems(BL5_Item parent, std::uint16_t tid, int count) = 0;
    virtual BL5_Item copyItem(BL5_Item item, BL5_Item newParent) = 0;
    virtual int copyContents(BL5_Item source, BL5_Item destination) = 0;
    virtual int copyValues(BL5_Item source, BL5_Item destination) = 0;
    virtual int copyValue(std::uint16_t vid, BL5_Item source, BL5_Item destination) = 0;
    virtual int changeTid(BL5_Item item, std::uint16_t tid) = 0;
    virtual BL5_Item createReference(BL5_Item item, std::uint16_t slot, std::uint16_t keyVid,
                                     BL5_Item target) = 0;
    virtual int removeReference(BL5_Item item, std::uint16_t slot) = 0;
    virtual int writeValue(BL5_Session session, BL5_Value value, std::uint64_t offset, const void* data,
                           std::size_t size) = 0;
    virtual int detachItem(BL5_Item item) = 0;
    virtual int restoreItem(BL5_Item item) = 0;
    virtual int moveGroupIndex(BL5_Group group, int place) = 0;

protected:
    ~IUndoHook() = default;
};

// Switches a session's undo off for a scope and restores the setting, also when an exception passes.
class UndoSuspension
{
public:
    explicit UndoSuspension(BL5_Session session);
    ~UndoSuspension();
    UndoSuspension(const UndoSuspension&) = delete;
    UndoSuspension& operator=(const UndoSuspension&) = delete;

private:
    BL5_Session m_session;
    bool m_wasOn;
};

class Undo final : public IUndoHook, public ulvo::GuardedObject
{
public:
    Undo();
    // Clears the handler: its steps refer to this hook.
    ~Undo() override;
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;

    // The handler must outlive the hook or be unset first.
    void setUndoHandler(ulvo::UndoHandler* handler) { m_handler = handler; }
    ulvo::UndoHandler* undoHandler() const { return m_handler; }
    // The hook follows the session's handle: when the session is replaced (another session, a
    // reopen, a close) the steps recorded refer to items that are gone, so the handler is cleared.
    void setSession(Session* session);
    Session* session() const { return m_session.get(); }
    void addListener(UndoListener* listener);
    void removeListener(UndoListener* listener);
    std::uint64_t getRevision() const;
    bool isDestroyed() const { return m_destroyed; }

    void notifyValueChanged(BL5_Item item, std::uint16_t vid);
    void notifyItemsRemoved(const ItemRange& range);
    void notifyItemsInserted(const ItemRange& range);
    void notifyItemMoved(BL5_Item item, int previousIndex);
    void notifyTidChanged(BL5_Item item, std::uint16_t previousTid);
    void notifyBeginUndo();
    void notifyEndUndo();
    void notifyBeginRedo();
    void notifyEndRedo();

    int none() override;
    int setValue(BL5_Item item, std::uint16_t vid, const void* data, std::uint32_t size) override;
    int setUtf8(BL5_Item item, std::uint16_t vid, const char* text) override;
    int setUtf16(BL5_Item item, std::uint16_t vid, const char16_t* text) override;
    int allocData(BL5_Item item, std::uint64_t size) override;
    int insertData(BL5_Item item, const BL5_Location* location, int flags) override;
    int deleteValue(BL5_Item item, std::uint16_t vid) override;
    int deleteItem(BL5_Item item) override;
    int deleteItems(BL5_Item parent, std::uint16_t tid) override;
    int moveItem(BL5_Item item, int index) override;
    int appendItems(BL5_Item parent, std::uint16_t tid, int count) override;
    BL5_Item copyItem(BL5_Item item, BL5_Item newParent) override;
    int copyContents(BL5_Item source, BL5_Item destination) override;
    int copyValues(BL5_Item source, BL5_Item destination) override;
    int copyValue(std::uint16_t vid, BL5_Item source, BL5_Item destination) override;
    int changeTid(BL5_Item item, std::uint16_t tid) override;
    BL5_Item createReference(BL5_Item item, std::uint16_t slot, std::uint16_t keyVid,
                             BL5_Item target) override;
    int removeReference(BL5_Item item, std::uint16_t slot) override;
    int writeValue(BL5_Session session, BL5_Value value, std::uint64_t offset, const void* data,
                   std::size_t size) override;
    int detachItem(BL5_Item item) override;
    int restoreItem(BL5_Item item) override;
    int moveGroupIndex(BL5_Group group, int place) override;

private:
    template<class Call>
    void notify(Call call);
    bool isRecording() const;
    void followSession();
    // Runs `forward` when not recording, else builds the command and offers it to the handler;
    // either way with the session's undo switched off.
    template<class Forward, class Build>
    auto perform(Forward forward, Build build) -> decltype(forward());
    void offer(std::unique_ptr<UndoCmd> command);

    ulvo::UndoHandler* m_handler = nullptr;
    ulvo::GuardedPtr<Session> m_session;
    int m_notifying = 0;
    std::vector<UndoListener*> m_listeners;
    bool m_destroyed = false;
    // The library session the table is installed on.
    BL5_Session m_installed = nullptr;
    BL5_UndoHook m_table{};
};

} // namespace Brindle5

#pragma once
// A one-column list of the children of one type under one storage item, each shown by its name,
// kept current from the notifications of the storage undo hook.
#include "brindle5/brindle5.h"
#include "ulvo_brindleundo.h"
#include "ulvo_guarded.h"
#include "ulvo_model.h"

#include <atomic>
#include <cstdint>

namespace ulvo
{

class BrindleListModel : public Model, public Brindle5::UndoListener
{
public:
    BrindleListModel();
    ~BrindleListModel() override;
    BrindleListModel(const BrindleListModel&) = delete;
    BrindleListModel& operator=(const BrindleListModel&) = delete;

    // Lists the children of `tid` under `item`; null or TID 0 lists nothing.
    void setParent(BL5_Item item, std::uint16_t tid);
    // Listens to `hook` instead of the current one; null listens to none.
    void setUndo(Brindle5::Undo* hook);

    BL5_Item parentItem() const { return m_parent; }
    std::uint16_t tid() const { return m_tid; }
    Brindle5::Undo* undo() const { return m_undo.get(); }

    // Null outside the rows.
    virtual BL5_Item itemAt(int row) const;
    // -1 when the item is not listed.
    int rowOf(BL5_Item item) const;
    ModelIndex indexOf(BL5_Item item) const;

    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    int columnCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    String text(const ModelIndex& index, int role) const override;

    // Edits may come from any thread; views hear of them on the GUI thread only.
    void onValueChanged(BL5_Item item, std::uint16_t vid) override;
    void onItemsRemoved(const Brindle5::ItemRange& range) override;
    void onItemsInserted(const Brindle5::ItemRange& range) override;
    void onItemMoved(BL5_Item item, int previousIndex) override;
    void onTidChanged(BL5_Item item, std::uint16_t previousTid) override;
    void onBeginUndo() override {}
    void onEndUndo() override {}
    void onBeginRedo() override {}
    void onEndRedo() override {}

private:
    bool listsChildrenOf(BL5_Item item) const;
    bool isListedGroup(BL5_Group group) const;
    void notifyRenamed(BL5_Item item);
    // One full refresh on the GUI thread for any number of structural changes before it runs.
    void notifyLater();

    BL5_Item m_parent = nullptr;
    std::uint16_t m_tid = 0;
    GuardedPtr<Brindle5::Undo> m_undo;
    std::atomic<bool> m_notifyPending{false};
};

} // namespace ulvo

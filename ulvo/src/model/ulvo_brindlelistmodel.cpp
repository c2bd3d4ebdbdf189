/*
 * Answers every row query from the storage library at the moment it is asked, so no row cache can
 * go stale. Changes come in through the undo hook's listener calls: a new name refreshes one row,
 * while an insert, removal, move or type change posts one refresh of the whole list. Posted work
 * holds a guarded pointer and does nothing once the model is gone.
 */
#include "ulvo_brindlelistmodel.h"

#include "brindle5/bl5_vid.h"
#include "ulvo_brindleitem.h"
#include "ulvo_brindletreemodel.h"
#include "ulvo_messagedelegate.h"
#include "ulvo_messagedelegateserver.h"

namespace ulvo
{

BrindleListModel::BrindleListModel() = default;

BrindleListModel::~BrindleListModel()
{
    // The hook keeps a plain pointer to this listener, so it has to be taken off the hook before
    // the model goes.
    setUndo(nullptr);
}

void BrindleListModel::setParent(BL5_Item item, std::uint16_t tid)
{
    m_parent = item;
    m_tid = tid;
    notifyAllChanged();
}

void BrindleListModel::setUndo(Brindle5::Undo* hook)
{
    Brindle5::Undo* old = m_undo.get();
    if (hook == old)
        return;
    if (old)
        old->removeListener(this);
    m_undo = hook;
    if (hook)
        hook->addListener(this);
}

BL5_Item BrindleListModel::itemAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    return BL5_getItem(m_parent, m_tid, row);
}

int BrindleListModel::rowOf(BL5_Item item) const
{
    if (!m_parent || m_tid == 0 || !item)
        return -1;
    // Walks the rows until the library gives no attached child. With children A, B and C, looking
    // for C answers 2, and an unlisted item answers -1 once row 3 yields nothing.
    for (int row = 0;; ++row)
    {
        BL5_Item child = BL5_getItem(m_parent, m_tid, row);
        if (!isAttachedBrindleItem(child))
            return -1;
        if (child == item)
            return row;
    }
}

ModelIndex BrindleListModel::indexOf(BL5_Item item) const
{
    const int row = rowOf(item);
    return row == -1 ? ModelIndex::invalid : index(row, 0);
}

int BrindleListModel::rowCount(const ModelIndex& parent) const
{
    if (parent.isValid() || m_tid == 0 || !isAttachedBrindleItem(m_parent))
        return 0;
    return BL5_getItemCount(m_parent, m_tid);
}

int BrindleListModel::columnCount(const ModelIndex&) const
{
    return 1;
}

String BrindleListModel::text(const ModelIndex& index, int role) const
{
    String name;
    BL5_Item item = role == RoleText ? itemAt(index.row()) : nullptr;
    if (isAttachedBrindleItem(item))
        Brindle5::Item::readUtf16(item, Brindle5::VID_NAME, name);
    return name;
}

bool BrindleListModel::listsChildrenOf(BL5_Item item) const
{
    // The type is not compared, so onTidChanged also catches a child that has just left the listed
    // type, not only one that joined it.
    return isAttachedBrindleItem(m_parent) && isAttachedBrindleItem(item) && BL5_getParent(item) == m_parent;
}

bool BrindleListModel::isListedGroup(BL5_Group group) const
{
    return m_tid != 0 && m_parent && BL5_groupTid(group) == m_tid && BL5_groupParentItem(group) == m_parent;
}

void BrindleListModel::onValueChanged(BL5_Item item, std::uint16_t vid)
{
    if (vid != Brindle5::VID_NAME)
        return;
    if (detail::isGuiThread())
    {
        notifyRenamed(item);
        return;
    }
    // The item may be detached or moved before the message runs, so notifyRenamed checks its
    // parent again at that time.
    const GuardedPtr<BrindleListModel> self(this);
    MessageDelegateServer::instance().post(new MessageDelegate0(
        [self, item]
        {
            if (BrindleListModel* model = self.get())
                model->notifyRenamed(item);
        }));
}

void BrindleListModel::notifyRenamed(BL5_Item item)
{
    if (!listsChildrenOf(item))
        return;
    // A renamed child of another type is no row; an empty selection would mean "everything".
    const ModelIndex row = indexOf(item);
    if (row.isValid())
        notifyChanged(ModelSelection(row));
}

void BrindleListModel::onItemsRemoved(const Brindle5::ItemRange& range)
{
    if (isListedGroup(range.group))
        notifyLater();
}

void BrindleListModel::onItemsInserted(const Brindle5::ItemRange& range)
{
    if (isListedGroup(range.group))
        notifyLater();
}

void BrindleListModel::onItemMoved(BL5_Item item, int)
{
    if (listsChildrenOf(item))
        notifyLater();
}

void BrindleListModel::onTidChanged(BL5_Item item, std::uint16_t)
{
    if (listsChildrenOf(item))
        notifyLater();
}

void BrindleListModel::notifyLater()
{
    // The exchange answers the former value, so only the first of several callers posts: 500
    // inserts before the message runs cause one refresh.
    if (m_notifyPending.exchange(true))
        return;
    const GuardedPtr<BrindleListModel> self(this);
    const bool posted = MessageDelegateServer::instance().post(new MessageDelegate0(
        [self]
        {
            if (BrindleListModel* model = self.get())
            {
                // Cleared before the refresh, so a change arriving during it posts another message
                // instead of being lost.
                model->m_notifyPending = false;
                model->notifyAllChanged();
            }
        }));
    if (posted)
        return;
    // Without an application nothing is delivered later: refresh now, where that is allowed.
    m_notifyPending = false;
    if (detail::isGuiThread())
        notifyAllChanged();
}

} // namespace ulvo

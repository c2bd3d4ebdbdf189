#pragma once
// Source models for the proxy tests: an editable flat list of numbers and an editable tree of
// texts that remembers which items are expanded. Both announce every change as models must.
#include "ulvo_model.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ulvo::testing
{

// One number per row. Column 0 shows the number, column 1 a second key that orders the rows
// differently (unique for numbers below 1009), further columns the number / 10 (a key with
// ties); role 14 answers the shown number.
class NumberListModel : public Model
{
public:
    explicit NumberListModel(std::vector<int> values = {}) : m_values(std::move(values)) {}

    static int secondKey(int value) { return value * 37 % 1009; }

    int value(int row) const { return m_values.at(static_cast<std::size_t>(row)); }
    const std::vector<int>& values() const { return m_values; }

    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_values.size());
    }
    int columnCount(const ModelIndex& = ModelIndex::invalid) const override { return m_columns; }
    String columnHeaderText(int column, const ModelIndex& = ModelIndex::invalid) const override
    {
        return String::Format("C%d", column);
    }
    String rowHeaderText(int row, const ModelIndex& = ModelIndex::invalid) const override
    {
        return isRow(row) ? String::Format("R%d", value(row)) : String();
    }
    String text(const ModelIndex& index, int role) const override
    {
        if (role != RoleText || !hasCell(index))
            return String();
        return String::Format("%d", cellNumber(index));
    }
    Variant data(const ModelIndex& index, int role) const override
    {
        if (role == RoleSortValue && hasCell(index))
            return Variant(cellNumber(index));
        if (role == RoleText)
            return Variant(text(index, role));
        return Variant();
    }
    // A write one past the end appends a row, as appending element models do.
    bool setData(const ModelIndex& index, int role, const Variant& value) override
    {
        long number = 0;
        if (role != RoleText || index.row() < 0 || index.row() > rowCount() ||
            !value.toString().ToLong(&number))
            return false;
        if (index.row() == rowCount())
        {
            insert(rowCount(), {static_cast<int>(number)});
            notifyAllChanged();
            return true;
        }
        set(index.row(), static_cast<int>(number));
        return true;
    }

    void insert(int row, const std::vector<int>& values)
    {
        if (values.empty())
            return;
        m_values.insert(m_values.begin() + row, values.begin(), values.end());
        emitRowsInserted(ModelIndex::invalid, row, row + static_cast<int>(values.size()) - 1);
    }
    void remove(int first, int last)
    {
        m_values.erase(m_values.begin() + first, m_values.begin() + last + 1);
        emitRowsRemoved(ModelIndex::invalid, first, last);
    }
    // Announced as a removal followed by an insertion.
    void move(int from, int to)
    {
        const int moved = value(from);
        remove(from, from);
        insert(to, {moved});
    }
    // Every column of the row shows something derived from the number.
    void set(int row, int value)
    {
        m_values.at(static_cast<std::size_t>(row)) = value;
        notifyChanged(ModelSelection(ModelIndex(row, -1)));
    }
    void replaceAll(std::vector<int> values)
    {
        emitAboutToReset();
        m_values = std::move(values);
        reset();
    }
    void setColumnCount(int columns)
    {
        const int before = m_columns;
        m_columns = columns;
        if (columns > before)
            emitColumnsInserted(ModelIndex::invalid, before, columns - 1);
        else if (columns < before)
            emitColumnsRemoved(ModelIndex::invalid, columns, before - 1);
    }

private:
    bool isRow(int row) const { return row >= 0 && row < rowCount(); }
    bool hasCell(const ModelIndex& index) const
    {
        return !index.node() && isRow(index.row()) && index.column() >= 0 && index.column() < m_columns;
    }
    int cellNumber(const ModelIndex& index) const
    {
        const int number = value(index.row());
        if (index.column() == 0)
            return number;
        return index.column() == 1 ? secondKey(number) : number / 10;
    }

    std::vector<int> m_values;
    int m_columns = 3;
};

// An item of TextTreeModel; indexes of its children point at it.
class TextTreeItem : public ModelIndexNode
{
public:
    explicit TextTreeItem(String text = String()) : text(std::move(text)) {}

    int rowInParent() const
    {
        const auto& siblings = parent->children;
        for (std::size_t row = 0; row < siblings.size(); ++row)
            if (siblings[row].get() == this)
                return static_cast<int>(row);
        return -1;
    }

    String text;
    bool expanded = false;
    TextTreeItem* parent = nullptr;
    std::vector<RCPtr<TextTreeItem>> children;
};

// A tree of texts in one column. Every item may have children (as folders may); the model keeps
// the expansion that views tell it.
class TextTreeModel : public Model
{
public:
    using Path = std::vector<int>;

    TextTreeModel() : m_root(new TextTreeItem) {}

    // The item at a path of rows from the top level; the empty path is the hidden root.
    TextTreeItem& itemAt(const Path& path) const
    {
        TextTreeItem* item = m_root.get();
        for (int row : path)
            item = item->children.at(static_cast<std::size_t>(row)).get();
        return *item;
    }
    ModelIndex indexAt(const Path& path) const
    {
        ModelIndex index;
        for (int row : path)
            index = this->index(row, 0, index);
        return index;
    }
    // The texts of the items a view shows: children of expanded items, depth first.
    std::vector<String> visibleTexts() const
    {
        std::vector<String> texts;
        collectVisible(*m_root, texts);
        return texts;
    }

    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override
    {
        const TextTreeItem* item = itemOf(parent);
        return item ? static_cast<int>(item->children.size()) : 0;
    }
    ModelIndex index(int row, int column, const ModelIndex& parent = ModelIndex::invalid) const override
    {
        TextTreeItem* owner = itemOf(parent);
        return owner ? ModelIndex(row, column, owner) : ModelIndex::invalid;
    }
    ModelIndex parent(const ModelIndex& index) const override
    {
        auto* owner = static_cast<TextTreeItem*>(index.node());
        if (!owner || owner == m_root.get())
            return ModelIndex::invalid;
        return ModelIndex(owner->rowInParent(), 0, owner->parent);
    }
    String text(const ModelIndex& index, int role) const override
    {
        const TextTreeItem* item = index.isValid() ? itemOf(index) : nullptr;
        return item && role == RoleText && index.column() == 0 ? item->text : String();
    }
    bool hasChildren(const ModelIndex& index) const override { return rowCount(index) > 0; }
    bool mayHaveChildren(const ModelIndex& index) const override { return itemOf(index) != nullptr; }
    bool isExpanded(const ModelIndex& index) const override
    {
        const TextTreeItem* item = itemOf(index);
        return item && (item == m_root.get() || item->expanded);
    }
    void setExpanded(const ModelIndex& index, bool expanded) override
    {
        if (TextTreeItem* item = itemOf(index); item && item != m_root.get())
            item->expanded = expanded;
    }

    void insert(const Path& parentPath, int row, const std::vector<String>& texts)
    {
        TextTreeItem& owner = itemAt(parentPath);
        for (std::size_t i = 0; i < texts.size(); ++i)
            adopt(owner, row + static_cast<int>(i), RCPtr<TextTreeItem>(new TextTreeItem(texts[i])));
        emitRowsInserted(indexAt(parentPath), row, row + static_cast<int>(texts.size()) - 1);
    }
    void remove(const Path& parentPath, int first, int last)
    {
        auto& children = itemAt(parentPath).children;
        children.erase(children.begin() + first, children.begin() + last + 1);
        emitRowsRemoved(indexAt(parentPath), first, last);
    }
    // Announced as a removal and an insertion; the moved items arrive collapsed, as new ones do.
    void move(const Path& fromParent, int row, const Path& toParent, int toRow)
    {
        moveItem(fromParent, row, toParent, toRow, false);
    }
    // Moves the first item before the target (a row under the same parent may be one past the
    // end), keeping what is expanded; `moved` names the item at its new place.
    bool moveItems(int, const ModelIndex& target, const ModelSelection& items, ModelSelection* moved) override
    {
        const ModelIndex item = items.first();
        if (!itemOf(item) || !target.isValid())
            return false;
        const Path from = pathOf(parent(item));
        const Path to = pathOf(parent(target));
        const int toRow = from == to && item.row() < target.row() ? target.row() - 1 : target.row();
        moveItem(from, item.row(), to, toRow, true);
        if (moved)
            *moved = ModelSelection(index(toRow, 0, indexAt(to)));
        return true;
    }
    void rename(const Path& path, const String& text)
    {
        itemAt(path).text = text;
        notifyChanged(ModelSelection(indexAt(path)));
    }
    void resetAll()
    {
        emitAboutToReset();
        reset();
    }

private:
    void moveItem(const Path& fromParent, int row, const Path& toParent, int toRow, bool keepExpansion)
    {
        RCPtr<TextTreeItem> item = itemAt(fromParent).children.at(static_cast<std::size_t>(row));
        remove(fromParent, row, row);
        if (!keepExpansion)
            collapseAll(*item);
        adopt(itemAt(toParent), toRow, item);
        emitRowsInserted(indexAt(toParent), toRow, toRow);
    }
    Path pathOf(const ModelIndex& index) const
    {
        Path path;
        for (ModelIndex at = index; at.isValid(); at = parent(at))
            path.insert(path.begin(), at.row());
        return path;
    }
    TextTreeItem* itemOf(const ModelIndex& index) const
    {
        if (!index.isValid())
            return m_root.get();
        auto* owner = static_cast<TextTreeItem*>(index.node());
        if (!owner || index.row() < 0 || static_cast<std::size_t>(index.row()) >= owner->children.size())
            return nullptr;
        return owner->children[static_cast<std::size_t>(index.row())].get();
    }
    static void adopt(TextTreeItem& owner, int row, RCPtr<TextTreeItem> item)
    {
        item->parent = &owner;
        owner.children.insert(owner.children.begin() + row, std::move(item));
    }
    static void collapseAll(TextTreeItem& item)
    {
        item.expanded = false;
        for (auto& child : item.children)
            collapseAll(*child);
    }
    static void collectVisible(const TextTreeItem& item, std::vector<String>& texts)
    {
        for (const auto& child : item.children)
        {
            texts.push_back(child->text);
            if (child->expanded)
                collectVisible(*child, texts);
        }
    }

    RCPtr<TextTreeItem> m_root;
};

} // namespace ulvo::testing

#include "ulvo_standarditemmodel.h"

#include "ulvo_icon.h"

namespace ulvo
{

namespace
{

const Variant& standardItemEmptyValue()
{
    static const Variant empty;
    return empty;
}

} // namespace

StandardModelItem::StandardModelItem(int flags) : m_flags(flags) {}

StandardModelItem::StandardModelItem(const String& text, int flags) : m_flags(flags)
{
    setText(text);
}

bool StandardModelItem::setData(int role, const Variant& value)
{
    m_values[role] = value;
    return true;
}

const Variant& StandardModelItem::data(int role) const
{
    const auto found = m_values.find(role);
    return found != m_values.end() ? found->second : standardItemEmptyValue();
}

void StandardModelItem::setText(const String& text)
{
    setData(RoleText, Variant(text));
}

String StandardModelItem::text() const
{
    return data(RoleText).toString();
}

void StandardModelItem::setIcon(const gui::wx::Icon& icon)
{
    setData(RoleIcon, Variant(icon));
}

void StandardModelItem::setChecked(bool checked)
{
    setData(RoleCheckState, Variant(checked));
}

void StandardModelItem::setUserData(const Variant& value)
{
    setData(RoleUserData, value);
}

const Variant& StandardModelItem::userData() const
{
    return data(RoleUserData);
}

void StandardModelItem::appendCell(RCPtr<StandardModelItem> cell)
{
    m_cells.push_back(std::move(cell));
}

StandardModelItem* StandardModelItem::cell(int column) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= m_cells.size())
        return nullptr;
    return m_cells[static_cast<std::size_t>(column)].get();
}

const Variant& StandardModelItem::cellData(int role, int column) const
{
    if (m_cells.empty())
        return column == 0 ? data(role) : standardItemEmptyValue();
    const StandardModelItem* sub = cell(column);
    return sub ? sub->data(role) : standardItemEmptyValue();
}

bool StandardModelItem::setCellData(int role, const Variant& value, int column)
{
    if (m_cells.empty())
        return column == 0 && setData(role, value);
    StandardModelItem* sub = cell(column);
    return sub && sub->setData(role, value);
}

int StandardModelItem::cellColumnSpan(int column) const
{
    if (m_cells.empty())
        return m_columnSpan;
    const StandardModelItem* sub = cell(column);
    return sub ? sub->columnSpan() : 1;
}

String StandardModelItemTraits::getDisplayText(const RCPtr<StandardModelItem>& item, int column) const
{
    return item ? item->cellData(RoleText, column).toString() : String();
}

StandardItemModel::StandardItemModel() : m_titles(1) {}

const StandardModelItem* StandardItemModel::rowItem(const ModelIndex& index) const
{
    return isValid(index) ? element(index.row()).get() : nullptr;
}

String StandardItemModel::text(const ModelIndex& index, int role) const
{
    const StandardModelItem* item = rowItem(index);
    return item ? item->cellData(role, index.column()).toString() : String();
}

Variant StandardItemModel::data(const ModelIndex& index, int role) const
{
    return cellData(index, role);
}

Variant StandardItemModel::cellData(const ModelIndex& index, int role) const
{
    const StandardModelItem* item = rowItem(index);
    return item ? item->cellData(role, index.column()) : Variant();
}

bool StandardItemModel::setData(const ModelIndex& index, int role, const Variant& value)
{
    if (!isValid(index))
        return DequeModel::setData(index, role, value);
    if (!element(index.row())->setCellData(role, value, index.column()))
        return false;
    notifyChanged(ModelSelection(index));
    return true;
}

ItemFlags StandardItemModel::flags(const ModelIndex& index) const
{
    const StandardModelItem* item = rowItem(index);
    return item ? static_cast<ItemFlags>(item->flags()) : 0;
}

int StandardItemModel::columnSpan(const ModelIndex& index) const
{
    const StandardModelItem* item = rowItem(index);
    return item ? item->cellColumnSpan(index.column()) : 1;
}

int StandardItemModel::rowSpan(const ModelIndex& index) const
{
    const StandardModelItem* item = rowItem(index);
    return item ? item->rowSpan() : 1;
}

int StandardItemModel::columnCount(const ModelIndex&) const
{
    return narrow_cast<int>(m_titles.size());
}

String StandardItemModel::columnHeaderText(int column, const ModelIndex&) const
{
    if (column < 0 || static_cast<std::size_t>(column) >= m_titles.size())
        return String();
    return m_titles[static_cast<std::size_t>(column)];
}

void StandardItemModel::setColumns(const std::vector<String>& titles)
{
    m_titles = titles;
    notifyAllChanged();
}

void StandardItemModel::setColumnTitle(const String& title)
{
    if (!m_titles.empty())
        m_titles.front() = title;
    notifyAllChanged();
}

void StandardItemModel::resetColumns()
{
    m_titles.assign(1, String());
}

StandardModelItem* StandardItemModel::itemAt(int row) const
{
    return row >= 0 && row < count() ? element(row).get() : nullptr;
}

StandardModelItem* StandardItemModel::itemAt(const ModelIndex& index) const
{
    StandardModelItem* item = itemAt(index.row());
    if (!item || item->cell(0) == nullptr)
        return item && index.column() == 0 ? item : nullptr;
    return item->cell(index.column());
}

} // namespace ulvo

#pragma once
// The ready-made model for tables without a row type of their own: each row is a counted item
// holding its values by role, optionally split into one sub-item per column.
#include "ulvo_elementmodel.h"
#include "ulvo_refcount.h"

#include <map>
#include <vector>

namespace ulvo
{

class StandardModelItem : public RCObject
{
public:
    explicit StandardModelItem(int flags);
    StandardModelItem(const String& text, int flags);

    virtual bool setData(int role, const Variant& value);
    // The shared empty value when the role has none.
    virtual const Variant& data(int role) const;

    void setText(const String& text);
    String text() const;
    void setIcon(const gui::wx::Icon& icon);
    void setChecked(bool checked);
    void setUserData(const Variant& value);
    const Variant& userData() const;

    int flags() const { return m_flags; }
    int columnSpan() const { return m_columnSpan; }
    void setColumnSpan(int span) { m_columnSpan = span; }
    int rowSpan() const { return m_rowSpan; }
    void setRowSpan(int span) { m_rowSpan = span; }

    void appendCell(RCPtr<StandardModelItem> cell);
    // Null outside the cells.
    StandardModelItem* cell(int column) const;
    // Without cells the item's own values are column 0 and other columns are empty.
    const Variant& cellData(int role, int column) const;
    bool setCellData(int role, const Variant& value, int column);
    int cellColumnSpan(int column) const;

private:
    int m_flags;
    std::map<int, Variant> m_values;
    std::vector<RCPtr<StandardModelItem>> m_cells;
    int m_columnSpan = 1;
    int m_rowSpan = 1;
};

class StandardModelItemTraits : public ModelTraits<RCPtr<StandardModelItem>>
{
public:
    String getDisplayText(const RCPtr<StandardModelItem>& item, int column) const override;
};

class StandardItemModel : public DequeModel<RCPtr<StandardModelItem>, StandardModelItemTraits>
{
public:
    StandardItemModel();

    String text(const ModelIndex& index, int role) const override;
    Variant data(const ModelIndex& index, int role) const override;
    Variant cellData(const ModelIndex& index, int role) const override;
    bool setData(const ModelIndex& index, int role, const Variant& value) override;
    ItemFlags flags(const ModelIndex& index) const override;
    int columnSpan(const ModelIndex& index) const override;
    int rowSpan(const ModelIndex& index) const override;
    int columnCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    String columnHeaderText(int column, const ModelIndex& parent = ModelIndex::invalid) const override;

    void setColumns(const std::vector<String>& titles);
    // Replaces the first title.
    void setColumnTitle(const String& title);
    // Back to one column without a title.
    void resetColumns();
    // Null outside the rows.
    StandardModelItem* itemAt(int row) const;
    // The row item for a row without cells, else the cell of the index's column (null if none).
    StandardModelItem* itemAt(const ModelIndex& index) const;

private:
    const StandardModelItem* rowItem(const ModelIndex& index) const;

    std::vector<String> m_titles;
};

} // namespace ulvo

#pragma once
// Element models: an item model over an ordered container of rows of one type, with columns
// described by the row type's traits class.
//   RandomAccessModelBase<T, Container>  the rows and the row operations with their signals
//   ModelAddTraits<Base, Traits>         cells answered through the traits' column table
//   RandomAccessModel<T, Container, Traits>, DequeModel<T, Traits>  the usual models
#include "ulvo_fieldtraits.h"
#include "ulvo_guarded.h"
#include "ulvo_model.h"
#include "ulvo_modeleditor.h"
#include "ulvo_modelrowsort.h"
#include "ulvo_modelsortpolicy.h"
#include "ulvo_narrowcast.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace ulvo
{

template<class T, class Container>
class RandomAccessModelBase : public Model
{
public:
    using Element = T;

    int rowCount(const ModelIndex& = ModelIndex::invalid) const override { return count(); }
    // Rows only: the columns are the traits' business.
    bool isValid(const ModelIndex& index) const override { return index.row() >= 0 && index.row() < count(); }

    // Writing into the row after the last appends a copy of the pending element first.
    bool setData(const ModelIndex& index, int role, const Variant& value) override
    {
        if constexpr (std::is_copy_constructible_v<T>)
        {
            if (index.row() == count() && m_pending)
            {
                append(T(*m_pending));
                return setData(index, role, value);
            }
        }
        return false;
    }

    bool removeRow(int row, const ModelIndex& = ModelIndex::invalid) override
    {
        if (row < 0 || row >= count())
            return false;
        removeAt(row);
        notifyAllChanged();
        return true;
    }

    bool removeSelection(const ModelSelection& selection) override
    {
        if (selection.isEmpty())
            return true;
        if (selection.count() == 1)
            return removeRow(selection.first().row());
        const std::vector<int> rows = selection.rows();
        for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        {
            if (*row < count())
                removeAt(*row);
        }
        notifyAllChanged();
        return true;
    }

    // Swaps each selected row with its neighbour, walking from the edge it moves towards. One row
    // moves too; a selection naming a row that no longer exists moves nothing.
    bool moveRows(const ModelSelection& selection, int direction) override
    {
        if (selection.isEmpty())
            return false;
        const std::vector<int> rows = selection.rows();
        if (rows.empty() || rows.back() >= count())
            return false;
        if (direction < 0)
        {
            for (const int row : rows)
            {
                if (row == 0)
                    return false;
                swapElements(row, row - 1);
            }
        }
        else
        {
            for (auto row = rows.rbegin(); row != rows.rend(); ++row)
            {
                if (*row == count() - 1)
                    return false;
                swapElements(*row, *row + 1);
            }
        }
        notifyAllChanged();
        return true;
    }

    bool reservedQuery(int row, const ModelIndex& parent) override = 0;

    virtual void clear()
    {
        const int n = count();
        m_elements.clear();
        if (n > 0)
            emitRowsRemoved(ModelIndex::invalid, 0, n - 1);
        notifyAllChanged();
    }

    virtual void removeAt(int row)
    {
        if (row < 0 || row >= count())
            return;
        m_elements.erase(m_elements.begin() + row);
        emitRowsRemoved(ModelIndex::invalid, row, row);
    }

    // Gathers the selected rows into one block, in their order, before the element at
    // `destination` (a negative one: the end); the block's new first row, or -1 for nothing.
    virtual int moveRowsTo(const ModelSelection& selection, int destination)
    {
        std::vector<int> rows = selection.rows();
        rows.erase(std::lower_bound(rows.begin(), rows.end(), count()), rows.end());
        if (rows.empty())
            return -1;
        const int n = count();
        if (destination < 0 || destination > n)
            destination = n;
        std::vector<bool> selected(static_cast<std::size_t>(n), false);
        for (const int row : rows)
            selected[static_cast<std::size_t>(row)] = true;
        Container moved;
        const auto takeUnselected = [&](int from, int to)
        {
            for (int row = from; row < to; ++row)
            {
                if (!selected[static_cast<std::size_t>(row)])
                    moved.push_back(std::move(m_elements[static_cast<std::size_t>(row)]));
            }
        };
        takeUnselected(0, destination);
        const int first = static_cast<int>(moved.size());
        for (const int row : rows)
            moved.push_back(std::move(m_elements[static_cast<std::size_t>(row)]));
        takeUnselected(destination, n);
        m_elements = std::move(moved);
        notifyAllChanged();
        return first;
    }

    int count() const { return narrow_cast<int>(m_elements.size()); }
    T& element(int row) { return m_elements[static_cast<std::size_t>(row)]; }
    const T& element(int row) const { return m_elements[static_cast<std::size_t>(row)]; }
    const Container& elements() const { return m_elements; }

    void append(T element)
    {
        m_elements.push_back(std::move(element));
        const int row = count() - 1;
        emitRowsInserted(ModelIndex::invalid, row, row);
        notifyAllChanged();
    }

    // Before `row` when it exists, else at the end.
    void insert(int row, T element)
    {
        if (row < 0 || row >= count())
            row = count();
        m_elements.insert(m_elements.begin() + row, std::move(element));
        emitRowsInserted(ModelIndex::invalid, row, row);
        notifyAllChanged();
    }

    // Overwrites the rows in place, drops the surplus and appends the rest. Views hear the old
    // rows removed and the new ones inserted, so that their row count stays right.
    template<class Range>
    void assign(const Range& range)
    {
        const std::size_t before = m_elements.size();
        std::size_t row = 0;
        for (const auto& value : range)
        {
            if (row < m_elements.size())
                m_elements[row] = value;
            else
                m_elements.push_back(value);
            ++row;
        }
        m_elements.erase(m_elements.begin() + static_cast<std::ptrdiff_t>(row), m_elements.end());
        if (before > 0)
            emitRowsRemoved(ModelIndex::invalid, 0, narrow_cast<int>(before) - 1);
        if (row > 0)
            emitRowsInserted(ModelIndex::invalid, 0, count() - 1);
        notifyAllChanged();
    }

    // The template of the row a grid offers after the last one.
    void setPendingElement(T element) { m_pending = std::move(element); }
    void clearPendingElement() { m_pending.reset(); }
    T* pendingElement() { return m_pending ? &*m_pending : nullptr; }
    const T* pendingElement() const { return m_pending ? &*m_pending : nullptr; }

protected:
    // The element behind a valid index of this model.
    T& elementFor(const ModelIndex& index) { return element(index.row()); }
    const T& elementFor(const ModelIndex& index) const { return element(index.row()); }

private:
    void swapElements(int a, int b)
    {
        using std::swap;
        swap(m_elements[static_cast<std::size_t>(a)], m_elements[static_cast<std::size_t>(b)]);
    }

    Container m_elements;
    std::optional<T> m_pending;
};

template<class Base, class Traits>
class ModelAddTraits : public Base
{
public:
    using Element = typename Base::Element;
    using Column = FieldTraitsColumn<Element>;

    Traits& traits() { return m_traits; }
    const Traits& traits() const { return m_traits; }

    String text(const ModelIndex& index, int role) const override
    {
        return this->isValid(index) ? m_traits.displayText(this->elementFor(index), index, role) : String();
    }

    Variant data(const ModelIndex& index, int role) const override
    {
        if (index.row() < 0)
            return headerData(index.column(), role);
        if (this->isValid(index))
            return m_traits.data(this->elementFor(index), index, role);
        return Variant();
    }

    bool setData(const ModelIndex& index, int role, const Variant& value) override
    {
        if (!this->isValid(index))
            return Base::setData(index, role, value);
        // The setter may end the model's life.
        const GuardedPtr<Model> self(this);
        if (!m_traits.setData(this->elementFor(index), index, role, value))
            return false;
        if (self)
            this->notifyChanged(ModelSelection(index));
        return true;
    }

    Variant columnHeaderData(const ModelIndex& index, int role) const override
    {
        const Column* column = m_traits.column(index.column());
        if (!column)
            return Variant();
        if (role == RoleText)
            return Variant(column->title);
        if (role == RoleToolTip)
            return Variant(column->tooltip);
        if (role == RoleColumnTag)
            return Variant(column->tag);
        return Variant();
    }

    String columnHeaderText(int column, const ModelIndex& = ModelIndex::invalid) const override
    {
        return m_traits.columnTitle(column);
    }
    int columnCount(const ModelIndex& = ModelIndex::invalid) const override
    {
        return narrow_cast<int>(m_traits.columnCount());
    }
    String rowHeaderText(int, const ModelIndex& = ModelIndex::invalid) const override { return String(); }

    ItemFlags flags(const ModelIndex& index) const override
    {
        if (!this->isValid(index))
            return 0;
        const Column* column = m_traits.column(index.column());
        return column ? column->flagsOf(this->elementFor(index)) : ItemDefaultFlags;
    }

    // Hooks see row 0: the cell's value apart from its row.
    Variant cellData(const ModelIndex& index, int role) const override
    {
        if (!this->isValid(index))
            return Variant();
        return m_traits.data(this->elementFor(index), ModelIndex(0, index.column()), role);
    }

    bool roleValue(const ModelIndex& index, int role, std::uint32_t& colour) const override
    {
        return this->isValid(index) && m_traits.roleValue(this->elementFor(index), index, role, colour);
    }

    void notifyIndexChanged(const ModelIndex& index, int, const void*) override
    {
        const GuardedPtr<Model> self(this);
        if (self && this->isValid(index))
            this->notifyAllChanged();
    }

    int columnSpan(const ModelIndex&) const override { return 1; }
    int rowSpan(const ModelIndex&) const override { return 1; }

private:
    Variant headerData(int columnIndex, int role) const
    {
        const Column* column = m_traits.column(columnIndex);
        if (column && column->headerDataHook)
            return column->headerDataHook(role);
        if (role == RoleColumnTag)
            return Variant(column ? column->tag : -1);
        return Variant();
    }

    Traits m_traits;
};

template<class T, class Container, class Traits>
class RandomAccessModel : public ModelAddTraits<RandomAccessModelBase<T, Container>, Traits>,
                          public ModelSortPolicy
{
public:
    // Rows are added with append, insert or the pending row.
    bool reservedQuery(int, const ModelIndex&) override { return false; }

    // Orders the view's rows by this model's display texts of the column, ignoring case; rows the
    // view cannot map into this model sort as empty texts. Each text is folded once, not per
    // comparison. Texts and the order are kept in segments, so millions of rows need no single
    // large allocation.
    void sort(Model* viewModel, ModelRowMap& rows, int column, ModelSortMode mode) override
    {
        if (mode != ModelSortMode::Ascending && mode != ModelSortMode::Descending)
            return;
        sortRowMapByFoldedTexts(rows, mode == ModelSortMode::Descending,
                                [&](ModelRowMap::value_type row)
                                { return foldCaseForCompare(sortText(viewModel, row, column)); });
    }

private:
    String sortText(Model* viewModel, int row, int column) const
    {
        const ModelIndex mine =
            viewModel ? viewModel->mapToModel(viewModel->index(row, column, ModelIndex::invalid), this)
                      : ModelIndex(row, column);
        if (!this->isValid(mine))
            return String();
        return this->traits().getDisplayText(this->element(mine.row()), column);
    }
};

// The editor function of the cell's column, given the row; shared by the deque and vector models.
template<class M>
wxWindow* createTraitsEditor(M& self, wxWindow* parent, Model& model, const ModelIndex& index,
                             const gui::wx::ModelEditorStyle& style, ModelEditorHost* host)
{
    const ModelIndex mine = &model == &self ? index : model.mapToModel(index, &self);
    if (!self.isValid(mine))
        return nullptr;
    const auto* column = self.traits().column(mine.column());
    if (!column || !column->editorFunction)
        return nullptr;
    return column->editorFunction(self.element(mine.row()),
                                  FieldTraitsEditorParams::of(&self, parent, mine, style, host));
}

template<class T, class Traits>
class DequeModel : public RandomAccessModel<T, std::deque<T>, Traits>, public gui::wx::ModelEditorFactory
{
public:
    bool editsRootModel() const override { return false; }

    // The editor function of the cell's column, given the row; null for an index outside the rows
    // or a column without one.
    wxWindow* createEditor(wxWindow* parent, Model& model, const ModelIndex& index,
                           const gui::wx::ModelEditorStyle& style, ModelEditorHost* host) override
    {
        return createTraitsEditor(*this, parent, model, index, style, host);
    }
};

// The same over a growable array: rows stay contiguous, for small fixed lists.
template<class T, class Traits>
class VectorModel : public RandomAccessModel<T, std::vector<T>, Traits>, public gui::wx::ModelEditorFactory
{
public:
    bool editsRootModel() const override { return false; }

    wxWindow* createEditor(wxWindow* parent, Model& model, const ModelIndex& index,
                           const gui::wx::ModelEditorStyle& style, ModelEditorHost* host) override
    {
        return createTraitsEditor(*this, parent, model, index, style, host);
    }
};

} // namespace ulvo

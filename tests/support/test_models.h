/*
 * Gives tests models and nodes whose content, order, lifetime and signals are easy to predict.
 * Cell texts and sort values are worked out from the index on request, with overrides that a whole
 * row shares. The proxy stores no mapping and asks its source for the row count on each
 * conversion. The node and the signal log only record what happens to them, so a test acts on the
 * model or node first and then reads the counters or lines.
 */
#pragma once
// Small models for the model tests: a flat table of texts, a proxy that shows its source's rows in
// reverse order, a tree node that counts its lives, and a recorder of a model's signals.
#include "ulvo_model.h"

#include <string>
#include <vector>

namespace ulvo::testing
{

// rows x columns cells whose text is "r<row>c<column>" unless set; role 14 answers the sort values.
class TableModel : public Model
{
public:
    TableModel(int rows, int columns) : m_rows(rows), m_columns(columns) {}

    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override
    {
        // Only an invalid parent, the root, has rows; this keeps the table flat.
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const ModelIndex& = ModelIndex::invalid) const override { return m_columns; }
    String text(const ModelIndex& index, int role) const override
    {
        if (!isValid(index) || (role != RoleText && role != RoleToolTip))
            return String();
        const auto row = static_cast<std::size_t>(index.row());
        // A set text serves each column of its row. An empty one counts as unset and falls back to
        // the generated text, such as r2c1.
        if (row < m_texts.size() && !m_texts[row].empty())
            return m_texts[row];
        return String::Format("r%dc%d", index.row(), index.column());
    }
    Variant data(const ModelIndex& index, int role) const override
    {
        const auto row = static_cast<std::size_t>(index.row());
        // Sort values go by row alone; a row past the end of the list gets a default Variant.
        if (role == RoleSortValue && isValid(index) && row < m_sortValues.size())
            return m_sortValues[row];
        return Variant();
    }
    ItemFlags flags(const ModelIndex& index) const override
    {
        // The chosen row answers ItemEditable alone, in place of the flags the base class would
        // give.
        return index.row() == m_unselectableRow ? ItemEditable : Model::flags(index);
    }

    void setRowText(int row, const String& text)
    {
        // Grows the list but never shrinks it: setting row 3 first makes four entries, and the
        // three empty ones keep their generated texts. The row must not be negative. No signal is
        // sent.
        m_texts.resize(std::max(m_texts.size(), static_cast<std::size_t>(row) + 1));
        m_texts[static_cast<std::size_t>(row)] = text;
    }
    void setSortValues(std::vector<Variant> values) { m_sortValues = std::move(values); }
    void setUnselectableRow(int row) { m_unselectableRow = row; }

private:
    int m_rows;
    int m_columns;
    // Matches no row of the table, so each row keeps the base flags until a test picks one.
    int m_unselectableRow = -2;
    std::vector<String> m_texts;
    std::vector<Variant> m_sortValues;
};

// Shows the source's top-level rows bottom up.
class ReversingProxy : public Model
{
public:
    explicit ReversingProxy(Model* source) : m_source(source) {}

    Model* sourceModel() const override { return m_source.get(); }
    ModelIndex mapToSource(const ModelIndex& index) const override { return flip(index); }
    ModelIndex mapFromSource(const ModelIndex& index) const override { return flip(index); }

private:
    // Reversing is its own inverse, so one function maps both ways: with 5 rows, row 1 becomes 3
    // and row 3 becomes 1.
    ModelIndex flip(const ModelIndex& index) const
    {
        if (!index.isValid() || index.row() < 0 || !m_source)
            return index;
        const int rows = m_source->rowCount(ModelIndex::invalid);
        // Without this check a row past the end would come out negative.
        if (index.row() >= rows)
            return ModelIndex::invalid;
        return ModelIndex(rows - 1 - index.row(), index.column());
    }

    GuardedPtr<Model> m_source;
};

// Counts its final releases and deletions; nodes with the same key compare equal.
class CountingNode : public ModelIndexNode
{
public:
    CountingNode(int key, int& finalReleases, int& deletions)
        : m_key(key), m_finalReleases(finalReleases), m_deletions(deletions)
    {
    }
    ~CountingNode() override { ++m_deletions; }
    // Only counts and deletes nothing, so a test can tell the final release from the deletion.
    void onFinalRelease() override { ++m_finalReleases; }
    bool equals(const ModelIndexNode& other) const override
    {
        // A node of another type gives null here and compares unequal.
        const auto* node = dynamic_cast<const CountingNode*>(&other);
        return node && node->m_key == m_key;
    }

private:
    int m_key;
    // The counters belong to the test and must outlive the node, whose destructor still writes to
    // one.
    int& m_finalReleases;
    int& m_deletions;
};

// Writes each signal of a model as one line, in the order they came.
class ModelSignalLog
{
public:
    // The handlers keep a pointer to this log, so it must stay in place while the model can still
    // send signals.
    explicit ModelSignalLog(Model& model)
    {
        model.changedSignal().connect([this](const ModelSelection& selection, const Model*)
                                      { add("changed " + std::to_string(selection.count())); });
        model.rowsInsertedSignal().connect([this](const ModelIndex&, int first, int last)
                                           { add("inserted " + range(first, last)); });
        model.rowsRemovedSignal().connect([this](const ModelIndex&, int first, int last)
                                          { add("removed " + range(first, last)); });
        model.columnsInsertedSignal().connect([this](const ModelIndex&, int first, int last)
                                              { add("columns inserted " + range(first, last)); });
        model.columnsRemovedSignal().connect([this](const ModelIndex&, int first, int last)
                                             { add("columns removed " + range(first, last)); });
        model.aboutToResetSignal().connect([this] { add("about to reset"); });
        model.resetSignal().connect([this] { add("reset"); });
    }

    std::vector<std::string> lines;

private:
    // Both ends as the signal gave them: rows 2 to 4 read 2-4, a single row 3-3.
    static std::string range(int first, int last)
    {
        return std::to_string(first) + "-" + std::to_string(last);
    }
    void add(std::string line) { lines.push_back(std::move(line)); }
};

} // namespace ulvo::testing

#pragma once
// An ordered set of model indexes (cells, whole rows, whole columns) with the two ends of the
// range being selected: the anchor (fixed) and the current index (moving).
#include "ulvo_modelindex.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace ulvo
{

class Archive;
class Model;
class ModelSelectionCoverage;

class ModelSelection
{
public:
    using const_iterator = std::deque<ModelIndex>::const_iterator;

    ModelSelection();
    // Empty, then the index made current (so an invalid index gives an empty selection).
    explicit ModelSelection(const ModelIndex& index);
    // The range between two corners, built without a model.
    ModelSelection(const ModelIndex& from, const ModelIndex& to);
    ModelSelection(const ModelSelection& other);
    ModelSelection(ModelSelection&& other) noexcept;
    ModelSelection& operator=(const ModelSelection& other);
    ModelSelection& operator=(ModelSelection&& other) noexcept;
    ~ModelSelection();
    void swap(ModelSelection& other) noexcept;

    int count() const { return static_cast<int>(m_indexes.size()); }
    bool isEmpty() const { return m_indexes.empty(); }
    // A copy of entry i; the invalid index outside the entries.
    ModelIndex at(int i) const;
    ModelIndex first() const { return at(0); }
    const_iterator begin() const { return m_indexes.begin(); }
    const_iterator end() const { return m_indexes.end(); }
    const ModelIndex& anchor() const { return m_anchor; }
    const ModelIndex& current() const { return m_current; }

    // Whether an entry covers the index: whole rows and columns cover their cells.
    bool contains(const ModelIndex& index) const;
    // The rows of all entries, ascending, each once; entries without a row are skipped.
    std::vector<int> rows() const;
    // Same entries in the same order; anchor and current are not compared.
    bool equals(const ModelSelection& other) const;
    bool containsUnselectable(const Model& model) const;
    // Smallest and largest column and row over the entries; int max, 0, int max, 0 when empty.
    void bounds(int& minColumn, int& maxColumn, int& minRow, int& maxRow) const;

    // Appends the index unless it is invalid or already covered.
    bool add(const ModelIndex& index);
    // Erases the first entry equal to the index (not one that merely covers it).
    bool remove(const ModelIndex& index);
    void toggle(const ModelIndex& index);
    // The index becomes anchor and current, then is added.
    bool setCurrent(const ModelIndex& index);
    void clear();
    // Adds the cells, rows or columns between two corners; anchor = from, current = to.
    bool selectRange(const ModelIndex& from, const ModelIndex& to);
    bool selectRange(const ModelIndex& from, const ModelIndex& to, const Model& model);
    bool deselectRange(const ModelIndex& from, const ModelIndex& to, const Model& model);
    void toRows();
    void toColumns();
    void removeInvalid();
    void removeColumnless();
    void makeRows();
    void makeColumns();
    bool removeUnselectable(const Model& model);
    // Moves every entry, then anchor and current; nothing moves when any entry cannot.
    bool offset(const Model& model, int columns, int rows);
    void serialize(Archive& archive);

private:
    // Selection mapping sets the mapped ends without adding them.
    friend class Model;

    template<class Visit>
    static void forEachInRange(const ModelIndex& from, const ModelIndex& to, Visit visit);
    template<class Keep>
    bool keepOnly(Keep keep);
    ModelSelectionCoverage& builtCoverage() const;
    const ModelSelectionCoverage* coverage() const;
    bool mayMatchOtherNode(const ModelIndex& index) const;
    bool isCovered(const ModelIndex& index) const;
    void append(const ModelIndex& index);
    bool addRangeIndex(const ModelIndex& index);
    void prepareRange(const ModelIndex& from, const ModelIndex& to);
    void rebuildCoverage();

    std::deque<ModelIndex> m_indexes;
    ModelIndex m_anchor;
    ModelIndex m_current;
    // Answers coverage without scanning the entries; rebuilt after bulk changes.
    mutable std::unique_ptr<ModelSelectionCoverage> m_coverage;
};

} // namespace ulvo

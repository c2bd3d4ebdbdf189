#pragma once
// Shows the top-level rows of the source in the order of one column. The order is a permutation
// of source rows, rebuilt lazily: changes only mark it stale, the next mapping sorts again.
#include "ulvo_modelproxy.h"
#include "ulvo_modelrowkeysort.h"
#include "ulvo_modelrowmap.h"
#include "ulvo_modelsortmode.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ulvo
{

class ModelSortPolicy;
class SettingsProperty;

class ModelProxySort : public ModelProxy
{
public:
    ModelProxySort();
    ModelProxySort(const ModelProxySort& other);
    ~ModelProxySort() override;

    // The receiver of a grid's sort request.
    void setSort(int column, ModelSortMode mode);
    void setSortMode(ModelSortMode mode);
    // Zero-extended: true sorts ascending.
    void setSortMode(std::uint8_t mode);
    // Not owned; the installer keeps it alive for the proxy's lifetime.
    void setSortPolicy(ModelSortPolicy* policy) { m_policy = policy; }
    int sortColumn() const { return m_column; }
    ModelSortMode sortMode() const { return m_mode; }

    void ensureSorted() const;
    void invalidate() const { m_sorted = false; }

    // Keeps the sort column and mode under the key as a text; the property must not outlive the
    // proxy.
    std::shared_ptr<SettingsProperty> stateSetting(const String& key);

    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    int columnCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    ModelIndex index(int row, int column, const ModelIndex& parent = ModelIndex::invalid) const override;
    ModelIndex mapToSource(const ModelIndex& index) const override;
    ModelIndex mapFromSource(const ModelIndex& index) const override;
    ModelSelection mapSelectionFromRoot(const ModelSelection& selection) const override;
    ModelSelection mapSelectionToRoot(const ModelSelection& selection) const override;
    void sourceModelChanged(Model* newSource) override;

    void onSourceRowsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceRowsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsInserted(const ModelIndex& parent, int first, int last) override;
    void onSourceColumnsRemoved(const ModelIndex& parent, int first, int last) override;
    void onSourceReset() override;
    void onSourceItemsChanged(const ModelSelection& items, const Model* origin) override;

private:
    bool isSorting() const { return m_mode != ModelSortMode::None; }
    void resort() const;
    void fitRowsToSource(int sourceRows) const;
    void sortRows(const Model& source) const;
    template<class IndexOf>
    void sortByColumn(const Model& source, bool descending, const IndexOf& indexOf) const;
    template<class IndexOf>
    void sortPermutation(const Model& source, bool descending, const IndexOf& indexOf) const;
    // Source row -> proxy row from the current order; false when that order is no permutation of
    // the source rows (a policy may leave one).
    bool buildProxyRows() const;
    // The proxy row of a top-level source row, -1 when there is none.
    int proxyRowOf(int sourceRow) const;
    void rowsChangedInSource();
    // Adds the whole rows whose place differs between `before` and the current order; false when
    // they are too many to name (or the orders differ in length).
    bool addMovedRows(const std::vector<std::int32_t>& before, ModelSelection& changed) const;
    // The column and mode as an XML text; empty when it cannot be made.
    String stateText() const;
    // Takes the column and mode of such a text; anything unreadable changes nothing.
    void applyStateText(const String& text);

    // Sorting happens inside const mapping requests.
    mutable ModelRowMap m_rows;
    // Source row -> proxy row, built on first use after each sort.
    mutable ModelRowMap m_proxyRows;
    // Sorts by numeric sort values; its memory is kept for the next sort.
    mutable ModelRowKeySort m_keySort;
    int m_column = 0;
    ModelSortMode m_mode = ModelSortMode::None;
    ModelSortPolicy* m_policy = nullptr;
    mutable bool m_sorted = false;
    mutable bool m_proxyRowsValid = false;
};

} // namespace ulvo

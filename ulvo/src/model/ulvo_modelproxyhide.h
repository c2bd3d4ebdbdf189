#pragma once
// Shows the top-level rows of a flat source except those a filter declares hidden.
#include "ulvo_modelproxy.h"

#include <cstdint>
#include <deque>
#include <functional>

namespace ulvo
{

class ModelProxyHide : public ModelProxy
{
public:
    // Called once per source row and pass; true hides the row.
    using Filter = std::function<bool(Model* source, int sourceRow)>;

    ModelProxyHide();
    ModelProxyHide(const ModelProxyHide& other);
    ~ModelProxyHide() override;

    // InternalException for a source with child rows; the binding then stays as it was.
    void setSourceModel(Model* source) override;
    // Does not refilter: callers call refilter and notifyAllChanged.
    void setFilter(Filter filter) { m_filter = std::move(filter); }
    void setActive(bool active);
    bool isActive() const { return m_active; }
    // Rebuilds the visible rows; announces a change of everything when they differ.
    void refilter();
    // -1 outside the visible rows; while not filtering every source row is visible as itself.
    int sourceRow(int proxyRow) const;
    // -1 for a hidden row or one past the end; a negative row is returned as it is.
    int proxyRowOfSourceRow(int sourceRow) const;

    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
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
    bool isFiltering() const { return m_active && m_filter; }
    bool isTopLevel(const ModelIndex& index) const;
    void rowsChangedInSource();
    ModelIndex mapParentFromSource(const ModelIndex& parent) const;

    std::deque<std::int32_t> m_rows;
    std::deque<std::int32_t> m_previousRows;
    bool m_active = true;
    Filter m_filter;
};

} // namespace ulvo

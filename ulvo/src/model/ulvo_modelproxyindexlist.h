#pragma once
// A flat list whose rows are an explicit list of indexes of another model. It does not listen to
// that model: the owner fills the list and announces the change.
#include "ulvo_model.h"

#include <vector>

namespace ulvo
{

class ModelProxyIndexList : public Model
{
public:
    ModelProxyIndexList();
    ~ModelProxyIndexList() override;

    // Empties the list, also when the model is the same; no notification.
    void setSource(Model* source);
    void clear() { m_entries.clear(); }
    bool isEmpty() const { return m_entries.empty(); }
    // Proxy row p shows entry p; the owner fills them, then calls notifyAllChanged.
    std::vector<ModelIndex>& entries() { return m_entries; }

    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    Model* sourceModel() const override;
    ModelIndex mapToSource(const ModelIndex& index) const override;
    ModelIndex mapFromSource(const ModelIndex& index) const override;
    ModelIndex mapToRoot(const ModelIndex& index) const override;
    ModelIndex mapFromRoot(const ModelIndex& index) const override;

private:
    GuardedPtr<Model> m_source;
    std::vector<ModelIndex> m_entries;
};

} // namespace ulvo

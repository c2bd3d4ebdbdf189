#pragma once
// Sorts the flat rows of a tree proxy without tearing the tree apart: siblings are ordered among
// themselves and every item keeps its descendants right below it. Items near the top keep the
// order of the model; only deeper ones are ordered by their text.
#include "ulvo_modelsortpolicy.h"

namespace ulvo
{

class FlatTreeModelSortPolicy : public ModelSortPolicy
{
public:
    // Items with fewer ancestors than `depthLimit` keep their model order.
    explicit FlatTreeModelSortPolicy(int depthLimit) : m_depthLimit(depthLimit) {}

    int depthLimit() const { return m_depthLimit; }

    // `viewModel` is the flat proxy of a tree (or a plain list, taken as one level).
    void sort(Model* viewModel, ModelRowMap& rows, int column, ModelSortMode mode) override;

private:
    int m_depthLimit;
};

} // namespace ulvo

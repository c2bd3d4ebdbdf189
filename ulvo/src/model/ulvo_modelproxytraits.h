#pragma once
// Shows the rows of an element model M through another field-traits class: the rows, insertions
// and removals of the source unchanged, the columns those of Traits.
#include "ulvo_elementmodel.h"
#include "ulvo_modelproxy.h"

namespace ulvo
{

template<class M, class Traits>
class ModelProxyTraits : public ModelAddTraits<ModelProxyGet<M>, Traits>
{
};

// The same proxy as the one editing grids bind to: removing a row removes the source's row. The
// grids add the renderer factory over their cell renderers.
template<class M, class Traits>
class RandomAccessModelProxy : public ModelProxyTraits<M, Traits>
{
public:
    bool removeRow(int row, const ModelIndex& parent = ModelIndex::invalid) override
    {
        M* source = this->sourceModel();
        return source && !parent.isValid() && source->removeRow(row);
    }
};

} // namespace ulvo

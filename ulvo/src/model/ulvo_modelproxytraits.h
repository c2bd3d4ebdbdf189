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

} // namespace ulvo

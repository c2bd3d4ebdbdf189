#pragma once
// How a model that knows its element type orders a sorting proxy's rows.
#include "ulvo_modelrowmap.h"
#include "ulvo_modelsortmode.h"

namespace ulvo
{

class Model;

class ModelSortPolicy
{
public:
    virtual ~ModelSortPolicy() = default;
    // Reorders `rows` (row numbers of viewModel, the proxy's source) in place by the column.
    virtual void sort(Model* viewModel, ModelRowMap& rows, int column, ModelSortMode mode) = 0;
};

} // namespace ulvo

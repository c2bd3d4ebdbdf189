#pragma once
// How a sorting view asks a model to order the row numbers it keeps: the model knows its rows'
// texts, the view only numbers them.
#include "ulvo_modelrowmap.h"
#include "ulvo_modelsortmode.h"

namespace ulvo
{

class Model;

class ModelSortPolicy
{
public:
    virtual ~ModelSortPolicy();
    // Reorders `rows`, row numbers of `viewModel`, by the column: ascending, descending, or
    // unchanged for any other mode.
    virtual void sort(Model* viewModel, ModelRowMap& rows, int column, ModelSortMode mode) = 0;
};

} // namespace ulvo

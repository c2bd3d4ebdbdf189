#pragma once
// What the set-value pop-up asks of a table model: the typed text as a value, and that value
// set on the cells of a selection. The selection is the model's own kind, copied by the pop-up.
#include "ulvo_string.h"
#include "ulvocom_var.h"

namespace tqcore
{

template<class Selection>
class ISetValueTarget
{
public:
    virtual ~ISetValueTarget() = default;
    virtual ulvocom::Var textToValue(const ulvo::String& text) = 0;
    virtual void setSelectionValue(const Selection& selection, const ulvocom::Var& value) = 0;
};

} // namespace tqcore

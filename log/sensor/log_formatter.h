#pragma once
// A value-to-text formatter that a channel definition may carry (user formats, times, laps).
#include "ulvocom_var.h"

#include "ulvo_refcount.h"
#include "ulvo_string.h"

namespace ryn
{

class Formatter : public ulvo::RCObject
{
public:
    // False when this formatter has no text for the value.
    virtual bool format(const ulvocom::Var& value, ulvo::String& text) const = 0;
};

} // namespace ryn

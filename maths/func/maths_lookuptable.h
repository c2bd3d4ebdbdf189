#pragma once
// A counted multi-axis table that a user-defined maths function interpolates. Only what a counted
// reference needs so far: the axes, values and queries come with the table's own code.
#include "ulvo_refcount.h"

namespace ryn
{

class MathLookupTable : public ulvo::RCObject
{
};

} // namespace ryn

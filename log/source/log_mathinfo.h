#pragma once
// The maths information of a log file, as far as data sources and channels read it: the unit
// system that conversions of its channels use.
#include "ulvo_refcount.h"
#include "ulvo_unitsystem.h"

#include <memory>

namespace ryn
{

class MathInfo : public ulvo::RCObject
{
public:
    std::shared_ptr<ulvo::units::UnitSystem> unitSystem;
};

} // namespace ryn

#pragma once
// The maths context of a log file, project or setup, handed to every parse: the channels scripts
// can name, the units they can convert between. Never changed once handed out.
#include "ulvo_refcount.h"
#include "ulvo_unitsystem.h"

#include <memory>
#include <vector>

namespace ryn
{

class LogChannelInfo;

class MathInfo : public ulvo::RCObject
{
public:
    std::vector<std::shared_ptr<LogChannelInfo>> channels;
    std::shared_ptr<ulvo::units::UnitSystem> unitSystem;
};

} // namespace ryn

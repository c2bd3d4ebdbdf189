#pragma once
// The maths context of a log file, project or setup, handed to every parse: the channels scripts
// can name, the constants and functions they can use, the units they can convert between. Never
// changed once handed out.
#include "maths_constant.h"
#include "maths_functionmodel.h"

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
    // Searched before the built-in constants.
    std::vector<MathConstant> constants;
    // May be null or empty.
    ulvo::RCPtrConst<ConstMathFunctionModel> functions;
    std::shared_ptr<ulvo::units::UnitSystem> unitSystem;
};

} // namespace ryn

#pragma once
// What a log conversion reports to the tool that started it, and asks it.
#include "ulvo_string.h"

namespace ulvocom
{

class IProcessLogDelegate
{
public:
    virtual ~IProcessLogDelegate() = default;
    virtual bool shouldContinue() = 0;
    virtual void message(const ulvo::String& text) = 0;
    virtual void progress(double fraction) = 0;
};

} // namespace ulvocom

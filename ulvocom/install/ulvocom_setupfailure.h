#pragma once
// An installation step that failed for a reason the user can act on; the window that started the
// operation shows its message and detail.
#include "ulvo_exception.h"

namespace ulvocom
{

class SetupFailure : public ulvo::Exception
{
public:
    explicit SetupFailure(const ulvo::String& message);
    SetupFailure(const ulvo::String& message, const ulvo::String& detail);
    SetupFailure(const SetupFailure&) = default;
};

} // namespace ulvocom

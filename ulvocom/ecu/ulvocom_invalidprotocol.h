#pragma once
// A protocol kind outside -1 to 2, from a definition file or a lookup by kind.
#include "ulvo_exception.h"

namespace ulvocom
{

class InvalidProtocolException : public ulvo::Exception
{
public:
    InvalidProtocolException();
};

} // namespace ulvocom

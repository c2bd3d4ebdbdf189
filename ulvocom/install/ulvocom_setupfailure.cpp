#include "ulvocom_setupfailure.h"

namespace ulvocom
{

SetupFailure::SetupFailure(const ulvo::String& message) : ulvo::Exception(message) {}

SetupFailure::SetupFailure(const ulvo::String& message, const ulvo::String& detail) : ulvo::Exception(message)
{
    setDetail(detail);
}

} // namespace ulvocom

#pragma once
#include <stdexcept>

namespace sdb
{

// A 16-bit field of a file that does not fit; reading stops there.
class narrow_cast_error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace sdb

#pragma once
// The library's last error of a session as the program's exception.
#include "brindle5/brindle5.h"
#include "ulvo_exception.h"

#include <cstdint>
#include <vector>

class BrindleError : public ulvo::Exception
{
public:
    explicit BrindleError(BL5_Session session);
    BrindleError(const BrindleError&) = default;

    int code() const { return m_code; }

private:
    int m_code;
};

namespace Brindle5
{
// The whole document as the library saves it into memory, with the options when given; throws
// BrindleError when the library refuses.
std::vector<std::uint8_t> saveToMemory(BL5_Session session, const BL5_Options* options = nullptr);
} // namespace Brindle5

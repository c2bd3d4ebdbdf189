#pragma once
// The library's last error of a session as the program's exception.
#include "brindle5/brindle5.h"
#include "ulvo_exception.h"

class BrindleError : public ulvo::Exception
{
public:
    explicit BrindleError(BL5_Session session);
    BrindleError(const BrindleError&) = default;

    int code() const { return m_code; }

private:
    int m_code;
};

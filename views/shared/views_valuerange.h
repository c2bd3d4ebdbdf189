#pragma once
// A pair of reals, lower and upper, as axis and colour scales keep them; the archive holds them
// as "min" and "max".
#include "ulvo_archive.h"

#include <cmath>

namespace ryn
{

struct ValueRange
{
    double minimum = 0.0;
    double maximum = 0.0;

    friend bool operator==(const ValueRange&, const ValueRange&) = default;
    double width() const { return maximum - minimum; }
    void serialize(ulvo::Archive& archive)
    {
        archive.namedValue(L"min", minimum);
        archive.namedValue(L"max", maximum);
    }
};

} // namespace ryn

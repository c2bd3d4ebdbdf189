#include "log_lcinterpolation.h"

namespace ryn
{

ulvo::String interpolationName(LCInterpolation mode)
{
    switch (mode)
    {
    case LCInterpolation::Hold:
        return L"Hold";
    case LCInterpolation::Linear:
        return L"Linear";
    case LCInterpolation::Cosine:
        return L"Cosine";
    case LCInterpolation::Cubic:
        return L"Cubic";
    }
    return {};
}

} // namespace ryn

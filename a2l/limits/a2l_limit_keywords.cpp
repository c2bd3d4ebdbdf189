#include "a2l_limit_keywords.h"

namespace A2L
{

const Layout& CALIBRATION_ACCESS::layout()
{
    static const Layout layout = Layout::simple(kTypeCode, {param<&CALIBRATION_ACCESS::access>()});
    return layout;
}

// The blank is set once: a new upper limit goes on the next line.
const Layout& EXTENDED_LIMITS::layout()
{
    static const Layout layout = Layout::simple(
        kTypeCode, {param<&EXTENDED_LIMITS::lowerLimit>(), param<&EXTENDED_LIMITS::upperLimit>()});
    return layout;
}

const Layout& STEP_SIZE::layout()
{
    static const Layout layout = Layout::simple(kTypeCode, {param<&STEP_SIZE::stepSize>()});
    return layout;
}

} // namespace A2L

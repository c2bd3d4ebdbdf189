#pragma once
// The painter of one gauge kind: it adds its own properties to the gauge's property model and
// draws the gauge in two passes onto an anti-aliased surface that the gauge attaches to its
// pixels (an opaque pass draws in place into the view's bitmap, a 32-bit pass into memory).
#include "ulvo_signal.h"

#include <wx/gdicmn.h>

#include <cstdint>

namespace ulvo
{
class PropertyModel;
}

namespace ulvo::gui
{
class AggSurface;
}

namespace ryn
{

// The flags word both drawing passes get.
struct GaugeDrawFlags
{
    // The target already shows what lies behind the gauge, so a part configured as transparent
    // may be left unpainted.
    static constexpr std::uint32_t kTransparent = 1;

    std::uint32_t bits = 0;

    bool transparent() const { return (bits & kTransparent) != 0; }
};

class GaugeRenderer
{
public:
    // Must not use the value source: the gauge deletes it first.
    virtual ~GaugeRenderer() = default;

    // The gauge calls it last in its own property definition.
    virtual void defineProperties(ulvo::PropertyModel& model) = 0;
    // The parts that do not depend on the value; `area` is in the target's pixels.
    virtual void drawBackground(ulvo::gui::AggSurface& target, const wxRect& area,
                                const GaugeDrawFlags& flags) = 0;
    // Everything that depends on the value, read from the source while drawing.
    virtual void drawValue(ulvo::gui::AggSurface& target, const wxRect& area,
                           const GaugeDrawFlags& flags) = 0;

    // After every property change and every change of a watched colour or gradient.
    ulvo::Signal<> changed;
};

} // namespace ryn

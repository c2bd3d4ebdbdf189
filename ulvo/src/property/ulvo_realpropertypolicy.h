#pragma once
// Real-valued properties: how a number is shown (decimals, fewest decimals, empty for no value),
// how text and Variants are read back (rounded to the shown decimals), and whether the editor is
// a number edit or a knob over a range.
#include "ulvo_propertyeditorkit.h"
#include "ulvo_propertypolicies.h"

#include <functional>
#include <optional>

namespace ulvo
{

// Rounds halves away from zero; negative decimals leave the value alone.
double roundToDecimals(double value, int decimals);

struct RealPropertyPolicy : PropertyPolicyBase
{
    using Value = double;
    // The edit's own formatting of a value.
    using Formatter = std::function<String(double)>;

    double defaultValue = 0.0;
    double knobMinimum = 0.0;
    // 0: no knob, a number edit.
    double knobRange = 0.0;
    // Negative: no rounding, free format.
    int decimals = -1;
    // Negative: no minimum.
    int minimumDecimals = -1;
    // An empty text means no value, kept as NaN.
    bool emptyAllowed = false;
    Formatter formatter;

    String valueText(double value) const;
    // Nothing for a text that is no number.
    std::optional<double> parse(const String& text) const;
    Variant toVariant(double value) const { return Variant(value); }
    std::optional<double> fromVariant(const Variant& value) const;
    template<class P>
    bool isDefault(const P& property) const
    {
        return static_cast<double>(property.value()) == defaultValue;
    }
    template<class P>
    wxWindow* createEditor(Model*, P& property, wxWindow* parent, int style) const
    {
        const auto make = propertyEditorKit().realEdit;
        return make ? make(makeEditedValue<double>(property), *this, parent, style) : nullptr;
    }
};

// Maps a knob position (0 to 1) onto the value range and back, keeping the knob where the user
// left it although the stored value was rounded.
class RealKnobMapping
{
public:
    RealKnobMapping(double minimum, double range, int decimals)
        : m_minimum(minimum), m_range(range), m_decimals(decimals)
    {
    }

    // Rounded to the decimals and clamped to the range.
    double valueFor(double value) const;
    // The value of a position; remembers the position.
    double valueAtPosition(double position);
    // The position of the current value.
    double positionOf(double current);
    // The position one step of `increments` away from the current value's.
    double steppedPosition(double current, int increments);
    void forgetPosition() { m_lastPosition = -1.0; }

private:
    double m_minimum;
    double m_range;
    int m_decimals;
    double m_lastPosition = -1.0;
};

} // namespace ulvo

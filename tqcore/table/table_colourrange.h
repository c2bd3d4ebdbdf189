#pragma once
// The value range by which a table's cells are coloured: four candidate ranges and a mode that
// picks one of them, or a combination, as the current range, worked out again only after a change.
#include "ulvocom_var.h"

namespace tqcore
{

// The engineering value of one of a table item's raw values.
class IRawValueLookup
{
public:
    virtual ~IRawValueLookup() = default;
    virtual ulvocom::Var toReal(const ulvocom::Var& raw) const = 0;
};

class TableColourRange
{
public:
    // 0 lets the default mode apply.
    void setMode(int mode);
    int mode() const { return m_mode; }
    void setDefaultMode(int mode);
    // The mode, else the default mode, else 4.
    int effectiveMode() const;

    void setFixedMinimum(double minimum);
    void setFixedMaximum(double maximum);
    // The pairs come in either order.
    void setLimits(double a, double b);
    void setDataRange(double a, double b);
    void setWorkingRange(double a, double b);

    void range(double& minimum, double& maximum);

    // Grows the working range by (factor - 1) of its width on each side, inside the limits.
    void zoom(double factor);
    // Moves both working ends out by `amount`, neither beyond its limit.
    void widen(double amount);
    // Zooms by a tenth, then widens by the real width of the item's 8-bit raw span.
    void fitToItem(const IRawValueLookup* item);

private:
    struct Span
    {
        double minimum = 0.0;
        double maximum = 0.0;
    };

    static Span ordered(double a, double b);
    void recompute();

    int m_mode = 0;
    int m_defaultMode = 1;
    bool m_stale = true;
    Span m_current;
    Span m_fixed;
    Span m_limits;
    Span m_data;
    Span m_working;
};

} // namespace tqcore

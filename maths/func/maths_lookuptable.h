#pragma once
// A counted multi-axis table that a user-defined maths function interpolates multi-linearly, one
// input per axis. Lookups only read the table, so threads may share one; edits must not run
// while another thread looks the same table up.
#include "brindle5/brindle5.h"
#include "ulvo_refcount.h"
#include "ulvo_string.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ulvo
{
class Archive;
}

namespace ryn
{

class MathLookupTable : public ulvo::RCObject
{
public:
    // Beyond these a table is refused: a lookup reads 2^axes cells per sample.
    static constexpr std::size_t kMaxAxes = 16;
    static constexpr std::size_t kMaxCells = std::size_t{1} << 24;

    // Per-caller working space, reused from sample to sample so that lookups allocate nothing.
    struct Scratch
    {
        std::vector<std::size_t> lower;
        std::vector<double> fraction;
        std::vector<std::size_t> stride;
    };

    MathLookupTable() = default;
    // A deep copy with a count of its own.
    MathLookupTable(const MathLookupTable& other);
    MathLookupTable& operator=(const MathLookupTable&) = delete;
    ~MathLookupTable() override = default;

    // The same axes, breakpoints and cells.
    bool operator==(const MathLookupTable& other) const;

    // Both throw ulvo::Exception past kMaxAxes or kMaxCells, changing nothing.
    void setAxisCount(std::size_t count);
    // New breakpoints and cells are 0; the axis flags are left as they were.
    void setAxisLength(std::size_t axis, std::size_t count);

    std::size_t axisCount() const { return m_axes.size(); }
    std::size_t axisLength(std::size_t axis) const { return m_axes[axis].breakpoints.size(); }
    double axisValue(std::size_t axis, std::size_t index) const { return m_axes[axis].breakpoints[index]; }
    void setAxisValue(std::size_t axis, std::size_t index, double value);
    // The smaller and larger end of the axis in its direction; 0 without breakpoints.
    double axisMinimum(std::size_t axis) const;
    double axisMaximum(std::size_t axis) const;
    bool axisIncreasing(std::size_t axis) const { return m_axes[axis].increasing; }
    bool axisDecreasing(std::size_t axis) const { return m_axes[axis].decreasing; }

    // The product of the axis lengths (1 without axes).
    std::size_t cellCount() const;
    std::size_t cellIndex(const std::size_t* indexes, std::size_t count) const;
    // 0 past the stored cells.
    double cell(const std::size_t* indexes, std::size_t count) const;
    // Ignored past the stored cells.
    void setCell(const std::size_t* indexes, std::size_t count, double value);
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }

    // One input per axis from axis 0; inputs beyond the axes are ignored, missing axes take their
    // first breakpoint. Inputs outside the breakpoints give the edge value.
    double lookup(const double* inputs, std::size_t count, Scratch& scratch) const;

    // "(x,y,z,w,a4,...)", one name per axis.
    ulvo::String argumentText() const;

    // Throws ulvo::Exception for a loaded table past the limits.
    void serialize(ulvo::Archive& archive);
    // One axis from the points of a storage item (type 108 children: the input as a typed raw,
    // a double or 16 bits, the output as a double), in ascending input order. Without points the
    // inputs 0 to 65535 pass unchanged. Throws ulvo::Exception past the limits.
    static void readItem(BL5_Item item, MathLookupTable& definition);

private:
    struct Axis
    {
        std::vector<double> breakpoints;
        double first = 0.0;
        double last = 0.0;
        bool increasing = false;
        bool decreasing = false;

        void update();
        // The breakpoint below the input and how far the input lies towards the next one.
        void locate(double input, std::size_t& lower, double& fraction) const;
        void serialize(ulvo::Archive& archive);
    };

    double interpolate(std::size_t axis, std::size_t offset, const Scratch& scratch) const;
    void updateExtremes();
    void trackExtremes(double before, double value);
    // Throws when the axes or the cells would pass the limits.
    static void checkSize(std::size_t axes, std::size_t cells);
    std::size_t cellsForLengths() const;

    std::vector<Axis> m_axes;
    std::vector<double> m_cells;
    double m_minimum = 0.0;
    double m_maximum = 0.0;
    // How many cells hold each extreme.
    std::size_t m_minimumCount = 0;
    std::size_t m_maximumCount = 0;
};

} // namespace ryn

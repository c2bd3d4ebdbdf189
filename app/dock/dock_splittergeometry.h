#pragma once
// The arithmetic of a splitter's two panes along its split axis, apart from the tree so that the
// drag-docking hints and the tests can run it on bare numbers.

struct DockLengths
{
    int first = 0;
    int second = 0;

    bool operator==(const DockLengths&) const = default;
};

// Lengths that fit `available` and, when both panes show, meet the first pane's minimum before
// the second's; a negative minimum is none. The second pane gives way first.
DockLengths clampDockLengths(int available, DockLengths lengths, int min1, int min2, bool bothVisible);

// The first pane's share of `available`, truncated toward zero; the second pane takes the rest.
DockLengths proportionalDockLengths(int available, double proportion);

// length1 / (length1 + length2) with negative lengths as 0; `previous` when that has no value.
double dockLengthProportion(int length1, int length2, double previous);

// Where a sash may stand along the axis of a splitter starting at `start` with `extent` pixels.
int limitDockSashCoordinate(int coordinate, int start, int extent, int min1, int min2, int thickness);

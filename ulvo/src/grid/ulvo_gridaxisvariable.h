#pragma once
// Axes with one size per item, kept as cumulative end positions. Ends of items dropped by a
// smaller count are kept, so growing the count again restores their sizes.
#include "ulvo_gridaxis.h"

#include <vector>

namespace ulvo::gui
{

// Every item resizable.
class GridAxisVariableResize : public GridAxis
{
public:
    bool isUniform() const override { return false; }
    float size() const override { return m_defaultSize; }
    void setSize(float size) override;
    int totalSize() const override;
    float defaultSize() const override { return m_defaultSize; }
    float itemSize(int index) const override;
    int itemPosition(int index) const override;
    int indexAt(int position) const override;
    int offsetToLine(int position) const override;
    int count() const override { return m_count; }
    void setCount(int count) override;
    void setDefaultSize(float size) override;
    bool setItemSize(int index, float size) override;
    bool setRelativeSizes(const float* values, std::size_t count) override;
    bool setSizes(const int* values, std::size_t count) override;
    bool isResizable(int index) const override;
    void setResizable(int index, bool resizable) override;
    float relativeSize(int index) const override;
    float storedValue(int index) const override;
    bool isOnLine(int position) const override;
    void setAvailableLength(int length) override;

private:
    int storedCount() const { return static_cast<int>(m_ends.size()); }
    // The first item below the count that ends after the position; count() when none does.
    int firstEndingAfter(int position) const;
    int lastEnd() const { return m_count > 0 ? m_ends[m_count - 1] : 0; }
    // Ends kept for items beyond the count move with the last counted item, so an item that
    // comes back has the width it had, whatever the items before it did meanwhile.
    void moveKeptEnds(int lastEndBefore);
    void endsChanged();

    std::vector<int> m_ends;
    float m_defaultSize = 120.0f;
    int m_count = 0;
    int m_availableLength = 200;
    // Ends that never decrease allow a binary search; negative sizes from callers break that.
    bool m_endsSorted = true;
};

// As above, with a resizable flag per item; new items are not resizable.
class GridAxisVariable : public GridAxisVariableResize
{
public:
    void setCount(int count) override;
    bool isResizable(int index) const override;
    void setResizable(int index, bool resizable) override;

private:
    std::vector<bool> m_resizable;
};

} // namespace ulvo::gui

#pragma once
// The geometry of one dimension of an owner-drawn grid: item count, positions, sizes, hit tests
// and grid lines. Axes know nothing of windows; positions are integer pixels from the axis start.
#include <cstddef>

namespace ulvo::gui
{

class GridAxis
{
public:
    virtual ~GridAxis() = default;

    virtual bool isUniform() const = 0;
    virtual float size() const = 0;
    virtual void setSize(float size) = 0;
    virtual int totalSize() const = 0;
    virtual float defaultSize() const = 0;
    virtual float itemSize(int index) const = 0;
    virtual int itemPosition(int index) const = 0;
    // -1 before the axis, count() after it.
    virtual int indexAt(int position) const = 0;
    virtual int offsetToLine(int position) const = 0;
    virtual int count() const = 0;
    virtual void setCount(int count) = 0;
    virtual void setDefaultSize(float size) = 0;
    virtual bool setItemSize(int index, float size) = 0;
    virtual bool setRelativeSizes(const float* values, std::size_t count) = 0;
    virtual bool setSizes(const int* values, std::size_t count) = 0;
    virtual bool isResizable(int index) const = 0;
    virtual void setResizable(int index, bool resizable) = 0;
    virtual void setMinimumSize(float size);
    virtual float relativeSize(int index) const = 0;
    virtual float storedValue(int index) const = 0;
    virtual bool isOnLine(int position) const = 0;
    virtual int nearestLine(int position) const;
    virtual void setLineWidth(int width);
    virtual void setAvailableLength(int length) = 0;
    virtual void setMinimumLength(int length);
    virtual void setMaximumLength(int length);
    virtual void setFitToLength(bool fit);
    virtual int minimumLength() const;
    virtual int maximumLength() const;

    int lineWidth() const { return m_lineWidth; }
    float minimumSize() const { return m_minimumSize; }
    int distanceToNearestLine(int position) const;

protected:
    // Float pixel sums become positions by truncation, clamped to the int range (NaN gives 0).
    static int truncatePosition(double value);
    // A size kept at the minimum or above; NaN and infinities fall to the minimum.
    float sizeAtLeastMinimum(float size) const;

    int m_lineWidth = 0;
    float m_minimumSize = 10.0f;
};

// All items one size, optionally stretched to the available length.
class GridAxisFixed : public GridAxis
{
public:
    bool isUniform() const override { return true; }
    float size() const override { return m_size; }
    void setSize(float size) override;
    int totalSize() const override;
    float defaultSize() const override { return m_size; }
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
    void setMinimumSize(float size) override;
    float relativeSize(int index) const override;
    float storedValue(int index) const override;
    bool isOnLine(int position) const override;
    int nearestLine(int position) const override;
    void setAvailableLength(int length) override;
    void setMinimumLength(int length) override;
    void setMaximumLength(int length) override;
    void setFitToLength(bool fit) override;
    int minimumLength() const override { return m_minimumLength; }
    int maximumLength() const override { return m_maximumLength; }

private:
    int m_count = 0;
    float m_size = 16.0f;
    bool m_resizable = false;
    int m_maximumLength = 2147483647;
    int m_minimumLength = 0;
    bool m_fitToLength = false;
};

} // namespace ulvo::gui

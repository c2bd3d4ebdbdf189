#pragma once
// Items sharing the available length in proportion to their weights, as auto-sizing grids lay
// out their columns. Weights of items dropped by a smaller count are kept.
#include "ulvo_gridaxis.h"

#include <vector>

namespace ulvo::gui
{

class GridAxisAutoVariable : public GridAxis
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
    int storedCount() const { return static_cast<int>(m_weights.size()); }
    // The first item below the count that ends after the position, with its cumulative weight;
    // count() when none does.
    int firstPassing(int position, double& cumulative) const;
    int endOf(double cumulative) const;
    template<class Value>
    void takeWeights(const Value* values, std::size_t count);
    void sumWeights();

    std::vector<double> m_weights;
    std::vector<bool> m_resizable;
    double m_length = 20.0;
    float m_defaultSize = 20.0f;
    int m_count = 0;
    double m_weightSum = 0.0;
};

} // namespace ulvo::gui

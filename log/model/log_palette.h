#pragma once
// The project's trace colours: one row of colours per layer index, one column per channel index.
// Indices wrap around the table, and an empty table answers one default colour.
#include "ulvo_smartcolour.h"

#include <vector>

namespace ryn
{

class Palette
{
public:
    using Colours = std::vector<std::vector<ulvo::gui::wx::SmartColour>>;

    void setColours(Colours byLayer) { m_byLayer = std::move(byLayer); }
    // The colours of the first layer row.
    unsigned channelColourCount() const
    {
        return m_byLayer.empty() ? 0u : static_cast<unsigned>(m_byLayer[0].size());
    }
    unsigned layerCount() const { return static_cast<unsigned>(m_byLayer.size()); }

    ulvo::gui::wx::SmartColour& colour(unsigned channel, unsigned layer)
    {
        if (m_byLayer.empty())
            return m_default;
        auto& row = m_byLayer[layer % m_byLayer.size()];
        return row.empty() ? m_default : row[channel % row.size()];
    }

private:
    Colours m_byLayer;
    ulvo::gui::wx::SmartColour m_default;
};

} // namespace ryn

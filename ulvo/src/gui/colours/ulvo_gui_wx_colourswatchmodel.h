#pragma once
// The named colours laid out 16 to a row for the swatch grid of the colour picker dialog: greys
// first, darkest first, then by saturation, value and hue. The last row is filled up with blank
// cells, so every named colour has its swatch.
#include "ulvo_coloursource.h"
#include "ulvo_model.h"
#include "ulvo_smartcolour.h"

#include <vector>

namespace ulvo::gui::wx
{

struct Hsv
{
    double hue = -1;
    double saturation = 0;
    double value = 0;
};

// Value 0 ... 255, saturation 0 ... 1, hue in degrees; a grey's hue is not a number, black's -1.
Hsv rgbToHsv(unsigned char red, unsigned char green, unsigned char blue);

class ColourSwatchModel : public Model
{
public:
    static constexpr int kColumns = 16;
    // Tool tip text of a cell.
    static constexpr int kToolTipRole = 6;

    ColourSwatchModel();

    String text(const ModelIndex& index, int role) const override;
    int rowCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    int columnCount(const ModelIndex& parent = ModelIndex::invalid) const override;
    // Every role: the colour of the cell's source; a blank cell has none.
    bool roleValue(const ModelIndex& index, int role, std::uint32_t& colour) const override;

    // Follows the cell's source; unset for a blank cell.
    SmartColour colourAt(const ModelIndex& index) const;
    IColourSource* sourceAt(const ModelIndex& index) const;
    int entryCount() const { return int(m_sources.size()); }

private:
    std::vector<IColourSource*> m_sources;
};

} // namespace ulvo::gui::wx

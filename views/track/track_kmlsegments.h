#pragma once
// The KML export's segment list: its rows, their columns, and the segments a data range gives
// (one per lap of a lap range), coloured from the theme's graph palette.
#include "track_logkmlexport.h"

#include "ulvo_elementmodel.h"

#include <cstdint>
#include <vector>

namespace ryn
{

// "Name", "Data range", "Colour" (drawn, no text).
class KmlSegmentConfigTraits : public ulvo::ModelTraits<KmlSegment>
{
public:
    KmlSegmentConfigTraits();
    ulvo::String getDisplayText(const KmlSegment& row, int column) const override;
};

using KmlSegmentList = ulvo::DequeModel<KmlSegment, KmlSegmentConfigTraits>;

// Laps past the palette take entry lap mod its size; an empty palette gives opaque black.
std::vector<KmlSegment> kmlSegmentsFor(const DataRange& range, const std::vector<std::uint32_t>& palette);

} // namespace ryn

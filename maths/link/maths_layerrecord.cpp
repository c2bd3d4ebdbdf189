/*
 * Builds one log's record: a weak link and the laps when a source is given, with each lap distance
 * marked uncomputed by -1.
 */
#include "maths_layerrecord.h"

namespace ryn
{

MathLayerRecord makeLayerRecord(const LogDataSourcePtr& source)
{
    MathLayerRecord record;
    if (source)
    {
        record.source = source->link();
        record.laps = source->getLapInfo();
    }
    const std::size_t lapCount = record.laps ? record.laps->laps.size() : 0;
    record.lapStartDistances.assign(lapCount, -1.0);
    record.lapEndDistances.assign(lapCount, -1.0);
    return record;
}

} // namespace ryn

#pragma once
// One layer's colour channel as the render worker reads it: the channel's value where the log's
// distance reaches the layer's start plus each lap distance. The bands, when none are chosen,
// run from blue to red across the channel's range.
#include "track_renderrequest.h"

#include "log_file.h"

namespace ryn
{

class LayerColourChannel : public ITrackColourChannel
{
public:
    // Null channel or distance: every value NaN.
    LayerColourChannel(const LogFilePtr& logFile, const ulvo::String& channel, std::int64_t startTime);

    void valuesAtDistances(const std::vector<double>& distances, std::vector<double>& values) override;

private:
    LogFilePtr m_logFile;
    LogChannelPtr m_channel;
    std::int64_t m_startTime;
};

// A gradient band from blue to red over the channel's logged range; none without a channel.
TrackColourBands automaticColourBands(LogFile* logFile, const ulvo::String& channel);

} // namespace ryn

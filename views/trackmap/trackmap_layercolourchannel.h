#pragma once
// One layer's colour channel as the render worker reads it: the channel's value where the log's
// distance reaches the layer's start plus each lap distance.
#include "track_renderrequest.h"
#include "views_valuerange.h"

#include "log_file.h"

#include <optional>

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

// The smallest and largest finite value the channel logged; none without a channel or a value.
std::optional<ValueRange> loggedRange(LogFile* logFile, const ulvo::String& channel);

} // namespace ryn

#pragma once
// The HTML report of what a display logger records: the CAN messages and byte fields it decodes,
// how each derived output is computed, what the serial source gives and which of the logger's
// own channels are logged. Only outputs checked in the logged-channels matrix are reported.
#include "px10_fragments.h"

#include "ulvo_string.h"

#include <functional>
#include <vector>

namespace ryn
{

class LegacySetup;
class SetupPX10ChannelModel;

struct Px10ReportSources
{
    ulvo::String mainCan;
    ulvo::String serial;
    // What the report says when it lists no output, so that it is no bare heading.
    ulvo::String nothingLogged;
};

// The outputs in list order; `reported` tells which of them are logged.
ulvo::String px10ConfigurationReport(const std::vector<Px10ChannelInfo>& outputs,
                                     const std::function<bool(const Px10ChannelInfo&)>& reported,
                                     const Px10ReportSources& sources);
// The setup's outputs that have a channel entry and are checked in the matrix.
ulvo::String px10ConfigurationReport(LegacySetup& setup, const SetupPX10ChannelModel& logged);

} // namespace ryn

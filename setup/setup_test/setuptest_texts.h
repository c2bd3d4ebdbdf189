#pragma once
// The cell texts of the setup test grids, computed from the dialog's tables on every paint.
#include "log_channelinfo.h"
#include "setuptest_values.h"

namespace ryn
{

// The input an output's values come from; empty for an output without a base.
LogChannelInfo::Ptr setupTestSourceInput(const LogChannelInfo& output);

// "0x" and the value's hexadecimal digits, padded to four unless the channel is one byte wide;
// a wider value keeps all its digits.
ulvo::String setupTestRawValueText(const ISetupTestValues& values, const LogChannelInfo& channel);

// The output's engineering value from its source input's raw value; empty without a source.
ulvo::String setupTestOutputValueText(const ISetupTestValues& values, const LogChannelInfo& output);

// The activity marker and the name; no marker without a device or without a source input.
ulvo::String setupTestNameText(const ISetupTestValues& values, const LogChannelInfo& channel,
                               const LogChannelInfo* marked);

// A typed hexadecimal raw value ("0x" optional) in the fewest whole bytes that hold it; the
// undefined value for any other text.
ulvocom::Var setupTestParseRawValue(const ulvo::String& text);

} // namespace ryn

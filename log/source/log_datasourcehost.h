#pragma once
// What a data source asks of the log file that owns it. The log file implements it; a source
// without a host answers with defaults and tells nobody.
//
// The log file model knows these slots by other names:
//   getLayerLogFiles -> collectLogFiles      notifyChannelsChanged -> channelsChanged
//   notifyChannelChanged -> channelChanged   notifyBaseUnitsChanged -> unitsChanged
//   notifyLimitsChanged -> limitsChanged     notifyPeakDataChanged -> peakDataChanged
//   getCachedMathInfo -> mathInfo            getLapInfo -> lapInfo
//   getFileName -> displayName
#include "ulvocom_ort.h"

#include "ulvo_refcount.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <vector>

namespace ryn
{

class LogChannel;
class LogDataLapInfo;
class LogFile;
class MathInfo;

// The maths context of the expressions evaluated for one log file.
class MathInfoProvider
{
public:
    virtual ~MathInfoProvider() = default;
    // Built on the main thread while the caller waits.
    virtual ulvo::RCPtrConst<MathInfo> getMathInfo() = 0;
    // Appends the host's log file; the list is not cleared.
    virtual void collectLogFiles(std::vector<LogFile*>& files) = 0;
    virtual ulvo::Signal<>& mathInfoChanged() = 0;
};

class LogDataSourceHost : public MathInfoProvider
{
public:
    // A block owned by the host that some formats read.
    virtual void* settingsBlock() = 0;
    virtual void channelsChanged() = 0;
    virtual void channelChanged(LogChannel* channel) = 0;
    virtual void unitsChanged() = 0;
    virtual void limitsChanged() = 0;
    virtual void peakDataChanged(LogChannel* channel) = 0;
    // The cached maths information, else as getMathInfo.
    virtual ulvo::RCPtrConst<MathInfo> mathInfo() = 0;
    virtual ulvo::RCPtr<LogDataLapInfo> lapInfo() = 0;
    virtual ulvo::String displayName() = 0;
    // From a reader's thread: the installed ECU definition for the identity the log recorded,
    // looked up on the GUI thread while the caller waits; null when none matches. Throws
    // ulvo::OperationAbortedException when the log file stops first.
    virtual ulvocom::OrtPtr openOrt(const ulvocom::EcuIdentity& identity) = 0;
    // Asks the loader thread for a service round, in which channels that wait compile again.
    virtual void requestService() {}
};

} // namespace ryn

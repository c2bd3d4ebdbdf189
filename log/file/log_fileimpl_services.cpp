// The loader's services that the maths, distance, cursor, lap and range-request code fills in:
// until then each completes at once with nothing to compute, so the schedule around it runs.
#include "log_file.h"
#include "log_fileimpl.h"

namespace ryn
{

bool LogFileImpl::grantViewAccess(LogDataSource&)
{
    return true;
}

void LogFileImpl::applyPendingMarkers() {}

void LogFileImpl::applyLocalMaths()
{
    Hold hold(*this);
    m_localMathsPending = false;
}

void LogFileImpl::applyGlobalMaths()
{
    Hold hold(*this);
    m_globalMathsPending = false;
}

void LogFileImpl::applyAdjustmentMaths()
{
    Hold hold(*this);
    m_adjustmentMathsPending = false;
}

void LogFileImpl::clearDistanceCache() {}

void LogFileImpl::updateDistanceMapping()
{
    Hold hold(*this);
    m_distanceRecheck = false;
}

void LogFileImpl::computeCursorData()
{
    Hold hold(*this);
    m_cursorInProgress = false;
    m_cursorDataPending = true;
}

void LogFileImpl::computeLaps()
{
    Hold hold(*this);
    m_lapDataPending = true;
}

void LogFileImpl::publishCursorData() {}

bool LogFileImpl::rangeRequestQueued()
{
    return false;
}

void LogFileImpl::serveRangeRequest() {}

bool LogFileImpl::hasCompletedRequests() const
{
    return false;
}

void LogFileImpl::deliverCompletedRequests() {}

ulvo::RCPtrConst<MathInfo> LogFileImpl::getMathInfo()
{
    Hold hold(*this);
    return m_mathInfo;
}

ulvo::RCPtrConst<MathInfo> LogFileImpl::getCachedMathInfo()
{
    return getMathInfo();
}

} // namespace ryn

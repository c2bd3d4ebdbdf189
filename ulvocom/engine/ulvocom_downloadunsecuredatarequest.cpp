#include "ulvocom_downloadunsecuredatarequest.h"

#include "ulvocom_option.h"
#include "ulvocom_ort.h"
#include "ulvocom_ulvocomms.h"
#include "ulvocom_userscalar.h"

#include "ulvo_stringarg.h"

#include <algorithm>

namespace ulvocom::comms
{

namespace
{

constexpr int kGainOption = 2;
constexpr int kOffsetOption = 3;

void addItem(std::vector<EcuDataRef>& ranges, OrtItem* item)
{
    if (EcuObject* object = item ? item->asEcuObject() : nullptr)
        if (const EcuDataRef ref = object->dataRef(); ref.hasAddress() && ref.byteCount > 0)
            ranges.push_back(ref);
}

std::vector<EcuDataRef> readableRanges(const Ort* definition)
{
    std::vector<EcuDataRef> ranges;
    if (!definition)
        return ranges;
    ranges = definition->unsecurePages();
    std::vector<UserScalar*> scalars;
    definition->collectUserScalars(scalars);
    for (const UserScalar* scalar : scalars)
        for (const int dependency : {kGainOption, kOffsetOption})
            addItem(ranges, scalar->getDependency(dependency));
    addItem(ranges, definition->findOption(ulvo::String("log rate")));
    return ranges;
}

} // namespace

std::vector<EcuDataRef> DownloadUnsecureDataRequest::merged(std::vector<EcuDataRef> ranges)
{
    std::stable_sort(ranges.begin(), ranges.end(),
                     [](const EcuDataRef& a, const EcuDataRef& b) { return a.start() < b.start(); });
    for (std::size_t i = ranges.size(); i-- > 1;)
    {
        EcuDataRef& first = ranges[i - 1];
        const EcuDataRef& next = ranges[i];
        if (first.end() < next.start())
            continue;
        first.byteCount = std::uint32_t(std::max(first.end(), next.end()) - first.start());
        ranges.erase(ranges.begin() + std::ptrdiff_t(i));
    }
    return ranges;
}

DownloadUnsecureDataRequest::DownloadUnsecureDataRequest(UlvoComms& engine, ICalibration* calibration)
    : UlvoCommsRequest(engine), m_calibration(calibration),
      m_ranges(merged(readableRanges(calibration ? calibration->definition() : nullptr)))
{
    for (const EcuDataRef& range : m_ranges)
        m_totalBytes += range.byteCount;
}

bool DownloadUnsecureDataRequest::fillOperation(Operation& op)
{
    if (!hasOperationToSend())
        return false;
    EcuDataRef& range = m_ranges.front();
    const std::uint32_t most = engine().protocol().maxReadSize;
    op.type = optype::kRead;
    op.ref = range;
    if (most > 0)
        op.ref.byteCount = std::min(op.ref.byteCount, most);
    if (op.ref.byteCount == 0)
    {
        // A range the protocol cannot serve as asked is reported like an unreadable one.
        giveUp(op);
        m_ranges.erase(m_ranges.begin());
        return false;
    }
    if (op.ref.byteCount == range.byteCount)
        m_ranges.erase(m_ranges.begin());
    else
    {
        range.address = std::int32_t(range.start() + op.ref.byteCount);
        range.byteCount -= op.ref.byteCount;
    }
    return true;
}

void DownloadUnsecureDataRequest::countDone(std::uint32_t bytes)
{
    m_doneBytes += bytes;
    if (m_totalBytes > 0)
        progress(double(m_doneBytes) / double(m_totalBytes));
    if (m_doneBytes >= m_totalBytes)
        complete(0);
}

void DownloadUnsecureDataRequest::giveUp(Operation& op)
{
    message(ulvo::translate("Failed to read address 0x%0, size %1")
                .arg(ulvo::String::Format("%08X", op.address()))
                .arg(op.ref.byteCount),
            3);
    op.result = kUnreadable;
    reportError(kUnreadable);
    data(op);
    countDone(op.ref.byteCount);
}

void DownloadUnsecureDataRequest::onResponse(Operation& op, bool& resend)
{
    if (op.result != 0)
    {
        if (op.retries < kMaxResends)
            resend = true;
        else
            giveUp(op);
        return;
    }
    if (ICalibration* calibration = m_calibration.get())
        calibration->writeBytes(op.ref, std::vector<std::uint8_t>(op.answerData.begin(), op.answerData.end()),
                                0, 0);
    countDone(op.ref.byteCount);
}

} // namespace ulvocom::comms

// The blocks and packets of KPD run files and what each packet does to the processor.
#include "kpd_packets.h"
#include "kpd_processor.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ryn
{
namespace
{

// A field of up to `bytes` bytes, zero-extended; fewer when the payload ends first.
inline std::uint64_t streamField(logger::DataReader& payload, std::size_t bytes)
{
    // Never throws on a short payload: with 3 bytes left, an 8-byte field reads those 3 and its
    // upper five bytes stay zero. At the end of the payload the result is 0. Callers that must
    // reject a short header call streamNeedHeader first.
    const std::size_t count = std::min(bytes, payload.remaining());
    std::uint64_t value = 0;
    const std::uint8_t* p = payload.take(count);
    // The lowest byte comes first, so the bytes 34 12 give 0x1234.
    for (std::size_t i = 0; i < count; ++i)
        value |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return value;
}

void streamNeedHeader(const logger::DataReader& payload, std::size_t bytes)
{
    if (payload.remaining() < bytes)
        throw ulvo::Exception(ulvo::translate("Packet header of %0 bytes overruns the payload of %1 bytes")
                                  .arg(static_cast<std::uint64_t>(bytes))
                                  .arg(static_cast<std::uint64_t>(payload.remaining())));
}

} // namespace

// The width steps through 2, 4, 8 and 16 digits with the size of the value, padded with zeros:
// 0x1A3 becomes "01A3". Digits are filled from the last one back.
ulvo::String KPDProcessor::address(std::uint64_t value) const
{
    const int digits = value < 0x100 ? 2 : value < 0x10000 ? 4 : value < 0x100000000ull ? 8 : 16;
    static const char hex[] = "0123456789ABCDEF";
    std::string text(static_cast<std::size_t>(digits), '0');
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = hex[value & 15];
    return ulvo::fromUtf8(text.c_str());
}

// Also marks the whole processor as corrupted; a plain report at error level leaves that flag to
// others.
void KPDProcessor::reportError(const ulvo::String& text)
{
    report(text, ulvo::logging::Level::Error);
    m_corrupted = true;
}

// A block is a two-byte run id, low byte first, followed by packets. A damaged block still returns
// true so that decoding can go on with the next; false means the block errors have passed their
// limit and the run is to be given up.
bool KPDProcessor::decodeBlock(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return true;
    const std::uint16_t runId = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
    if (runId == kpd::kErasedRunId)
        return true;
    if (runId != m_runId)
    {
        // 0xFFFFFFFF lies outside the 16-bit ids, so it can't match a block's id. Otherwise the
        // XOR keeps the bits that differ: a change within the run number mask ends the run, while
        // a change only outside it keeps the same run open and leaves a marker event in it.
        if (m_runId == 0xFFFFFFFFu || ((runId ^ m_runId) & kpd::kRunNumberMask))
            closeLogRun();
        else
            addRunMarker();
        m_runId = runId;
    }
    // Counts the failed packets of this block alone, whereas m_blockErrors carries on from block
    // to block.
    int failures = 0;
    std::size_t offset = 2;
    while (offset < size)
    {
        if (m_currentRun)
        {
            // Tried again before each packet, since an earlier one may have opened a run or
            // brought a decoder back to a group start. It stops at the first packet it can't take,
            // which the code below then decodes from its header.
            offset = takeGroupPackets(data, size, offset);
            if (offset >= size)
                break;
        }
        m_packetAddress = m_blockAddress + offset;
        const std::uint8_t header = data[offset];
        if (header == kpd::kEndOfPage)
            break;
        if ((header >> kpd::kSizeTypeShift) == kpd::kInvalidSizeType)
        {
            reportError(ulvo::translate("KPD decode: invalid packet size type at 0x%0, skipping block")
                            .arg(address(m_packetAddress)));
            ++m_blockErrors;
            break;
        }
        const std::size_t field = kpd::lengthFieldBytes(header);
        std::size_t length = 0;
        // When the length field itself doesn't fit, length stays 0 and the next check catches it:
        // with size 10, offset 8 and a two-byte field, payloadOffset is 11.
        if (offset + 1 + field <= size)
            for (std::size_t i = 0; i < field; ++i)
                length |= static_cast<std::size_t>(data[offset + 1 + i]) << (8 * i);
        const std::size_t payloadOffset = offset + 1 + field;
        // The order matters: the first test keeps the unsigned subtraction from wrapping, and
        // comparing with the space left avoids a sum that a huge length could overflow.
        if (payloadOffset > size || length > size - payloadOffset)
        {
            const ulvo::String detail = ulvo::translate("Buffer overrun for slice (%0 + %1) of %2")
                                            .arg(static_cast<std::uint64_t>(payloadOffset))
                                            .arg(static_cast<std::uint64_t>(length))
                                            .arg(static_cast<std::uint64_t>(size));
            reportError(ulvo::translate("KPD decode: possible log corruption at 0x%0: %1, skipping block")
                            .arg(address(m_packetAddress))
                            .arg(detail));
            ++m_blockErrors;
            break;
        }
        logger::DataReader payload(data + payloadOffset, data + payloadOffset + length);
        const std::uint8_t type = header & kpd::kPacketTypeMask;
        // An empty payload must not take the bulk path, which reads the trigger byte without a
        // check.
        const bool decoded = type == kpd::PacketTriggerData && m_currentRun && length > 0
                                 ? decodeBulkTriggerData(payload)
                                 : decodePacketChecked(type, payload);
        // The maximum is needed because backward time packets can lower m_currentTime. A failed
        // packet doesn't raise m_latestTime, and up to kMaxPacketFailures of them are skipped
        // before the block is given up.
        if (decoded)
            m_latestTime = std::max(m_latestTime, m_currentTime);
        else if (++failures > kMaxPacketFailures)
        {
            reportError(ulvo::translate("Too many packet errors, skipping block"));
            ++m_blockErrors;
            break;
        }
        // Moves on by the stated length, however much the decoder read, so a failed or partly read
        // packet doesn't put the next one out of step.
        offset = payloadOffset + length;
    }
    // Pending trigger data lies in this block's memory.
    if (m_currentRun)
        m_currentRun->storePending();
    if (m_blockErrors > kMaxBlockErrors)
    {
        reportError(
            ulvo::translate("Too many block errors, aborting log run %0").arg(m_runId & kpd::kRunNumberMask));
        return false;
    }
    return true;
}

// Turns exceptions from decoding into a report and a false result, which decodeBlock counts as one
// packet failure. What a packet changed before it threw stays changed: a group packet with a bad
// index has already moved m_currentTime on.
bool KPDProcessor::decodePacketChecked(std::uint8_t type, logger::DataReader& payload)
{
    // Trigger data of an open run, the bulk of a log, goes straight to its decoder.
    const bool bulk = type == kpd::PacketTriggerData && m_currentRun && payload.remaining() > 0;
    // Packets that start, resync or fill records find them with every sample stored.
    if (m_currentRun && (type == kpd::PacketDataIndex || type == kpd::PacketTriggerStart ||
                         (type >= kpd::PacketGroupFirst && type <= kpd::PacketGroupLast)))
        m_currentRun->storePending();
    if (type > kpd::PacketText)
    {
        report(ulvo::translate("KPDProcessor: Unhandled packet type near 0x%0").arg(address(m_packetAddress)),
               ulvo::logging::Level::Error);
        return false;
    }
    // The bulk condition guarantees the one byte taken here; the reader then stands at the first
    // data byte.
    if (bulk)
        return decodeTriggerDataChecked(*payload.takeUnchecked(1), payload);
    try
    {
        decodePacket(type, payload);
        return true;
    }
    catch (const std::exception& error)
    {
        reportCorruption(error);
        return false;
    }
}

void KPDProcessor::reportCorruption(const std::exception& error)
{
    reportError(ulvo::translate("KPD decode: possible log corruption at 0x%0: %1")
                    .arg(address(m_packetAddress))
                    .arg(ulvo::fromUtf8(error.what())));
}

// Separate from decodePacketChecked so that decodeBulkTriggerData can enter here after it has
// already taken the trigger byte.
bool KPDProcessor::decodeTriggerDataChecked(std::uint32_t trigger, logger::DataReader& payload)
{
    try
    {
        decodeTriggerData(trigger, payload);
        return true;
    }
    catch (const std::exception& error)
    {
        reportCorruption(error);
        return false;
    }
}

// Trigger data packets of one whole group each, the bulk of a log, in a row without the packet
// dispatch; the offset of the first packet that is anything else.
std::size_t KPDProcessor::takeGroupPackets(const std::uint8_t* data, std::size_t size, std::size_t offset)
{
    const KPDLogRun& run = *m_currentRun;
    std::uint64_t latest = m_latestTime;
    const std::size_t first = offset;
    // Comparing the whole header byte also requires its size type bits to be zero, the form with a
    // one-byte length. Three bytes are needed for header, length and trigger.
    while (size - offset >= 3 && data[offset] == kpd::PacketTriggerData)
    {
        const std::size_t length = data[offset + 1];
        // The length covers the trigger byte and at least one data byte. An overrun is left for
        // decodeBlock to report: with size 20 and offset 10, 8 payload bytes remain, so a length
        // of 9 stops the loop.
        if (length < 2 || length > size - offset - 2)
            break;
        KPDDecoder* decoder = run.bulkDecoder(data[offset + 2]);
        // A refusal takes nothing, so the same packet can be decoded again by the general path. On
        // success the decoder keeps a pointer into the block, which is why the block must outlive
        // the pending data.
        if (!decoder || !decoder->takeWholeGroupPacket(data + offset + 3, length - 1))
            break;
        latest = std::max(latest, decoder->time());
        offset += 2 + length;
    }
    // m_currentTime doesn't change in the loop, so one comparison at the end gives the same result
    // as one after each packet.
    if (offset != first)
        m_latestTime = std::max(latest, m_currentTime);
    return offset;
}

// Trigger data of an open run, which holds a trigger byte: whole groups are taken without the
// packet dispatch, the rest as decodePacketChecked takes it.
bool KPDProcessor::decodeBulkTriggerData(logger::DataReader& payload)
{
    // Only looks at the trigger byte, because decodePacketChecked needs the payload with that byte
    // still in it.
    const std::uint8_t trigger = *payload.current();
    KPDDecoder* decoder = m_currentRun->bulkDecoder(trigger);
    if (!decoder)
        return decodePacketChecked(kpd::PacketTriggerData, payload);
    payload.takeUnchecked(1);
    // False means data is left, or that the position isn't at a group start with whole samples;
    // decoding then goes on from wherever the reader now stands.
    if (!decoder->consumeWholeGroups(payload))
        return decodeTriggerDataChecked(trigger, payload);
    m_latestTime = std::max(m_latestTime, decoder->time());
    return true;
}

// Data for a trigger that isn't in use is dropped without an error, and the packet counts as
// decoded.
void KPDProcessor::decodeTriggerData(std::uint32_t trigger, logger::DataReader& payload)
{
    KPDDecoder& decoder = triggerDecoder(trigger);
    if (m_currentRun->triggers()[trigger].inUse)
    {
        decoder.consumeStream(payload);
        m_latestTime = std::max(m_latestTime, decoder.time());
    }
}

void KPDProcessor::decodePacket(std::uint8_t type, logger::DataReader& payload)
{
    switch (type)
    {
    case kpd::PacketAbsoluteTime:
        // The time is set before ensureLogRun here but advanced after it in the relative packets.
        // Opening a run assigns m_currentTime in openLogRun, so swapping these lines can change
        // the resulting time.
        m_currentTime = streamField(payload, 8);
        ensureLogRun();
        return;
    case kpd::PacketTimeForward:
        ensureLogRun();
        m_currentTime += streamField(payload, 8);
        return;
    case kpd::PacketTimeBackward:
    {
        ensureLogRun();
        const std::uint64_t delta = streamField(payload, 8);
        // The time is unsigned and would wrap below zero, so too large a step is reported and the
        // time left as it was. The packet still counts as decoded.
        if (delta > m_currentTime)
            reportError(
                ulvo::translate("KPD decode: timestamp subtraction resulted in negative timestamp near 0x%0, "
                                "events may be misaligned.")
                    .arg(address(m_packetAddress)));
        else
            m_currentTime -= delta;
        return;
    }
    case kpd::PacketEvent:
        decodeEvent(payload);
        return;
    case kpd::PacketDataIndex:
    {
        ensureLogRun();
        // Each read moves the payload on, so these statements must keep their order: 1, 4, 2, 2
        // and 8 bytes, 17 in all. The last is a step added to the current time, not an absolute
        // time.
        const auto trigger = static_cast<std::uint32_t>(streamField(payload, 1));
        const auto clock = static_cast<std::uint32_t>(streamField(payload, 4));
        const auto group = static_cast<std::uint32_t>(streamField(payload, 2));
        const auto byteOffset = static_cast<std::uint32_t>(streamField(payload, 2));
        m_currentTime += streamField(payload, 8);
        // With text output openLogRun opens no run, so there are no triggers to position.
        if (m_textOutput)
            throw ulvo::Exception(ulvo::translate("Invalid trigger index %0.  Packet address: 0x%1")
                                      .arg(trigger)
                                      .arg(address(m_packetAddress)));
        triggerDecoder(trigger).setDataIndex(clock, group, byteOffset, m_currentTime);
        return;
    }
    case kpd::PacketTriggerData:
        ensureLogRun();
        decodeTriggerData(static_cast<std::uint32_t>(streamField(payload, 1)), payload);
        return;
    case kpd::PacketTriggerStart:
    {
        ensureLogRun();
        const auto trigger = static_cast<std::uint32_t>(streamField(payload, 1));
        // The time moves on even when the trigger isn't in use and its decoder isn't restarted.
        m_currentTime += streamField(payload, 8);
        KPDDecoder& decoder = triggerDecoder(trigger);
        if (m_currentRun->triggers()[trigger].inUse)
            decoder.restart(m_currentTime);
        return;
    }
    case kpd::PacketLoggerError:
    {
        ensureLogRun();
        const std::uint64_t errorType = streamField(payload, 1);
        const std::uint64_t code = streamField(payload, 1);
        const std::uint64_t index = streamField(payload, 2);
        report(ulvo::translate("Logger error in log file: type: %0, code %1, index: %2")
                   .arg(errorType)
                   .arg(code)
                   .arg(index),
               ulvo::logging::Level::Info);
        return;
    }
    case kpd::PacketSetupData:
    case kpd::PacketMediaStream:
    {
        ensureLogRun();
        // Refers to the flag of the packet's own kind, so each kind is reported once while its
        // flag stays set.
        bool& given = type == kpd::PacketSetupData ? m_setupDataNotice : m_mediaNotice;
        if (!given)
            report(ulvo::translate(
                       type == kpd::PacketSetupData
                           ? "Embedded setup data not supported by this version of %0, such data will "
                             "be ignored."
                           : "Media streams not supported by this version of %0, they will be ignored.")
                       .arg(L"Ryndesk"),
                   ulvo::logging::Level::Info);
        given = true;
        return;
    }
    case kpd::PacketText:
        decodeText(payload);
        return;
    default:
        decodeGroupPacket(type, payload);
        return;
    }
}

void KPDProcessor::decodeEvent(logger::DataReader& payload)
{
    ensureLogRun();
    std::uint8_t fields[8] = {};
    fields[0] = static_cast<std::uint8_t>(streamField(payload, 1));
    fields[1] = static_cast<std::uint8_t>(streamField(payload, 1));
    fields[2] = static_cast<std::uint8_t>(streamField(payload, 1));
    const auto packed = static_cast<std::uint32_t>(streamField(payload, 4));
    // The four packed bytes fill fields 3 to 6 and field 7 stays zero. The copy uses the host's
    // byte order, which matches the payload's on a little-endian machine.
    std::memcpy(fields + 3, &packed, 4);
    // Added before the event is stored, so the event gets the time that includes its own step.
    m_currentTime += streamField(payload, 8);
    if (m_currentRun)
        m_currentRun->addEvent(fields, m_currentTime, fields[0]);
}

void KPDProcessor::decodeText(logger::DataReader& payload)
{
    if (payload.remaining() == 0)
        throw ulvo::Exception(ulvo::translate("DataReader::readBytes invalid size"));
    payload.skip(1);
    // Without an open CSV output the text is dropped and the packet still counts as decoded.
    if (m_csv < 0)
        return;
    const std::uint8_t* text = payload.take(payload.remaining());
    std::size_t size = static_cast<std::size_t>(payload.current() - text);
    while (size > 0)
    {
        // write may accept only part of the text, so the loop continues with the rest. An
        // interrupted call is repeated; a result of 0 counts as failure, as retrying it could loop
        // forever.
        const ssize_t done = ::write(m_csv, text, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            throw ulvo::Exception(ulvo::translate("Failed to write CSV output"));
        text += done;
        size -= static_cast<std::size_t>(done);
    }
}

void KPDProcessor::decodeGroupPacket(std::uint8_t type, logger::DataReader& payload)
{
    const std::size_t indexBytes = type < kpd::PacketGroupWideFirst ? 1 : 2;
    // The types come in fours, with step widths of 1 to 4 bytes: the first type gives 0 % 4 + 1 =
    // 1, the fourth 4 and the fifth 1 again.
    const std::size_t deltaBytes = static_cast<std::size_t>((type - kpd::PacketGroupFirst) % 4 + 1);
    streamNeedHeader(payload, indexBytes + deltaBytes);
    const auto group = static_cast<std::uint32_t>(streamField(payload, indexBytes));
    const std::uint64_t delta = streamField(payload, deltaBytes);
    // Type 15 moves the time before a run can be opened and the others after, which matters
    // because openLogRun assigns m_currentTime.
    if (type == 15)
    {
        m_currentTime += delta;
        ensureLogRun();
    }
    else
    {
        ensureLogRun();
        m_currentTime += delta;
    }
    // No run is open with text output or once the run limit is reached; the sample is then dropped
    // without an error.
    if (!m_currentRun)
        return;
    // Throws for an index out of range, so the lookup in groups() further down needs no check of
    // its own.
    KPDDecoder& decoder = groupDecoder(group);
    decoder.decodeGroupSample(payload, group);
    KPDGroup& entry = m_currentRun->groups()[group];
    // Comes after the sample is decoded, so a sample that throws adds no time.
    if (entry.eventTimes)
        entry.eventTimes->append(m_currentTime);
}

void KPDProcessor::openLogRun(std::uint64_t startTime)
{
    if (m_textOutput)
        return;
    // The previous run is closed first, so its duration and samples are added to the totals before
    // the times are reset below.
    closeLogRun();
    if (m_logRuns.size() >= kMaxLogRuns)
    {
        // Later packets may ask for a run again, so the flag keeps this to a single report.
        // m_currentRun stays null.
        if (!m_tooManyRunsReported)
            reportError(
                ulvo::translate("Too many log runs, aborting log run %0").arg(m_runId & kpd::kRunNumberMask));
        m_tooManyRunsReported = true;
        return;
    }
    const BL5_Item logger = loggerItem();
    const BL5_Item item = appendChecked(m_session.root(), 272);
    ulvo::String name = m_runFilePath;
    // Keeps what follows the last slash, so "a/b/c" becomes "c"; a path without one is used whole.
    if (const auto slash = name.find_last_of(L'/'); slash != ulvo::String::npos)
        name = name.substr(slash + 1);
    vmf::writeText(item, 1064, name);
    auto run = std::make_unique<KPDLogRun>(*this, item, logger);
    run->load();
    run->restart(startTime);
    // Set only after load and restart have returned, so a run that throws there never becomes
    // current. The pointer stays valid because moving the unique_ptr doesn't move the run.
    m_currentRun = run.get();
    m_logRuns.push_back(std::move(run));
    m_currentTime = m_runStartTime = m_latestTime = startTime;
}

void KPDProcessor::closeLogRun()
{
    if (!m_currentRun)
        return;
    // Must come before sampleCount, since samples still pending haven't reached their records.
    m_currentRun->storePending();
    // Both times start equal in openLogRun and m_latestTime is only raised through std::max here,
    // so the difference doesn't go below zero.
    const std::uint64_t duration = m_latestTime - m_runStartTime;
    m_currentRun->setDuration(duration);
    m_totalDuration += duration;
    m_totalSamples += m_currentRun->sampleCount();
    KPDLogRun* run = m_currentRun;
    // Cleared before finish, so if that throws, the run can't be closed and counted a second time.
    // m_logRuns still owns it.
    m_currentRun = nullptr;
    run->finish();
}

void KPDProcessor::addRunMarker()
{
    if (!m_currentRun)
        return;
    const std::uint8_t fields[8] = {4, 0, 0, 0, 0, 0, 0, 0};
    m_currentRun->addEvent(fields, m_currentTime, 4);
}

KPDDecoder& KPDProcessor::groupDecoder(std::uint32_t group)
{
    ensureLogRun();
    KPDDecoder* decoder = nullptr;
    if (m_currentRun && group < m_currentRun->groups().size())
        decoder = m_currentRun->groups()[group].decoder;
    // A group that exists but has no decoder gets the same error as an index out of range.
    if (!decoder)
        throw ulvo::Exception(ulvo::translate("Invalid group index %0.  Packet address: 0x%1")
                                  .arg(group)
                                  .arg(address(m_packetAddress)));
    return *decoder;
}

void KPDProcessor::throwInvalidTrigger(std::uint32_t trigger) const
{
    throw ulvo::Exception(ulvo::translate("Invalid trigger index %0.  Packet address: 0x%1")
                              .arg(trigger)
                              .arg(address(m_packetAddress)));
}

} // namespace ryn

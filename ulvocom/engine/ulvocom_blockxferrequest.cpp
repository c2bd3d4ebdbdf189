#include "ulvocom_blockxferrequest.h"

#include "ulvocom_blockxfer.h"
#include "ulvocom_ulvocomms.h"

#include "ulvo_exception.h"
#include "ulvo_stringarg.h"

#include <exception>

namespace ulvocom::comms
{

namespace
{

enum class StreamKind
{
    Input,
    Output,
    None,
};

struct TransferKind
{
    std::uint16_t code;
    StreamKind stream;
    const char* start;
    const char* success;
    const char* failure;
    const char* aborted;
};

const TransferKind kKinds[BlockXferRequest::kTypeCount] = {
    {7, StreamKind::Input, "Sending Firmware (fin)...  Do not disconnect the ECU!",
     "Firmware programming (fin) completed.", "Firmware upload failed with code 0x%1.",
     "Firmware upload aborted."},
    {8, StreamKind::Output, "Receiving Log...", "Log download completed.",
     "Log download failed with code 0x%1.", "Log download aborted."},
    {9, StreamKind::Output, "Receiving Bootloader Code (fin)...", "Bootloader Code (fin) download completed.",
     "Bootloader Code download failed with code 0x%1.", "Bootloader Code download aborted."},
    {10, StreamKind::Output, "Receiving Application Code (fin)...",
     "Application Code (fin) download completed.", "Application Code download failed with code 0x%1.",
     "Application Code download aborted."},
    {29, StreamKind::Output, "Receiving Bootloader Code (bin)...",
     "Bootloader Code (bin) download completed.",
     "Co-processor Bootloader Code download failed with code 0x%1.",
     "Co-processor Bootloader Code download aborted."},
    {28, StreamKind::Output, "Receiving Application Code (bin)...",
     "Application Code (bin) download completed.",
     "Receiving Co-processor Application Code download failed with code 0x%1.",
     "Receiving Co-processor Application Code download aborted."},
    {25, StreamKind::Input, "Programming Firmware (bin)...  Do not disconnect the ECU!",
     "Firmware programming (bin) completed.", "Co-processor Firmware upload failed with code 0x%1.",
     "Co-processor Firmware upload aborted."},
    {27, StreamKind::None, "Erasing Log...", "Log erase completed.", "Log erase failed with code 0x%1.",
     "Log erase aborted."},
    {31, StreamKind::Output, "Receiving Engine History Log...", "Engine History Log download completed.",
     "Engine History Log download failed with code 0x%1.", "Engine History Log download aborted."},
    {32, StreamKind::Input, "Sending Engine History Log...", "Engine History Log programming completed.",
     "Engine History Log upload failed with code 0x%1.", "Engine History Log upload aborted."},
    {36, StreamKind::Input, "Writing File (type %0)...", "File programming completed.",
     "File upload failed with code 0x%0.", "File upload aborted."},
    {35, StreamKind::Output, "Reading File (type %0)...", "File download completed.",
     "File download failed with code 0x%0.", "File download aborted."},
    {37, StreamKind::None, "Erasing File (type %0)...", "File erase completed.",
     "File erase failed with code 0x%0.", "File erase aborted."},
};

const char* const kFileTypeNames[] = {
    "Logger Setup",
    "Log File",
    "Firmware (bin)",
    "ECU Definition",
    "Bootloader",
    "Engine History Log",
    "Log Stream Setup",
    "Enhanced Logger Setup",
    "Extension ECU Definition File",
    "ECU Identity",
    "KPS",
    "KPD",
    "KPI",
    "KPR",
    "KPB",
};

constexpr EcuError kEmpty = 12;

} // namespace

BlockXferRequest::BlockXferRequest(UlvoComms& engine, const ulvo::String& path, int type,
                                   std::uint32_t options, std::int32_t fileType)
    : UlvoCommsRequest(engine), m_type(type), m_path(path), m_fileType(fileType), m_options(options)
{
}

BlockXferRequest::BlockXferRequest(UlvoComms& engine, const ulvo::String& path, std::uint64_t windowStart,
                                   std::uint64_t windowLength, std::uint32_t options, std::int32_t fileType)
    : UlvoCommsRequest(engine), m_type(kFileRead), m_path(path), m_fileType(fileType), m_options(options),
      m_windowStart(windowStart), m_windowLength(windowLength)
{
}

BlockXferRequest::~BlockXferRequest() = default;

ulvo::String BlockXferRequest::fileTypeName(std::int32_t fileType)
{
    if (fileType == -1)
        return {};
    if (fileType >= 0 && fileType < std::int32_t(std::size(kFileTypeNames)))
        return ulvo::translate(kFileTypeNames[fileType]);
    return ulvo::translate("type %0").arg(fileType);
}

ulvo::String BlockXferRequest::withFileType(const char* text) const
{
    return ulvo::translate(text).arg(fileTypeName(m_fileType));
}

void BlockXferRequest::cancel()
{
    m_aborted = true;
    if (BlockXferHandlerBase* running = handler())
        running->abort();
    else
        // Nothing runs yet that could end the request, so it ends here.
        UlvoCommsRequest::cancel();
}

bool BlockXferRequest::prepare()
{
    try
    {
        if (m_type < 0 || m_type >= kTypeCount)
            throw ulvo::Exception(ulvo::String("Block Transfer: Unexpected request type"));
        const TransferKind& kind = kKinds[m_type];
        m_code = kind.code;
        if (kind.stream == StreamKind::Input)
            m_stream = std::make_unique<FileXferInputStream>(m_path);
        else if (kind.stream == StreamKind::Output)
            m_stream = std::make_unique<FileXferOutputStream>(m_path);
        return true;
    }
    catch (const ulvo::Exception& e)
    {
        message(e.message(), 3);
    }
    catch (const std::exception& e)
    {
        message(ulvo::String(e.what()), 3);
    }
    catch (...)
    {
        message(ulvo::String("Unknown Error"), 3);
    }
    m_aborted = true;
    complete(kPreparationFailed);
    return false;
}

bool BlockXferRequest::fillOperation(Operation& op)
{
    if (isDone())
        return false;
    if (m_code == 0)
    {
        // Once the handler runs, an abort is its to finish: the ECU is told the transfer ends.
        if (m_aborted || !prepare())
            return false;
        message(m_code >= 35 ? withFileType(kKinds[m_type].start) : ulvo::translate(kKinds[m_type].start), 0);
        m_handler = makeBlockXferHandler(m_code, m_options, m_stream.get(), engine(), m_fileType,
                                         m_windowStart, m_windowLength);
        m_liveHandler.store(m_handler.get(), std::memory_order_release);
    }
    return m_handler->nextRequest(op, engine(), *this);
}

void BlockXferRequest::onResponse(Operation& op, bool& resend)
{
    if (handler())
        handler()->complete(op, engine(), resend, *this);
}

bool BlockXferRequest::hasOperationToSend()
{
    if (isDone())
        return false;
    return handler() ? handler()->isRunning() : !m_aborted;
}

bool BlockXferRequest::fillOperationOnCommsThread(Operation& op)
{
    return handler() && handler()->nextDataRequest(op);
}

void BlockXferRequest::afterSend(Operation& op, bool& resend, bool& dropRest)
{
    if (handler())
        handler()->threadNotify(op, engine(), resend, dropRest);
}

bool BlockXferRequest::hasCommsThreadWork()
{
    return handler() && handler()->isDataPhase();
}

bool BlockXferRequest::blocksKeepAlive(int)
{
    return handler() && handler()->isDataPhase();
}

EcuError BlockXferRequest::transactCustom(Operation& op)
{
    return handler() ? handler()->executeCustom(op, engine()) : 16;
}

void BlockXferRequest::complete(EcuError result)
{
    if (isDone())
        return;
    if (m_stream)
        m_stream->finish(result);
    if (m_code != 0)
    {
        const TransferKind& kind = kKinds[m_type];
        ulvo::String text;
        if (result == 0)
            text = ulvo::translate(kind.success);
        else if (result & ecuerror::kAborted)
            text = ulvo::translate(kind.aborted);
        else if (result == kEmpty && m_code == 8)
            text = ulvo::translate("Nothing to download; the log is empty.");
        else if (result == kEmpty && m_code == 27)
            text = ulvo::translate("Nothing to erase; the log is empty.");
        else
            text = ulvo::translate(kind.failure).arg(ulvo::String::Format("%08X", result));
        message(text, 0);
    }
    UlvoCommsRequest::complete(result);
}

} // namespace ulvocom::comms

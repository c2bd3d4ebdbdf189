#include "logger_rk3comms.h"

#include "export_rk3exporter.h"
#include "log_protectedsession.h"
#include "loggers_rk3processor.h"
#include "loggers_vorex3processor.h"

#include "ulvo_stringarg.h"

namespace ryn
{

namespace
{

constexpr std::int32_t kRk3Type = 30;
constexpr std::int32_t kVorex3Type = 31;

} // namespace

RK3Comms::RK3Comms(ulvo::RCPtr<const LoggerFactory> factory)
    : MassStorageLoggerComms(kRk3Type, std::move(factory))
{
}

RK3Comms::~RK3Comms()
{
    endWorker();
}

LoggerResult::Code RK3Comms::processLogFiles(const LogFileEntries& files, const ulvo::String& setupPath,
                                             const ulvo::String& destination, const ulvo::String& infoPath)
{
    RK3Processor processor;
    prepareProcessor(processor, true);
    return processor.process(processRequest(files, setupPath, destination, infoPath)) ? LoggerResult::Success
                                                                                      : LoggerResult::Failed;
}

LoggerResult::Code RK3Comms::processSetup(const ulvo::String& setupPath, const ulvo::String& destination,
                                          const ulvo::String& infoPath)
{
    RK3Processor processor;
    prepareProcessor(processor, true);
    return processor.convertSetup(setupPath, destination, infoPath, [this] { return keepGoing(); })
               ? LoggerResult::Success
               : LoggerResult::Failed;
}

int RK3Comms::writeSetupFile(ProtectedSession& session, const ulvo::String& destination,
                             const ulvo::String& firmware)
{
    try
    {
        session.setCurrent(session.root());
        return exportRk3Setup(session, destination, firmware);
    }
    catch (const ulvo::Exception& error)
    {
        log(error.message());
    }
    catch (const std::exception& error)
    {
        log(ulvo::fromUtf8(error.what()));
    }
    return kExportNoLoggerItem;
}

VOREX3Comms::VOREX3Comms(ulvo::RCPtr<const LoggerFactory> factory)
    : MassStorageLoggerComms(kVorex3Type, std::move(factory))
{
}

VOREX3Comms::~VOREX3Comms()
{
    endWorker();
}

LoggerResult::Code VOREX3Comms::processLogFiles(const LogFileEntries& files, const ulvo::String& setupPath,
                                                const ulvo::String& destination, const ulvo::String& infoPath)
{
    VOREX3Processor processor;
    prepareProcessor(processor, true);
    if (processor.process(processRequest(files, setupPath, destination, infoPath)))
        return LoggerResult::Success;
    log(ulvo::translate(L"Failed processing log files"));
    return LoggerResult::Failed;
}

LoggerResult::Code VOREX3Comms::processSetup(const ulvo::String& setupPath, const ulvo::String& destination,
                                             const ulvo::String& infoPath)
{
    VOREX3Processor processor;
    prepareProcessor(processor, true);
    if (processor.convertSetup(setupPath, destination, infoPath, [this] { return keepGoing(); }))
        return LoggerResult::Success;
    log(ulvo::translate(L"Failed processing setup"));
    return LoggerResult::Failed;
}

int VOREX3Comms::writeSetupFile(ProtectedSession& session, const ulvo::String& destination,
                                const ulvo::String& firmware)
{
    session.setCurrent(session.root());
    return exportVorex3Setup(session, destination, firmware);
}

} // namespace ryn

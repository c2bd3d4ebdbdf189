#include "logger_kpdcomms.h"

#include "kpd_processor.h"
#include "log_protectedsession.h"
#include "setup_issuelist.h"
#include "setup_setupfile.h"

#include "ulvo_fs_path.h"
#include "ulvo_fs_query.h"
#include "ulvo_stringarg.h"

namespace ryn
{

namespace
{

constexpr std::int32_t kKpdType = 33;
// The logger equipment item of a schema setup document.
constexpr std::uint16_t kKpsLoggerItem = 33;
constexpr int kSetupNotWritten = 14;
constexpr int kSetupWriterFailed = 17;

} // namespace

KpdMassStorageLoggerComms::KpdMassStorageLoggerComms(ulvo::RCPtr<const LoggerFactory> factory)
    : MassStorageLoggerComms(kKpdType, std::move(factory))
{
}

KpdMassStorageLoggerComms::~KpdMassStorageLoggerComms()
{
    endWorker();
}

LoggerResult::Code KpdMassStorageLoggerComms::processLogFiles(const LogFileEntries& files,
                                                              const ulvo::String& setupPath,
                                                              const ulvo::String& destination,
                                                              const ulvo::String& infoPath)
{
    KPDProcessor processor;
    prepareProcessor(processor, true);
    logger::ProcessRequest request = processRequest(files, setupPath, destination, infoPath);
    // The base setup is the logger's descriptor; a drive without one is processed without it.
    const ulvo::String base = ulvo::fs::join(sourceFolder(), baseFileName());
    if (ulvo::fs::isRegularFile(base))
        request.descriptorPath = base;
    if (!processor.process(request))
        return LoggerResult::Failed;
    if (!processor.corruptionFlag())
        return LoggerResult::Success;
    log(ulvo::translate(L"Warning: log data corruption detected."));
    log(ulvo::translate(
        L"Some data may have been extracted from the file but it could be truncated and/or invalid"));
    log(ulvo::translate(
        L"Raw data files may be copied from the logger manually for offline recovery by technical "
        L"support."));
    return LoggerResult::PossibleCorruption;
}

LoggerResult::Code KpdMassStorageLoggerComms::processSetup(const ulvo::String& setupPath,
                                                           const ulvo::String& destination,
                                                           const ulvo::String&)
{
    try
    {
        KPDProcessor processor;
        prepareProcessor(processor, false);
        processor.convertSetupFile(setupPath, destination);
        return LoggerResult::Success;
    }
    catch (const ulvo::Exception& error)
    {
        log(error.message());
    }
    catch (const std::exception& error)
    {
        log(ulvo::fromUtf8(error.what()));
    }
    catch (...)
    {
        log(ulvo::translate(L"Unexpected Exception"));
    }
    return LoggerResult::Failed;
}

int KpdMassStorageLoggerComms::writeSetupFile(ProtectedSession& session, const ulvo::String& destination,
                                              const ulvo::String&)
{
    try
    {
        const BL5_Item logger = BL5_getItem(session.root(), kKpsLoggerItem, 0);
        if (!logger)
            throw ulvo::Exception(ulvo::translate(L"Failed to copy the logger item"));
        const std::unique_ptr<kps::SetupFile> setup = kps::SetupFile::copyOfLogger(logger);
        kps::IssueList problems;
        if (setup->save(destination, problems))
            return 0;
        for (const kps::Issue& problem : problems.issues())
            log(problem.text);
        return kSetupNotWritten;
    }
    catch (const ulvo::Exception& error)
    {
        log(error.message());
    }
    catch (const std::exception& error)
    {
        log(ulvo::fromUtf8(error.what()));
    }
    return kSetupWriterFailed;
}

OrinMassStorageLoggerComms::OrinMassStorageLoggerComms(ulvo::RCPtr<const LoggerFactory> factory)
    : KpdMassStorageLoggerComms(std::move(factory))
{
}

OrinMassStorageLoggerComms::~OrinMassStorageLoggerComms()
{
    endWorker();
}

} // namespace ryn

#include "logger_cardcomms.h"

#include "log_protectedsession.h"

#include "ulvo_exception.h"
#include "ulvo_fs_file.h"
#include "ulvo_fs_query.h"

namespace ryn
{

CardComms::CardComms(std::int32_t loggerType, ulvo::RCPtr<const LoggerFactory> factory, const Texts& texts)
    : LoggerComms(loggerType, std::move(factory)), texts_(texts)
{
}

CardComms::~CardComms()
{
    endWorker();
}

void CardComms::start()
{
    ensureIdle();
    if (driveRoot_.empty())
        throw ulvo::Exception(ulvo::translate(texts_.noDrive));
    if (operation_ == 0)
        throw ulvo::Exception(ulvo::translate(texts_.noOperation));
    LoggerComms::start();
}

void CardComms::selectDrive(const ulvo::String& root)
{
    ensureIdle();
    result_ = LoggerResult::Success;
    driveRoot_ = root;
}

bool CardComms::record(std::int32_t operation, const ulvo::String& argument)
{
    ensureIdle();
    result_ = LoggerResult::Success;
    operation_ = operation;
    argument_ = argument;
    return true;
}

void CardComms::run()
{
    nameWorker(texts_.family);
    std::optional<ulvo::String> failure;
    const bool finished = runWork(
        [this]
        {
            // A drive that went is never made again: nothing may be written outside a card.
            if (!ulvo::fs::directoryExists(driveRoot_))
                result_ = LoggerResult::Failed;
            else
                work();
        },
        failure);
    if (!finished)
        result_ = LoggerResult::Failed;
    // A stopped or failed conversion leaves nothing the user could take for a whole log.
    if (writesArgument() && result_ != LoggerResult::Success && ulvo::fs::exists(argument_))
        ulvo::fs::deleteFile(argument_);
    finishOperation(result_, failure);
}

void CardComms::postProcessed(bool processed)
{
    result_ = processed ? LoggerResult::Success : LoggerResult::Failed;
    postResult(result_);
}

bool CardComms::generateSetup(const std::function<int(ProtectedSession&)>& exportSetup)
{
    ProtectedSession session;
    log(ulvo::translate(L"Reading setup."));
    if (session.openPath(argument_) != 0)
        return false;
    log(ulvo::translate(L"Generating setup..."));
    int status = -1;
    try
    {
        session.setCurrent(session.root());
        status = exportSetup(session);
    }
    catch (const ulvo::Exception& error)
    {
        log(error.message());
    }
    session.close();
    if (status == 15)
        log(ulvo::translate(
            L"Setup contains rates slower than 100 times slower than the fastest rate. Such rates "
            L"have been converted to 100 times slower than the fastest rate in the programmed setup."));
    else if (status != 0)
    {
        log(ulvo::translate(L"An error occurred generating the setup."));
        return false;
    }
    return true;
}

} // namespace ryn

#pragma once
// The signals through which one transaction hears of the requests it queued: their operations,
// progress, completion, messages and failed operations.
#include "ulvocom_operation.h"

#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <cstdint>
#include <memory>

namespace ulvocom
{

// Levels of request messages: 0 result text, 1 progress text, 2 warning, 3 error.
enum CommsMsgLevel : int
{
    CommsMsgInfo = 0,
    CommsMsgDetail = 1,
    CommsMsgWarning = 2,
    CommsMsgError = 3,
};

struct EcuOperationSignals
{
    using OperationSignal = ulvo::Signal<const Operation&, std::int32_t>;
    using ProgressSignal = ulvo::Signal<double, std::int32_t>;
    using ResultSignal = ulvo::Signal<EcuError, std::int32_t>;
    using MessageSignal = ulvo::Signal<const ulvo::String&, int, std::int32_t>;

    // A set of fresh signals with id -1.
    static EcuOperationSignals create();

    std::int32_t id = -1;
    std::shared_ptr<OperationSignal> operation;
    std::shared_ptr<ProgressSignal> progress;
    std::shared_ptr<ResultSignal> completed;
    std::shared_ptr<MessageSignal> message;
    std::shared_ptr<ResultSignal> failed;
    // Carried for the owner; requests emit nothing on it.
    std::shared_ptr<MessageSignal> guiMessage;
};

} // namespace ulvocom

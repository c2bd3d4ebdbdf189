#pragma once
// The vocabulary a transaction and its requests speak: message levels, prompt kinds, the result
// of one ECU access and the signals through which a transaction hears of the requests it queued.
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

// The kind of a text meant for a visible prompt; the connect transaction sends only 0.
enum CommsMsgGui : int
{
    CommsMsgGuiNone = 0,
};

// One finished access: descriptor, answer bytes, result and execution time, all carried by the
// engine's operation record.
using EcuOperation = Operation;

struct EcuOperationSignals
{
    using OperationSignal = ulvo::Signal<const EcuOperation&, std::int32_t>;
    using ProgressSignal = ulvo::Signal<double, std::int32_t>;
    using ResultSignal = ulvo::Signal<EcuError, std::int32_t>;
    using MessageSignal = ulvo::Signal<const ulvo::String&, int, std::int32_t>;

    // Id -1 and six fresh signals.
    EcuOperationSignals();
    // A copy gets signals of its own holding the slots connected so far: later connections on
    // either side stay apart.
    EcuOperationSignals(const EcuOperationSignals& other);
    EcuOperationSignals& operator=(const EcuOperationSignals& other);
    EcuOperationSignals(EcuOperationSignals&&) noexcept = default;
    EcuOperationSignals& operator=(EcuOperationSignals&&) noexcept = default;

    static EcuOperationSignals create() { return EcuOperationSignals(); }
    // Takes the source's id and its very signal objects, as a queued request does, so emissions
    // reach every slot connected to the source before or after.
    void bindTo(const EcuOperationSignals& source);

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

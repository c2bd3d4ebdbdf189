#include "ulvocom_ecuoperationsignals.h"

namespace ulvocom
{

namespace
{
template<class S>
std::shared_ptr<S> copyOf(const std::shared_ptr<S>& signal)
{
    return signal ? std::make_shared<S>(*signal) : std::make_shared<S>();
}
} // namespace

EcuOperationSignals::EcuOperationSignals()
    : operation(std::make_shared<OperationSignal>()), progress(std::make_shared<ProgressSignal>()),
      completed(std::make_shared<ResultSignal>()), message(std::make_shared<MessageSignal>()),
      failed(std::make_shared<ResultSignal>()), guiMessage(std::make_shared<MessageSignal>())
{
}

EcuOperationSignals::EcuOperationSignals(const EcuOperationSignals& other)
    : id(other.id), operation(copyOf(other.operation)), progress(copyOf(other.progress)),
      completed(copyOf(other.completed)), message(copyOf(other.message)), failed(copyOf(other.failed)),
      guiMessage(copyOf(other.guiMessage))
{
}

EcuOperationSignals& EcuOperationSignals::operator=(const EcuOperationSignals& other)
{
    if (this != &other)
        *this = EcuOperationSignals(other);
    return *this;
}

void EcuOperationSignals::bindTo(const EcuOperationSignals& source)
{
    id = source.id;
    operation = source.operation;
    progress = source.progress;
    completed = source.completed;
    message = source.message;
    failed = source.failed;
    guiMessage = source.guiMessage;
}

} // namespace ulvocom

#include "ulvocom_ecuoperationsignals.h"

namespace ulvocom
{

EcuOperationSignals EcuOperationSignals::create()
{
    EcuOperationSignals s;
    s.operation = std::make_shared<OperationSignal>();
    s.progress = std::make_shared<ProgressSignal>();
    s.completed = std::make_shared<ResultSignal>();
    s.message = std::make_shared<MessageSignal>();
    s.failed = std::make_shared<ResultSignal>();
    s.guiMessage = std::make_shared<MessageSignal>();
    return s;
}

} // namespace ulvocom

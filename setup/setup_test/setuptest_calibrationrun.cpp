#include "setuptest_calibrationrun.h"

#include "mediator_basicecumediator.h"

namespace ryn
{

SetupTestCalibrationRun::SetupTestCalibrationRun(ulvocom::EcuTransactionPtr transaction)
    : m_transaction(std::move(transaction))
{
}

bool SetupTestCalibrationRun::start(BasicEcuMediator& mediator, const ulvocom::EcuOperationSignals& signals)
{
    auto* host = dynamic_cast<ulvocom::ITransactionMediator*>(&mediator);
    return host && m_transaction && m_transaction->run(*host, signals);
}

void SetupTestCalibrationRun::abort()
{
    if (m_transaction)
        m_transaction->abort();
}

} // namespace ryn

#pragma once
// Runs an ECU transaction through a connection mediator's transaction list: the transaction
// starts against the mediator's transaction host, and a mediator that is none refuses it.
#include "mediator_transaction.h"

#include "ulvocom_ecutransaction.h"

namespace ryn
{

class SetupTestCalibrationRun : public MediatedTransaction
{
public:
    explicit SetupTestCalibrationRun(ulvocom::EcuTransactionPtr transaction);

    bool start(BasicEcuMediator& mediator, const ulvocom::EcuOperationSignals& signals) override;
    void abort() override;

    ulvocom::EcuTransaction* transaction() const { return m_transaction.get(); }

private:
    ulvocom::EcuTransactionPtr m_transaction;
};

} // namespace ryn

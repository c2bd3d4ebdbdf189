#pragma once
// What a mediator needs of a transaction it runs: starting it against the mediator and aborting
// it. The transaction reports back through the mediator's transaction slots with its own address
// as given here.
#include "ulvocom_ecuoperationsignals.h"

#include "ulvo_guarded.h"

namespace ryn
{

class BasicEcuMediator;

class MediatedTransaction : public ulvo::RefCountedGuardedObject
{
public:
    ~MediatedTransaction() override;

    // False when the transaction cannot begin; it then reports nothing.
    virtual bool start(BasicEcuMediator& mediator, const ulvocom::EcuOperationSignals& signals) = 0;
    virtual void abort() = 0;
};

} // namespace ryn

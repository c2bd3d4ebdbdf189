#pragma once
// Where the connected ECU hands its undoable write steps; installed by the ECU's owner.
#include "ulvocom_ecudataref.h"
#include "ulvocom_ecuraw.h"

#include "ulvo_command.h"

#include <memory>

namespace ulvocom
{

class IEcuEditHistory
{
public:
    virtual bool allowsEdits(const EcuDataRef& ref, const EcuRaw& raw, const EcuRaw& mask) = 0;
    virtual void push(std::unique_ptr<ulvo::Command> command) = 0;
    virtual void beginGroup(const ulvo::String& text) = 0;
    virtual void endGroup() = 0;

protected:
    ~IEcuEditHistory() = default;
};

} // namespace ulvocom

#pragma once
// The "Internal" page of KVT setups: the logger's internal inputs with their names and, on the
// RK99 logger, their ComCodes.
#include "kvt_fixedinputspage.h"

namespace ryn
{

// "Name" 160, and "ComCode" 80 when shown.
class SetupInternalInputTraits : public SetupFixedInputTraits
{
public:
    // Once, while the page is made: the columns follow the flag for the page's life.
    void build(bool showComCode);
};

using SetupInternalInputModel = ulvo::DequeModel<LogChannelInfo::Ptr, SetupInternalInputTraits>;

class SetupInternalInputsPage : public SetupFixedInputsPage
{
public:
    explicit SetupInternalInputsPage(SetupEditor* editor);
    ~SetupInternalInputsPage() override;

    SetupInternalInputModel& rows() { return m_rows; }

private:
    LoggerSetupKvt::InputTable& table() override;

    SetupInternalInputModel m_rows;
};

} // namespace ryn

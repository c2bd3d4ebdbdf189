#include "kpspages_registration.h"

#include "kpspages_conditionspage.h"
#include "kpspages_loggerpage.h"

#include "setup_pagetree.h"

namespace ryn
{

void registerKpsSetupPages()
{
    registerSetupPage(SetupPageKind::KpsLogger,
                      [](SetupEditor* editor, const SetupPageArgs&) -> SetupPage*
                      { return new SetupPageKpsLogger(editor); });
    registerSetupPage(SetupPageKind::KpsConditions,
                      [](SetupEditor* editor, const SetupPageArgs&) -> SetupPage*
                      { return new SetupPageKpsConditions(editor); });
}

} // namespace ryn

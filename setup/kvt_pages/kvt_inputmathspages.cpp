#include "kvt_inputmathspages.h"

#include "kvt_analogueinputspage.h"
#include "kvt_internalinputspage.h"
#include "kvt_internalinputsrk3page.h"
#include "kvt_mathspage.h"
#include "kvt_speedinputspage.h"
#include "setup_pagetree.h"

namespace ryn
{

namespace
{

template<class Page>
void registerPage(SetupPageKind kind)
{
    registerSetupPage(
        kind, [](SetupEditor* editor, const SetupPageArgs&) -> SetupPage* { return new Page(editor); });
}

} // namespace

void registerInputAndMathsPages()
{
    registerPage<SetupAnalogueInputsPage>(SetupPageKind::AnalogueInputs);
    registerPage<SetupSpeedInputsPage>(SetupPageKind::SpeedInputs);
    registerPage<SetupInternalInputsPage>(SetupPageKind::InternalInputs);
    registerPage<SetupInternalInputsRK3Page>(SetupPageKind::InternalInputsRK3);
    registerPage<SetupMathsPage>(SetupPageKind::Maths);
}

} // namespace ryn

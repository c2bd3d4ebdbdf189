/*
 * Pairs five page kinds with functions that allocate the matching page for a given editor.
 */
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

// Page must be constructible from the editor alone, because the maker ignores the page arguments.
// A page that needs them can't be registered through this template.
template<class Page>
void registerOwnPage(SetupPageKind kind)
{
    registerSetupPage(
        kind, [](SetupEditor* editor, const SetupPageArgs&) -> SetupPage* { return new Page(editor); });
}

} // namespace

void registerInputAndMathsPages()
{
    registerOwnPage<SetupAnalogueInputsPage>(SetupPageKind::AnalogueInputs);
    registerOwnPage<SetupSpeedInputsPage>(SetupPageKind::SpeedInputs);
    registerOwnPage<SetupInternalInputsPage>(SetupPageKind::InternalInputs);
    registerOwnPage<SetupInternalInputsRK3Page>(SetupPageKind::InternalInputsRK3);
    registerOwnPage<SetupMathsPage>(SetupPageKind::Maths);
}

} // namespace ryn

/*
 * Ties five page kinds to the classes that show them. Each registration hands over a factory, so
 * no page is created here.
 */
#include "kvt_channelpages.h"

#include "kvt_channelspage.h"
#include "kvt_eculoginputspage.h"
#include "kvt_inputspage.h"
#include "kvt_outputspage.h"
#include "kvt_serialinputspage.h"

#include "setup_pagetree.h"

namespace ryn
{
namespace
{

// The factory ignores its page arguments, so Page needs a constructor that takes the editor alone.
template<class Page>
void registerPage(SetupPageKind kind)
{
    registerSetupPage(
        kind, [](SetupEditor* editor, const SetupPageArgs&) -> SetupPage* { return new Page(editor); });
}

} // namespace

void registerKvtChannelPages()
{
    registerPage<SetupInputsPage>(SetupPageKind::Inputs);
    registerPage<SetupChannelsPage>(SetupPageKind::Channels);
    registerPage<SetupOutputsPage>(SetupPageKind::Outputs);
    registerPage<SetupSerialInputsPage>(SetupPageKind::SerialInputs);
    registerPage<SetupEcuLogInputsPage>(SetupPageKind::EcuLogInputs);
}

} // namespace ryn

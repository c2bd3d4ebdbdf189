/*
 * Enters one factory per page kind into the setup page registry. Nothing is built here: a page
 * comes into being when its factory is called, which takes the port from the arguments and returns
 * a newly allocated page. XCP and CCP share one page class, so that factory passes the protocol
 * type on as well.
 */
#include "canpages_registration.h"

#include "canpages_bridgepage.h"
#include "canpages_caninputspage.h"
#include "canpages_cantxpage.h"
#include "canpages_xcpgroupspage.h"

#include "setup_pagetree.h"

namespace ryn
{

void registerCanSetupPages()
{
    registerSetupPage(SetupPageKind::CanTxRK3,
                      [](SetupEditor* editor, const SetupPageArgs& args) -> SetupPage*
                      { return new SetupCanTxRK3Page(editor, args.port); });
    registerSetupPage(SetupPageKind::CanInputs,
                      [](SetupEditor* editor, const SetupPageArgs& args) -> SetupPage*
                      { return new SetupCANInputsPage(editor, args.port); });
    registerSetupPage(SetupPageKind::XcpGroups,
                      [](SetupEditor* editor, const SetupPageArgs& args) -> SetupPage*
                      { return new SetupXcpGroupsPage(editor, XcpType(args.xcpType), args.port); });
    registerSetupPage(SetupPageKind::CanBridge,
                      [](SetupEditor* editor, const SetupPageArgs& args) -> SetupPage*
                      { return new SetupCanBridgePage(editor, args.port); });
}

} // namespace ryn

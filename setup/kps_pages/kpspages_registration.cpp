/*
 * Hands the page tree one factory for each kind of page listed here, so a page is built only when
 * its factory is called. The factories return a new page made for the editor they are given.
 */
#include "kpspages_registration.h"

#include "kpspages_canpage.h"
#include "kpspages_channelspage.h"
#include "kpspages_conditionspage.h"
#include "kpspages_loggerpage.h"
#include "kpspages_sourcepage.h"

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
    registerSetupPage(SetupPageKind::KpsChannels,
                      [](SetupEditor* editor, const SetupPageArgs&) -> SetupPage*
                      { return new SetupPageKpsChannels(editor); });
    registerSetupPage(SetupPageKind::KpsCan,
                      [](SetupEditor* editor, const SetupPageArgs&) -> SetupPage*
                      { return new SetupPageKpsCan(editor); });
    // The one factory here that reads its arguments: the same class serves different kinds of
    // sources, and the item type decides which items its tree shows.
    registerSetupPage(SetupPageKind::KpsSource,
                      [](SetupEditor* editor, const SetupPageArgs& args) -> SetupPage*
                      { return new SetupPageKpsSource(editor, args.itemType); });
}

} // namespace ryn

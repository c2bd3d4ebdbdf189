/*
 * Gives the page tree one maker for each page kind, so that a page can be built from its kind
 * alone.
 */
#include "px10pages_registration.h"

#include "px10pages_alarmspage.h"
#include "px10pages_channelpages.h"
#include "px10pages_commspage.h"
#include "px10pages_conditionspage.h"
#include "px10pages_gearpage.h"
#include "px10pages_screenspage.h"
#include "px10pages_sensorspage.h"

#include "setup_pagetree.h"

namespace ryn
{

namespace
{

template<class Page>
void registerPx10Page(SetupPageKind kind)
{
    // The lambda captures nothing, as the template argument already fixes the page type. The page
    // arguments are left unused, so a page class registered here needs a constructor that can take
    // just the editor.
    registerSetupPage(
        kind, [](SetupEditor* editor, const SetupPageArgs&) -> SetupPage* { return new Page(editor); });
}

} // namespace

void registerPx10SetupPages()
{
    registerPx10Page<SetupPX10Comms>(SetupPageKind::PX10Comms);
    registerPx10Page<SetupPX10Screens>(SetupPageKind::PX10Screens);
    registerPx10Page<SetupPX10Conditions>(SetupPageKind::PX10Conditions);
    registerPx10Page<SetupPX10Alarms>(SetupPageKind::PX10Alarms);
    registerPx10Page<SetupPX10Limits>(SetupPageKind::PX10Limits);
    registerPx10Page<SetupPX10Sensors>(SetupPageKind::PX10Sensors);
    registerPx10Page<SetupPX10GearPos>(SetupPageKind::PX10GearPos);
    registerPx10Page<SetupPX10Channels>(SetupPageKind::PX10Channels);
    registerPx10Page<SetupPX10GaugeChannels>(SetupPageKind::PX10GaugeChannels);
}

} // namespace ryn

/*
 * Ties each logger page kind to a factory that creates its page class. Nothing is created here; a
 * page comes into being when its factory is called with an editor. The kinds are known to the page
 * registry only after registerKvtLoggerPages has run.
 */
#include "kvt_loggerpages.h"

#include "kvt_bitstringspage.h"
#include "kvt_lightspage.h"
#include "kvt_logconditionspage.h"
#include "kvt_loggercommspage.h"
#include "kvt_loggerrk99page.h"
#include "kvt_mathsensorspage.h"
#include "kvt_notespage.h"
#include "kvt_optionsrk3page.h"
#include "kvt_sensorpages.h"

#include "setup_pagetree.h"

namespace ryn
{
namespace
{

// Page must derive from SetupPage and have a constructor taking just the editor, since the page
// arguments are ignored. The lambda captures nothing; the page class is fixed by the template
// argument.
template<class Page>
void registerLoggerPage(SetupPageKind kind)
{
    registerSetupPage(
        kind, [](SetupEditor* editor, const SetupPageArgs&) -> SetupPage* { return new Page(editor); });
}

} // namespace

void registerKvtLoggerPages()
{
    registerLoggerPage<SetupLoggerCommsPage>(SetupPageKind::LoggerComms);
    registerLoggerPage<SetupLogConditionsPage>(SetupPageKind::LogConditions);
    registerLoggerPage<SetupLightsPage>(SetupPageKind::Lights);
    registerLoggerPage<SetupLoggerRK99Page>(SetupPageKind::LoggerRK99);
    registerLoggerPage<SetupOptionsRK3Page>(SetupPageKind::OptionsRK3);
    registerLoggerPage<SetupNotesPage>(SetupPageKind::Notes);
    registerLoggerPage<SetupSensorsPage>(SetupPageKind::Sensors);
    registerLoggerPage<SetupScalarsPage>(SetupPageKind::Scalars);
    registerLoggerPage<SetupBitmasksPage>(SetupPageKind::Bitmasks);
    registerLoggerPage<SetupFunctionTablesPage>(SetupPageKind::FunctionTables);
    registerLoggerPage<SetupFunctionStringsPage>(SetupPageKind::FunctionStrings);
    registerLoggerPage<SetupBitStringsPage>(SetupPageKind::BitStrings);
    registerLoggerPage<SetupMathSensorsPage>(SetupPageKind::MathSensors);
}

} // namespace ryn

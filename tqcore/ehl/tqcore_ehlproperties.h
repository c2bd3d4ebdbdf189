#pragma once
// The property set of a decoded engine history log: version and ECU, then the settings of its
// version, bound straight to the log's current settings.
namespace ulvo
{
class PropertyModel;
}

namespace tqcore
{

class EngineHistoryLog;

// Clears the model first; the log must outlive the model's properties.
void buildEhlProperties(ulvo::PropertyModel& model, EngineHistoryLog& log);

} // namespace tqcore

#include "setup_sensorselector.h"

namespace ryn
{

SetupSensorSelector::SetupSensorSelector(wxWindow* parent) : TypedObjectSelector(parent, wxBORDER_NONE) {}

SetupSensorSelector::~SetupSensorSelector() = default;

void SetupSensorSelector::setModels(const std::vector<LogSensorList*>& models,
                                    const std::vector<ulvo::String>& titles)
{
    setLists(models, models, titles);
}

} // namespace ryn

#include "gauges_registration.h"

#include "gauges_gaugeview.h"
#include "gauges_tachogauge.h"
#include "gauges_tachoview.h"

#include "workspace_addview.h"
#include "workspace_windowtypes.h"

namespace ryn
{

GaugeTypeRegistry& gaugeTypeRegistry()
{
    static GaugeTypeRegistry registry;
    return registry;
}

void registerGaugeType(std::type_index type, const ulvo::String& name, GaugeCreator creator)
{
    gaugeTypeRegistry().registerClass(type, name, std::move(creator));
}

void registerGaugeView(std::type_index type, const ulvo::String& name,
                       std::function<AppPanel*(wxWindow* parent)> create, AddViewChannel channel)
{
    registerWindowType(type, name, [create](wxWindow* parent) -> wxWindow* { return create(parent); });
    setAddViewBuild(
        name,
        [create, channel](wxWindow* parent, AppProject* project, const ulvo::String& name) -> AppPanel*
        {
            AppPanel* view = create(parent);
            view->setProject(project);
            auto* gaugeView = dynamic_cast<GaugeView*>(view);
            if (gaugeView == nullptr)
                return view;
            // Added by hand, a new view shows a channel at once.
            if (name.empty() || channel == AddViewChannel::BindDefaultThenSet)
                gaugeView->bindDefaultChannel();
            if (!name.empty() && channel != AddViewChannel::Ignored)
                gaugeView->setChannel(name);
            return view;
        });
}

void registerGaugeTypes()
{
    registerGaugeType(typeid(TachoGauge), L"TachoGauge",
                      [](AppPanel* panel) -> Gauge* { return new TachoGauge(panel); });
}

void registerGaugeViewTypes()
{
    registerGaugeView<TachoView>(L"TachoView", AddViewChannel::Set);
}

} // namespace ryn

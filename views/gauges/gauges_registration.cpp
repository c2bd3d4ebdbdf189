/*
 * Registers gauges and their views under a type and a name, each with a function that creates one.
 * A gauge creator takes the owning panel; a view's takes the parent window and serves both the
 * window-type registry and the Add menu build, which also sets project and channel.
 * registerGaugeTypes and registerGaugeViewTypes do not depend on each other.
 */
#include "gauges_registration.h"

#include "gauges_bargauge.h"
#include "gauges_barview.h"
#include "gauges_bitgauge.h"
#include "gauges_bitmapgauge.h"
#include "gauges_bitmapview.h"
#include "gauges_bitview.h"
#include "gauges_gaugeview.h"
#include "gauges_labelgauge.h"
#include "gauges_labelview.h"
#include "gauges_numbergauge.h"
#include "gauges_numberview.h"
#include "gauges_radargauge.h"
#include "gauges_radarview.h"
#include "gauges_statuslightgauge.h"
#include "gauges_statuslightview.h"
#include "gauges_tachogauge.h"
#include "gauges_tachoview.h"

#include "workspace_addview.h"
#include "workspace_windowtypes.h"

namespace ryn
{

GaugeTypeRegistry& gaugeTypeRegistry()
{
    // Built on the first call, so registering works however early it happens.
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
    // The wrapper turns the AppPanel pointer into the wxWindow pointer declared here. Each lambda
    // keeps its own copy of create, which therefore outlives this call.
    registerWindowType(type, name, [create](wxWindow* parent) -> wxWindow* { return create(parent); });
    setAddViewBuild(
        name,
        [create, channel](wxWindow* parent, AppProject* project, const ulvo::String& name) -> AppPanel*
        {
            // The name here is the channel's and hides the view's outer one. create must return a
            // view, as it is used at once, and the project is set before a channel is bound.
            AppPanel* view = create(parent);
            view->setProject(project);
            // A view that is no GaugeView leaves with just its project.
            auto* gaugeView = dynamic_cast<GaugeView*>(view);
            if (gaugeView == nullptr)
                return view;
            // Added by hand, a new view shows a channel at once.
            if (name.empty() || channel == AddViewChannel::BindDefaultThenSet)
                gaugeView->bindDefaultChannel();
            // An empty name binds the default even for Ignored, and then stops here. With a name,
            // Ignored does neither step, Set only this one and BindDefaultThenSet both, so the
            // given channel is set last.
            if (!name.empty() && channel != AddViewChannel::Ignored)
                gaugeView->setChannel(name);
            return view;
        });
}

void registerGaugeTypes()
{
    registerGaugeType(typeid(TachoGauge), L"TachoGauge",
                      [](AppPanel* panel) -> Gauge* { return new TachoGauge(panel); });
    registerGaugeType(typeid(StatusLightGauge), L"StatusLightGauge",
                      [](AppPanel* panel) -> Gauge* { return new StatusLightGauge(panel); });
    registerGaugeType(typeid(NumberGauge), L"NumberGauge",
                      [](AppPanel* panel) -> Gauge* { return new NumberGauge(panel); });
    registerGaugeType(typeid(RadarGauge), L"RadarGauge",
                      [](AppPanel* panel) -> Gauge* { return new RadarGauge(panel); });
    registerGaugeType(typeid(BarGauge), L"BarGauge",
                      [](AppPanel* panel) -> Gauge* { return new BarGauge(panel); });
    registerGaugeType(typeid(BitGauge), L"BitGauge",
                      [](AppPanel* panel) -> Gauge* { return new BitGauge(panel); });
    registerGaugeType(typeid(BitmapGauge), L"BitmapGauge",
                      [](AppPanel* panel) -> Gauge* { return new BitmapGauge(panel); });
    registerGaugeType(typeid(LabelGauge), L"LabelGauge",
                      [](AppPanel* panel) -> Gauge* { return new LabelGauge(panel); });
}

void registerGaugeViewTypes()
{
    registerGaugeView<TachoView>(L"TachoView", AddViewChannel::Set);
    registerGaugeView<StatusLightView>(L"StatusLightView", AddViewChannel::Set);
    registerGaugeView<NumberView>(L"NumberView", AddViewChannel::Set);
    registerGaugeView<RadarView>(L"RadarView", AddViewChannel::Ignored);
    registerGaugeView<BarView>(L"BarView", AddViewChannel::BindDefaultThenSet);
    registerGaugeView<BitView>(L"BitView", AddViewChannel::BindDefaultThenSet);
    // The channel list opens one bit view on all its selected channels.
    setAddViewChannels(L"BitView",
                       [](AppPanel& view, const std::vector<ulvo::String>& channels)
                       {
                           // The cast is needed to reach the gauge, since the callback gets a
                           // plain AppPanel; a view of another type is left as it is.
                           if (auto* bits = dynamic_cast<BitView*>(&view))
                               bits->gauge().setChannelNames(channels);
                       });
    registerGaugeView<BitmapView>(L"BitmapView", AddViewChannel::Ignored);
    registerGaugeView<LabelView>(L"LabelView", AddViewChannel::Ignored);
}

} // namespace ryn

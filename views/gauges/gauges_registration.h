#pragma once
// The gauge kinds and their dockable views, registered by class name at start-up: the views with
// the window-type registry and the Add menus, the kinds with a registry of their own.
#include "ulvo_classregistry.h"
#include "ulvo_string.h"

#include <functional>
#include <typeindex>

class AppPanel;
class wxWindow;

namespace ryn
{

class Gauge;

using GaugeCreator = std::function<Gauge*(AppPanel* panel)>;
using GaugeTypeRegistry = ulvo::ClassRegistry<GaugeCreator>;

GaugeTypeRegistry& gaugeTypeRegistry();
// A second registration of the type or of the name replaces the first.
void registerGaugeType(std::type_index type, const ulvo::String& name, GaugeCreator creator);

// What the Add menus do with the channel a new view is built on.
enum class AddViewChannel
{
    // The view takes no channel.
    Ignored,
    // GaugeView::setChannel.
    Set,
    // GaugeView::bindDefaultChannel, then GaugeView::setChannel.
    BindDefaultThenSet,
};

// Registers the view under `name` and gives its Add menu entry a build: the view is bound to the
// project, then to the given channel as `channel` says, or without one to its default channel.
void registerGaugeView(std::type_index type, const ulvo::String& name,
                       std::function<AppPanel*(wxWindow* parent)> create, AddViewChannel channel);
template<class View>
void registerGaugeView(const ulvo::String& name, AddViewChannel channel)
{
    registerGaugeView(
        typeid(View), name, [](wxWindow* parent) -> AppPanel* { return new View(parent); }, channel);
}

void registerGaugeTypes();
void registerGaugeViewTypes();

} // namespace ryn

#pragma once
// The page tree of the setup editor: the kinds of page a tree node can hold, the factories the
// page areas register for them, and the node and model types of the tree.
#include "ulvo_icon.h"
#include "ulvo_string.h"
#include "ulvo_ttreemodel.h"

#include <cstdint>
#include <functional>

namespace ryn
{

class SetupEditor;
class SetupPage;

// Every page the tree layouts name. The page areas register a factory for each kind they build.
enum class SetupPageKind
{
    KpsLogger,
    KpsConditions,
    KpsChannels,
    KpsCan,
    KpsSource,
    Notes,
    LoggerComms,
    LoggerRK99,
    LogConditions,
    Lights,
    OptionsRK3,
    CanTxRK3,
    Inputs,
    Channels,
    Outputs,
    Maths,
    EcuLogInputs,
    SerialInputs,
    CanInputs,
    XcpGroups,
    CanBridge,
    AnalogueInputs,
    SpeedInputs,
    InternalInputs,
    InternalInputsRK3,
    Sensors,
    Scalars,
    Bitmasks,
    FunctionTables,
    FunctionStrings,
    BitStrings,
    MathSensors,
    PX10Comms,
    PX10Screens,
    PX10Conditions,
    PX10Alarms,
    PX10Limits,
    PX10Sensors,
    PX10GearPos,
    PX10Channels,
    PX10GaugeChannels,
};

// What a node binds for its page: the source item type of a schema-based source page, the CAN
// port of the CAN pages, the group type of the CCP and XCP pages (1 CCP, 2 XCP).
struct SetupPageArgs
{
    std::uint16_t itemType = 0;
    int port = 0;
    int xcpType = 0;
};

// Makes the page of one node; null leaves the node without a page.
using SetupPageFactory = std::function<SetupPage*(SetupEditor*)>;
using SetupPageMaker = std::function<SetupPage*(SetupEditor*, const SetupPageArgs&)>;

// Replaces the maker of a kind; the program's start-up code calls it for every page it has.
void registerSetupPage(SetupPageKind kind, SetupPageMaker maker);
// Forgets every registered maker (tests).
void clearSetupPages();
// The factory of a node: the registered maker with the bound arguments, or one that makes no
// page while no maker is registered for the kind.
SetupPageFactory setupPageFactory(SetupPageKind kind, const SetupPageArgs& args = SetupPageArgs());

// A tree node's own data; the count and text are rebuilt only when the page's count changes.
struct SetupNodeData
{
    SetupPage* page = nullptr;
    ulvo::String title;
    ulvo::gui::wx::Icon icon;
    SetupPageFactory factory;
    mutable int cachedCount = 0;
    mutable ulvo::String cachedText;

    const ulvo::String& displayText() const;
};

using SetupTreeNode = ulvo::TTreeModelValueNode<SetupNodeData>;

class SetupTreeTraits
{
public:
    int columnCount() const { return 1; }
    ulvo::String columnTitle(int) const { return ulvo::String(); }
    ulvo::String cellText(const SetupTreeNode& node, const ulvo::ModelIndex&) const
    {
        return node.value.displayText();
    }
};

using SetupTreeModel = ulvo::ModelTreeTemplate<SetupNodeData, SetupTreeTraits>;

} // namespace ryn

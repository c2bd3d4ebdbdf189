// The page tree: nodes and their pages, the three layouts by setup kind and logger model, and
// swapping the visible page.
#include "setup_editor.h"

#include "setup_testwindow.h"

#include "setup_item.h"
#include "setup_loggersetupkps.h"
#include "setup_page.h"
#include "setup_schema.h"
#include "vmf_kvt_loggertypes.h"
#include "vmf_loggersetupkvt.h"

#include "ulvo_gui_wx_bitmapgridcellrenderer.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_treegrid.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>

#include <algorithm>
#include <initializer_list>

namespace ryn
{

namespace
{

namespace uw = ulvo::gui::wx;
using Kind = SetupPageKind;

constexpr std::uint16_t kTidConditions = 269;
constexpr std::uint16_t kTidSources = 100;
constexpr std::uint16_t kTidCan = 224;
using kvt::kPx10;

bool typeIn(std::uint16_t type, std::initializer_list<std::uint16_t> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Types without a picture of their own get the port icon.
const wchar_t* sourceIcon(std::uint16_t type)
{
    switch (type)
    {
    case 161:
        return L"adc.png";
    case 205:
        return L"tacho-round.png";
    case 222:
        return L"serial.png";
    default:
        return L"port.png";
    }
}

// Whether the schema lets the setup hold conditions although it holds none yet.
bool conditionsEnabled(const kps::Item& root)
{
    // Conditions that are already present count whatever the schema says, so existing ones stay
    // reachable in the tree.
    if (root.childCount(kTidConditions) > 0)
        return true;
    const kps::Class* rootClass = root.schemaClass();
    const kps::ClassCollection* collection =
        rootClass != nullptr ? rootClass->collectionForType(kTidConditions) : nullptr;
    return collection != nullptr && collection->isEnabled();
}

} // namespace

// Appends a node and builds its page at once through pageForNode, although the stored factory
// would allow that later. onTreeContextMenu relies on this, as it ignores nodes whose page is
// still null.
SetupTreeNode* SetupEditor::addPageNode(SetupTreeNode* parent, const ulvo::String& title,
                                        const ulvo::gui::wx::Icon& icon, SetupPageFactory factory)
{
    ulvo::RCPtr<SetupTreeNode> made(new SetupTreeNode);
    made->value.title = title;
    made->value.icon = icon;
    SetupTreeNode* node = m_treeModel->appendNode(made, parent);
    node->value.factory = std::move(factory);
    pageForNode(node);
    return node;
}

// Creates the page on the first request and returns the same one afterwards. A factory that yields
// null leaves data.page null, so the next call tries again; a node without a factory gives null
// too.
SetupPage* SetupEditor::pageForNode(SetupTreeNode* node)
{
    if (node == nullptr)
        return nullptr;
    SetupNodeData& data = node->value;
    if (data.page == nullptr && data.factory)
        if (SetupPage* page = data.factory(this))
        {
            loadPageSettingsLater(page);
            // A new page starts hidden and outside the sizer until showNodePage puts it there.
            // m_pages records it for clearPageTree, which flushes and destroys the pages.
            page->Hide();
            m_pages.push_back(page);
            data.page = page;
        }
    return data.page;
}

// showNodePage detaches the old page before it adds the next, so the sizer's first item is the
// page in view and an empty sizer means there is none.
SetupPage* SetupEditor::visiblePage() const
{
    if (m_pageSizer->GetItemCount() == 0)
        return nullptr;
    return dynamic_cast<SetupPage*>(m_pageSizer->GetItem(std::size_t{0})->GetWindow());
}

SetupPage* SetupEditor::showNodePage(SetupTreeNode* node)
{
    SetupPage* page = pageForNode(node);
    SetupPage* old = visiblePage();
    // Choosing the page already in view leaves it in place, and updateFromSetup does not run
    // again. This also covers null for both.
    if (page == old)
        return page;
    // Decided once and kept, because each Freeze needs its Thaw even if the window's state changes
    // in between.
    const bool freeze = !IsBeingDeleted();
    if (freeze)
        m_pagePanelWindow->Freeze();
    if (old != nullptr)
        m_pageSizer->Detach(old);
    // A null page, from a null node or a factory without a result, leaves the panel empty.
    if (page != nullptr)
    {
        // The new page takes the old one's size and reads the setup before Show, so it does not
        // appear with a wrong size or outdated values.
        if (old != nullptr)
            page->SetSize(old->GetSize());
        m_pageSizer->Add(page, 1, wxEXPAND);
        page->updateFromSetup();
        page->Show();
    }
    m_pageSizer->Layout();
    if (old != nullptr)
        old->Hide();
    if (freeze)
        m_pagePanelWindow->Thaw();
    return page;
}

void SetupEditor::onSelectionChanged(const ulvo::ModelSelection& selection)
{
    showNodePage(m_treeModel->nodeOf(selection.first()));
}

void SetupEditor::onTreeContextMenu(const ulvo::ModelIndex& index)
{
    // The grid hands the index of the tree model itself.
    SetupTreeNode* node = m_treeModel->nodeOf(index);
    if (node == nullptr || node->value.page == nullptr)
        return;
    // The clicked node need not be the selected one, so its page is brought into view first and
    // the menu matches what is on screen.
    if (SetupPage* page = showNodePage(node))
        page->showTreeContextMenu();
}

SetupTreeNode* SetupEditor::addKindNode(SetupTreeNode* parent, const wchar_t* title, const wchar_t* icon,
                                        SetupPageKind kind, const SetupPageArgs& args)
{
    return addPageNode(parent, ulvo::translate(title), uw::ThemedPngIcon(icon), setupPageFactory(kind, args));
}

// Draws each node's icon in its cell and fixes the row height at the renderer's own plus 2 scaled
// units. The reserve is passed on to the renderer: 32 scaled units for a KPS tree, 0 for a KVT
// tree.
void SetupEditor::setupTreeRenderer(int reserve)
{
    auto* renderer = new uw::BitmapGridCellRenderer(
        [this](uw::GridCellRenderInfo& info, wxBitmap& picture)
        {
            // The cell's index is turned into one of the root model before the lookup, because
            // nodeOf works on m_treeModel's own indexes. A cell without a node gets an empty
            // bitmap.
            const SetupTreeNode* node = m_treeModel->nodeOf(m_treeGrid->indexToRoot(info.index()));
            picture = node != nullptr ? node->value.icon.getBitmap(&info.grid) : wxBitmap();
        },
        reserve);
    m_treeGrid->setCellRenderer(ulvo::RCPtr<uw::IGridCellRenderer>(renderer));
    m_treeGrid->setFixedAxisSize(
        static_cast<float>(renderer->rowHeight(*m_treeGrid) + static_cast<int>(uw::ScaleForDpi(this, 2))));
}

// Builds the flat tree of a KPS setup, with fixed nodes plus one for each source type the schema
// describes, and returns the index of the Logger node. The setup file is first tied to the
// editor's undo history and update listener.
ulvo::ModelIndex SetupEditor::addKpsPages(LoggerSetupKps& setup)
{
    kps::SetupFile* file = setup.setupFile();
    file->attachUndoHandler(*m_history);
    file->addUpdateListener(this);
    setupTreeRenderer(static_cast<int>(uw::ScaleForDpi(this, 32)));
    wxFont bold = GetFont();
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    m_treeGrid->SetFont(bold);
    m_treeGrid->Refresh();

    const kps::Item root(setup.loggerItem());
    SetupTreeNode* logger = addKindNode(nullptr, L"Logger", L"logger.png", Kind::KpsLogger);
    if (conditionsEnabled(root))
        addKindNode(nullptr, L"Conditions", L"record.png", Kind::KpsConditions);
    addKindNode(nullptr, L"Channels", L"channels.png", Kind::KpsChannels);
    const kps::Item sources = root.sourcesItem();
    // CAN has a page kind and a node of its own, which is why the loop over the source types below
    // passes over kTidCan.
    if (sources && sources.childCount(kTidCan) > 0)
        addKindNode(nullptr, L"CAN", L"can-bus.png", Kind::KpsCan);
    if (sources)
    {
        const kps::Class* sourcesClass = sources.schemaClass();
        for (const std::uint16_t type : sources.childTypes())
        {
            const kps::ClassCollection* collection =
                sourcesClass != nullptr ? sourcesClass->collectionForType(type) : nullptr;
            if (type == kTidCan || collection == nullptr)
                continue;
            // The collection's name comes first; if it is empty, the name of its item class stands
            // in, provided there is one.
            ulvo::String title = collection->displayName;
            if (title.empty() && collection->itemClass != nullptr)
                title = collection->itemClass->displayName;
            SetupPageArgs args;
            // One page kind serves all these source types, so the page learns from itemType which
            // of them it is for.
            args.itemType = type;
            addPageNode(nullptr, title, uw::ThemedPngIcon(sourceIcon(type)),
                        setupPageFactory(Kind::KpsSource, args));
        }
    }
    addKindNode(nullptr, L"Notes", L"notes.png", Kind::Notes);
    enableAction("testSetup", setupTestWindowFactory() != nullptr);
    enableAction("resetRK99Comcodes", false);
    enableAction("importA2L", false);
    return m_treeModel->indexOf(logger);
}

ulvo::ModelIndex SetupEditor::addKvtTree(LoggerSetupKvt& setup)
{
    setupTreeRenderer(0);
    m_treeGrid->SetFont(GetFont());
    m_treeGrid->Refresh();
    const std::uint16_t type = setup.loggerType();
    const bool px10 = setup.isPx10WithoutDisplay();
    const ulvo::ModelIndex selected = px10 ? addPx10Pages() : addKvtPages(setup);
    // Each action is set either way rather than only switched on, since a setup opened earlier may
    // have left it in the other state.
    enableAction("testSetup", !px10 && setupTestWindowFactory() != nullptr);
    enableAction("resetRK99Comcodes", typeIn(type, {3, 12, 15, 16, 22}));
    enableAction("importA2L", typeIn(type, {30, 31}));
    return selected;
}

// Builds the tree from the logger type, shows the Outputs page and returns its index. Beside the
// common nodes, an unrestricted type 28 gets Comms, Logging Conditions, Serial, CAN1, CAN2 and
// Internal, while type 12 gets RK99 Setup, Lights, CAN1 and Internal, but neither Serial nor CAN2.
ulvo::ModelIndex SetupEditor::addKvtPages(LoggerSetupKvt& setup)
{
    const std::uint16_t type = setup.loggerType();
    // Either flag takes away the Comms, RK99, serial, CAN input, analogue, speed and internal
    // nodes. The ECU Log Stream node depends on type 32 alone.
    const bool restricted = setup.isEcuLog() || setup.isImportedData();
    const bool rk3 = typeIn(type, {30, 31});
    const bool comms = !restricted && typeIn(type, {25, 28, 30, 31});
    const bool rk99 = !restricted && typeIn(type, {3, 12});
    // Ports count from 0, so port(0) belongs to CAN1 and port(1) to CAN2. xcpType stays 0 for
    // pages that are not split by protocol.
    const auto port = [](int number, int xcpType = 0)
    {
        SetupPageArgs args;
        args.port = number;
        args.xcpType = xcpType;
        return args;
    };
    if (comms)
        addKindNode(nullptr, L"Comms", L"comms-monitor.png", Kind::LoggerComms);
    if (rk99)
        addKindNode(nullptr, L"RK99 Setup", L"checklist.png", Kind::LoggerRK99);
    if (comms)
        addKindNode(nullptr, L"Logging Conditions", L"toggle-on.png", Kind::LogConditions);
    if (rk99)
        addKindNode(nullptr, L"Lights", L"lightbulb.png", Kind::Lights);
    if (rk3)
    {
        addKindNode(nullptr, L"RK3 Options", L"checklist.png", Kind::OptionsRK3);
        addKindNode(nullptr, L"CAN1 TX", L"can-signal-play.png", Kind::CanTxRK3, port(0));
        addKindNode(nullptr, L"CAN2 TX", L"can-signal-play.png", Kind::CanTxRK3, port(1));
    }
    SetupTreeNode* inputs = addKindNode(nullptr, L"Inputs", L"inputs.png", Kind::Inputs);
    SetupTreeNode* channels = addKindNode(nullptr, L"Channels", L"channels.png", Kind::Channels);
    SetupTreeNode* outputs = addKindNode(channels, L"Outputs", L"log-channel.png", Kind::Outputs);
    addKindNode(channels, L"Maths", L"formula.png", Kind::Maths);
    if (type == 32)
        addKindNode(inputs, L"ECU Log Stream", L"ecu.png", Kind::EcuLogInputs);
    if (!restricted && !typeIn(type, {12, 29}))
        addKindNode(inputs, L"Serial", L"serial.png", Kind::SerialInputs);
    const bool can1 = !restricted && type != 29;
    // Adds the nodes of one CAN port under Inputs. Types 30 and 31 get three more: CCP and XCP
    // share Kind::XcpGroups and differ only in xcpType, 1 for CCP and 2 for XCP, and the bridge
    // follows. Capturing by reference holds because the lambda is called only within this
    // function.
    const auto addCanPort =
        [&](int number, const wchar_t* name, const wchar_t* ccp, const wchar_t* xcp, const wchar_t* bridge)
    {
        addKindNode(inputs, name, L"can-message.png", Kind::CanInputs, port(number));
        if (!rk3)
            return;
        addKindNode(inputs, ccp, L"can-node.png", Kind::XcpGroups, port(number, 1));
        addKindNode(inputs, xcp, L"can-node.png", Kind::XcpGroups, port(number, 2));
        addKindNode(inputs, bridge, L"convert.png", Kind::CanBridge, port(number));
    };
    if (can1)
        addCanPort(0, L"CAN1", L"CAN1 CCP", L"CAN1 XCP", L"CAN1 XCP/CCP Bridge");
    if (can1 && typeIn(type, {28, 30, 31}))
        addCanPort(1, L"CAN2", L"CAN2 CCP", L"CAN2 XCP", L"CAN2 XCP/CCP Bridge");
    if (!restricted && typeIn(type, {2, 3}))
    {
        addKindNode(inputs, L"Analogue", L"analogue.png", Kind::AnalogueInputs);
        addKindNode(inputs, L"Speed", L"serial.png", Kind::SpeedInputs);
    }
    if (!restricted && typeIn(type, {2, 3, 12, 28, 29}))
        addKindNode(inputs, L"Internal", L"thermometer.png", Kind::InternalInputs);
    if (!restricted && rk3)
        addKindNode(inputs, L"Internal/Analogue", L"thermometer.png", Kind::InternalInputsRK3);
    SetupTreeNode* sensors = addKindNode(nullptr, L"Scaling (Sensors)", L"ruler.png", Kind::Sensors);
    addKindNode(sensors, L"Linear Scalars", L"scalar.png", Kind::Scalars);
    addKindNode(sensors, L"Bitmasks", L"bitmask.png", Kind::Bitmasks);
    addKindNode(sensors, L"Function Tables", L"table-graph.png", Kind::FunctionTables);
    addKindNode(sensors, L"Function Text", L"bitstrings.png", Kind::FunctionStrings);
    addKindNode(sensors, L"Bit Strings", L"bitstrings.png", Kind::BitStrings);
    addKindNode(sensors, L"Maths Sensors", L"formula.png", Kind::MathSensors);
    addKindNode(nullptr, L"Notes", L"notes.png", Kind::Notes);
    showNodePage(outputs);
    return m_treeModel->indexOf(outputs);
}

ulvo::ModelIndex SetupEditor::addPx10Pages()
{
    SetupTreeNode* comms = addKindNode(nullptr, L"PX10/Comms", L"connect.png", Kind::PX10Comms);
    addKindNode(nullptr, L"Screens", L"display.png", Kind::PX10Screens);
    addKindNode(nullptr, L"Logging Conditions", L"play.png", Kind::PX10Conditions);
    addKindNode(nullptr, L"Alarms", L"warning.png", Kind::PX10Alarms);
    addKindNode(nullptr, L"Limits", L"gauge-needle.png", Kind::PX10Limits);
    addKindNode(nullptr, L"Sensor Calibration", L"scalar.png", Kind::PX10Sensors);
    addKindNode(nullptr, L"Gear Position", L"gear.png", Kind::PX10GearPos);
    addKindNode(nullptr, L"Logged Channels", L"channels.png", Kind::PX10Channels);
    addKindNode(nullptr, L"Gauge Channels", L"gauge-needle.png", Kind::PX10GaugeChannels);
    addKindNode(nullptr, L"Notes", L"notes.png", Kind::Notes);
    showNodePage(comms);
    return m_treeModel->indexOf(comms);
}

void SetupEditor::clearPageTree()
{
    // Edits a page holds back (the notes' pause) reach the setup while the pages still have it.
    for (SetupPage* page : m_pages)
        page->TransferDataFromWindow();
    m_headerLabel->SetLabel(ulvo::translate("No Logger"));
    // The grid gives up its selection and its model before the nodes are cleared, so it keeps no
    // index to a node that is gone.
    m_treeGrid->setSelectionFromModel(m_treeModel.get(), ulvo::ModelSelection());
    m_treeGrid->setModel(nullptr);
    m_treeModel->clear();
    for (SetupPage* page : m_pages)
    {
        // Detach does nothing for a page outside the sizer, so the same steps serve the visible
        // page and the hidden ones.
        m_pageSizer->Detach(page);
        page->Hide();
        page->Destroy();
    }
    // The pointers are no longer valid after Destroy, so none may stay for a later flush.
    m_pages.clear();
}

} // namespace ryn

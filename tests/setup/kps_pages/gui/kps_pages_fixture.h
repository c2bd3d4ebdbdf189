/*
 * Supplies the page tests with a small setup document and the helpers to look into it.
 * fixtureSetup() writes the schema and then one logger tree into a temporary session and hands out
 * a clone, which KpsPageTest shows in an editor. From there on the tests work on the editor's
 * copy: they find an item by its name, wrap an edit in change() so that it becomes one named undo
 * step, and read the step's name back from the command history. Schema and items are tied together
 * by class name and type id, so an item of a new kind needs a class to match.
 */
#pragma once
// A schema-based setup built value by value for the page tests: a logger with channels and
// conditions, a CAN bus with protocols, messages, multiplexors and signals, and a serial port
// that drives a dash display; the help ids the pages assign; a setup editor that shows it.
#include "setup_editor_fixture.h"

#include "kps_test_tree.h"

#include "setup_item.h"
#include "setup_setupfile.h"
#include "setup_undoscope.h"

#include "ulvo_commandhistory.h"
#include "ulvo_gui_helpids.h"

#include <string>

namespace ryn::testing
{

// Each of these ids is used on both sides: a schema class declares it, and the items that name
// this class are stored under it. The two must stay equal.
inline constexpr std::uint16_t kTidCanBus = 224;
inline constexpr std::uint16_t kTidProtocol = 265;
inline constexpr std::uint16_t kTidMessage = 245;
inline constexpr std::uint16_t kTidMultiplexor = 233;
inline constexpr std::uint16_t kTidMuxGroup = 278;
inline constexpr std::uint16_t kTidSignal = 246;
inline constexpr std::uint16_t kTidSerialPort = 222;
inline constexpr std::uint16_t kTidAnalogue = 161;

// The result of the lookup is dropped, so it is made for its effect alone; SetUp() runs it before
// a test can create a page.
inline void installKpsPageHelpIds()
{
    for (const char* id : {"SetupPageKpsConditions/info",
                           "SetupPageKpsConditions/addButton",
                           "SetupPageKpsConditions/removeButton",
                           "SetupPageKpsConditions/grid",
                           "SetupPageKpsChannels/showDiv",
                           "SetupPageKpsChannels/showOutputs",
                           "SetupPageKpsChannels/showSources",
                           "SetupPageKpsChannels/showPredefined",
                           "SetupPageKpsChannels/channelsDiv",
                           "SetupPageKpsChannels/addButton",
                           "SetupPageKpsChannels/removeButton",
                           "SetupPageKpsChannels/grid",
                           "SetupPageKpsSource/addButton",
                           "SetupPageKpsSource/removeButton",
                           "SetupPageKpsSource/editButton",
                           "SetupPageKpsSource/tree",
                           "SetupPageKpsCan/importButton",
                           "SetupPageKpsCan/editButton",
                           "SetupPageKpsCan/addButton",
                           "SetupPageKpsCan/removeButton",
                           "SetupPageKpsCan/tree",
                           "SetupPageKpsCanMessage/properties",
                           "SetupPageKpsCanMessage/addButton",
                           "SetupPageKpsCanMessage/removeButton",
                           "SetupPageKpsCanMessage/messageView",
                           "SetupPageKpsCanMessage/multiplexorLabel",
                           "SetupPageKpsCanMessage/multiplexorSelector",
                           "SetupPageKpsCanMessage/signals",
                           "KPS/ImportDbcDialog/tree",
                           "KPS/ImportDbcDialog/ok",
                           "KPS/ImportDbcDialog/cancel"})
        ulvo::helpIdData(id);
}

// The schema: every class user-editable unless said otherwise, named as the pages show them.
inline void addTestSchema(const Node& root, bool conditionsEditable = true)
{
    // addDashSchema() later extends the first schema item under the root, so a document should get
    // this one once and before that call.
    const Node schema = root.add(kps::TID_SCHEMA);
    // Returns the class node itself, so properties and collections can be chained onto it.
    const auto klass = [&](const char* name, std::uint16_t type, const char* shown)
    { return schema.addClass(name, type).text(kps::VID_DISPLAY_NAME, shown).u8(kps::VID_ENABLED, 1); };
    const Node logger = klass("kps.logger", kps::TID_LOGGER, "Logger");
    logger.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, 2020).text(kps::VID_NAME, "Vendor");
    logger.addCollection("kps.channel");
    // The flag goes on the logger's collection entry, not on the class: with false, kps.condition
    // itself stays enabled and only its place under the logger is switched off.
    logger.addCollection("kps.condition").u8(kps::VID_ENABLED, conditionsEditable ? 1 : 0);
    logger.addCollection("kps.sources");
    const Node channel = klass("kps.channel", kps::TID_CHANNEL, "Channel");
    channel.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, 1002).text(kps::VID_NAME, "Name");
    channel.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, 1004).text(kps::VID_NAME, "Units");
    klass("kps.condition", kps::TID_CONDITION, "Condition");
    const Node sources = klass("kps.sources", kps::TID_SOURCE, "Sources");
    sources.addCollection("kps.bus");
    sources.addCollection("kps.serial");
    sources.addCollection("kps.analogue");
    klass("kps.analogue", kTidAnalogue, "Analogue Input");
    const Node serial = klass("kps.serial", kTidSerialPort, "Serial Port");
    serial.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, 1002).text(kps::VID_NAME, "Name");
    // An analogue input may sit under a serial port as well as directly under the sources; the
    // fixture has one of each.
    serial.addCollection("kps.analogue");
    klass("kps.bus", kTidCanBus, "CAN Bus").addCollection("kps.protocol");
    klass("kps.protocol", kTidProtocol, "Protocol").addCollection("kps.message");
    const Node message = klass("kps.message", kTidMessage, "CAN Message");
    message.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, 1002).text(kps::VID_NAME, "Name");
    // Signals are allowed in two places, directly in the message and inside a multiplex group. A
    // multiplexor holds groups only, so its signals are always one level further down.
    message.addCollection("kps.signal");
    message.addCollection("kps.mux");
    klass("kps.mux", kTidMultiplexor, "Multiplexor").addCollection("kps.group");
    klass("kps.group", kTidMuxGroup, "Multiplex Group").addCollection("kps.signal");
    const Node signal = klass("kps.signal", kTidSignal, "Signal");
    signal.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, 1002).text(kps::VID_NAME, "Name");
}

// Handles of the fixture's items in the editor's copy of the setup, found by name.
inline BL5_Item findByName(BL5_Item item, const std::string& name)
{
    // The search tests the start item first and then goes depth first, and the first match ends
    // it. With two items of one name the order of childTypes() decides, so a test that needs a
    // certain one starts the search at a nearer parent.
    if (kps::Item(item).name() == name)
        return item;
    for (const std::uint16_t type : kps::Item(item).childTypes())
        for (int i = 0; i < BL5_getItemCount(item, type); ++i)
            if (BL5_Item found = findByName(BL5_getItem(item, type, i), name))
                return found;
    // Null means that neither this item nor anything below it has the name; tests use that to
    // check that an item is gone.
    return nullptr;
}

// The session is local and ends with this function, so the caller gets a clone, made while the
// document is still open. Node handles used here must not be kept for the tests.
inline std::unique_ptr<LoggerSetup> fixtureSetup(bool conditionsEditable = true)
{
    Brindle5::Session document;
    const Node root = rootOf(document.handle());
    addTestSchema(root, conditionsEditable);
    const Node logger = root.add(kps::TID_LOGGER, "Test Logger").text(kps::VID_CLASS_NAME, "kps.logger");
    logger.add(kps::TID_CHANNEL, "Speed").text(kps::VID_CLASS_NAME, "kps.channel");
    logger.add(kps::TID_CHANNEL, "Revs").text(kps::VID_CLASS_NAME, "kps.channel").u8(6120, 1);
    logger.add(kps::TID_CONDITION, "Start")
        .text(kps::VID_CLASS_NAME, "kps.condition")
        .u8(1097, 1)
        .u16(8043, 0);
    logger.add(kps::TID_CONDITION, "Stop")
        .text(kps::VID_CLASS_NAME, "kps.condition")
        .u8(1097, 0)
        .u16(8043, 1);
    const Node sources = logger.add(kps::TID_SOURCE, "Sources").text(kps::VID_CLASS_NAME, "kps.sources");
    const Node bus = sources.add(kTidCanBus, "CAN 1").text(kps::VID_CLASS_NAME, "kps.bus");
    // The two protocols differ in value 8052: Raw has 1 and OBD has 2. The CAN page offers its
    // import for Raw and not for OBD, which the page tests rely on.
    const Node dbc = bus.add(kTidProtocol, "Raw").text(kps::VID_CLASS_NAME, "kps.protocol").u16(8052, 1);
    bus.add(kTidProtocol, "OBD").text(kps::VID_CLASS_NAME, "kps.protocol").u16(8052, 2);
    const Node message = dbc.add(kTidMessage, "Engine")
                             .text(kps::VID_CLASS_NAME, "kps.message")
                             .u32(10063, 0x123)
                             .u16(1044, 8);
    // Value 8054 is the start bit and 6074 the length in bits, so Throttle fills bits 0 to 7 and
    // the multiplexor after it bits 8 to 11.
    message.add(kTidSignal, "Throttle")
        .text(kps::VID_CLASS_NAME, "kps.signal")
        .u16(8054, 0)
        .u8(6074, 8)
        .u8(6055, 1);
    const Node mux = message.add(kTidMultiplexor, "Mux")
                         .text(kps::VID_CLASS_NAME, "kps.mux")
                         .u16(8054, 8)
                         .u8(6074, 4)
                         .u8(6055, 1);
    // Value 10034 is the multiplexor value that selects the group; the message editor lists the
    // two groups as m=0 and m=5.
    const Node group0 = mux.add(kTidMuxGroup, "Page 0").text(kps::VID_CLASS_NAME, "kps.group").u32(10034, 0);
    group0.add(kTidSignal, "Oil")
        .text(kps::VID_CLASS_NAME, "kps.signal")
        .u16(8054, 16)
        .u8(6074, 16)
        .u8(6055, 1);
    // Water covers the same two bytes as Oil, bits 16 to 31. They don't collide because they
    // belong to different groups, and a layout is loaded for one multiplexor value at a time.
    const Node group5 = mux.add(kTidMuxGroup, "Page 5").text(kps::VID_CLASS_NAME, "kps.group").u32(10034, 5);
    group5.add(kTidSignal, "Water")
        .text(kps::VID_CLASS_NAME, "kps.signal")
        .u16(8054, 24)
        .u8(6074, 16)
        .u8(6055, 0);
    // Bit 31 is set on top of the identifier 0x456, the way a DBC file marks an extended frame.
    // The message has no signals, so tests can add the first one.
    dbc.add(kTidMessage, "Plain").text(kps::VID_CLASS_NAME, "kps.message").u32(10063, 0x80000456u);
    const Node serial =
        sources.add(kTidSerialPort, "Dash Port").text(kps::VID_CLASS_NAME, "kps.serial").u16(8052, 19);
    serial.add(kTidAnalogue, "Dash Input").text(kps::VID_CLASS_NAME, "kps.analogue");
    sources.add(kTidSerialPort, "GPS Port").text(kps::VID_CLASS_NAME, "kps.serial").u16(8052, 3);
    sources.add(kTidAnalogue, "Analogue 1").text(kps::VID_CLASS_NAME, "kps.analogue");
    return LoggerSetupKps::fromItem(logger)->clone();
}

class KpsPageTest : public SetupEditorTest
{
protected:
    void SetUp() override
    {
        // The base prepares the editor's surroundings first; a derived fixture that overrides
        // SetUp() has to call this one in the same way.
        SetupEditorTest::SetUp();
        installKpsPageHelpIds();
    }
    // Every call builds a new setup, so a test that loops over cases starts each from the same
    // state.
    SetupEditor& fixtureEditor(bool conditionsEditable = true)
    {
        return shown(fixtureSetup(conditionsEditable));
    }
    static BL5_Item item(SetupEditor& editor, const std::string& name)
    {
        // The search starts at the logger, which is a sibling of the schema, so a schema class
        // can't be found by mistake. Handles belong to the editor's copy.
        return findByName(editor.kpsSetup()->loggerItem(), name);
    }
    static kps::SetupFile* file(SetupEditor& editor) { return editor.kpsSetup()->setupFile(); }
    static std::string step(SetupEditor& editor, int row)
    {
        ulvo::CommandHistory& history = editor.commandHistory();
        return history.text(history.index(row, 0), ulvo::RoleText).utf8_string();
    }
    // Rows run one past the usual range: after n steps the newest stands in row n, so row 0 is not
    // a step.
    static std::string lastStep(SetupEditor& editor) { return step(editor, editor.commandHistory().count()); }
    // One user step on the editor's setup.
    template<class Change>
    static void change(SetupEditor& editor, const char* name, Change&& make)
    {
        // The scope has to be open before make() runs and closes after it, so all edits made
        // inside count as one step under this name.
        kps::SetupUndoScope scope(file(editor), name);
        make();
    }
};

} // namespace ryn::testing

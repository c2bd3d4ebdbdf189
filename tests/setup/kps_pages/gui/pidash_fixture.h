/*
 * Extends the page fixture by what a dash display needs. dashSetup() builds a fresh document from
 * the base schema, the dash schema and its own logger tree, then returns a clone of it; PiDashTest
 * shows that in an editor and opens the dash frame on the serial port named "Dash Port". The
 * values are picked so that look-alikes differ: a page's number is not its storage index, and two
 * kinds of holder share one type id.
 */
#pragma once
// A schema-based setup whose serial port drives a dash display: a display type with two
// choices, pages numbered 0, 5 and 1 in that storage order, gauges placed and unplaced, a gauge
// of annunciator bits and a four-bit field, shift lights and alarms under their holders.
#include "kps_pages_fixture.h"

#include "kpspages_pidashframe.h"
#include "kpspages_pidashpage.h"

#include "modal_answer_hook.h"

namespace ryn::testing
{

inline constexpr std::uint16_t kTidDashDisplay = 266;
inline constexpr std::uint16_t kTidDash = 238;
inline constexpr std::uint16_t kTidDashPage = 105;
inline constexpr std::uint16_t kTidGauge = 109;
inline constexpr std::uint16_t kTidGaugeBit = 136;
// Shift lights and alarms both hang under an item of this type. Only the class name,
// kps.shiftholder or kps.alarmholder, and the order in which they are stored tell the two apart.
inline constexpr std::uint16_t kTidHolder = 187;
inline constexpr std::uint16_t kTidShiftLight = 142;
inline constexpr std::uint16_t kTidAlarm = 131;

inline void installDashHelpIds()
{
    for (const char* id : {"SetupPageKpsPiDash/displayType",
                           "SetupPageKpsPiDash/displayTypeLabel",
                           "SetupPageKpsPiDash/pageSelectChannel",
                           "SetupPageKpsPiDash/pageSelectChannelLabel",
                           "SetupPageKpsPiDash/defaultPage",
                           "SetupPageKpsPiDash/defaultPageLabel",
                           "SetupPageKpsPiDash/page",
                           "SetupPageKpsPiDash/pageLabel",
                           "SetupPageKpsPiDash/addPage",
                           "SetupPageKpsPiDash/removePage",
                           "SetupPageKpsPiDash/alarmsButton",
                           "SetupPageKpsPiDash/shiftLightsButton",
                           "SetupPageKpsPiDash/displayPanel",
                           "SetupPageKpsPiDash/propertyForm",
                           "KpsPiDashItemEditorDialog/labelRadio",
                           "KpsPiDashItemEditorDialog/labelEdit",
                           "KpsPiDashItemEditorDialog/valueRadio",
                           "KpsPiDashItemEditorDialog/valueBit",
                           "KpsPiDashItemEditorDialog/valueUint",
                           "KpsPiDashItemEditorDialog/valueDouble",
                           "KpsPiDashItemEditorDialog/inputRadio",
                           "KpsPiDashItemEditorDialog/inputSelector",
                           "KpsPiDashItemEditorDialog/formatInfoButton",
                           "KpsPiDashItemEditorDialog/formatLabel",
                           "KpsPiDashItemEditorDialog/formatEdit",
                           "KpsPiDashItemEditorDialog/decimalsLabel",
                           "KpsPiDashItemEditorDialog/decimalsEdit"})
        ulvo::helpIdData(id);
    // Both dialogs use the same control names, so the ids are composed from prefix and name: 2
    // prefixes times 14 names give 28 ids.
    for (const char* dialog : {"KpsPiDashShiftLightsDialog/", "KpsPiDashAlarmsDialog/"})
        for (const char* id :
             {"alarmsGrid", "rpmChannelLabel", "rpmChannel", "gearChannelLabel", "gearChannel",
              "rpmThresholdLabel", "rpmThreshold", "alarmAcknowledgeChannelLabel", "acknowledgeTimeoutLabel",
              "acknowledgeTimeout", "acknowledgeUnitsLabel", "textGaugeNumberLabel", "textGaugeNumber",
              "propertyForm"})
            ulvo::helpIdData(std::string(dialog) + id);
}

inline void addDashSchema(const Node& root)
{
    // addTestSchema() must have run on the same root: this takes its schema item and adds to it
    // instead of making a second one.
    const Node schema(BL5_getItem(root, kps::TID_SCHEMA, 0));
    const auto klass = [&](const char* name, std::uint16_t type, const char* shown)
    {
        const Node made =
            schema.addClass(name, type).text(kps::VID_DISPLAY_NAME, shown).u8(kps::VID_ENABLED, 1);
        // Unlike the helper in addTestSchema(), this one gives each class a Name property. The
        // property is a child, and the class node is what gets returned, so collections chained by
        // the caller land on the class.
        made.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, 1002).text(kps::VID_NAME, "Name");
        return made;
    };
    const Node serial(findByName(schema, "kps.serial"));
    // A collection refers to its class by name, so the four may be listed here although their
    // classes are added only below.
    for (const char* child : {"kps.display", "kps.dash", "kps.shiftholder", "kps.alarmholder"})
        serial.addCollection(child);
    const Node display = klass("kps.display", kTidDashDisplay, "Display");
    const Node type =
        display.add(kps::TID_PROPERTY).u16(kps::VID_VALUE_ID, 8017).text(kps::VID_NAME, "Display Type");
    // An option stores its choice under the same value id that the property names, 8017. The
    // display item made in dashSetup() has 8017 = 0 and so stands on "Small".
    type.add(kps::TID_OPTION).u16(8017, 0).wide(kps::VID_NAME, u"Small");
    type.add(kps::TID_OPTION).u16(8017, 1).wide(kps::VID_NAME, u"Large");
    klass("kps.dash", kTidDash, "Dash").addCollection("kps.dashpage");
    klass("kps.dashpage", kTidDashPage, "Dash Page").addCollection("kps.gauge");
    const Node gauge = klass("kps.gauge", kTidGauge, "Gauge");
    gauge.addCollection("kps.gaugebit");
    // The description contains a percent sign, a line break and something that looks like a tag,
    // so a view that took it for a format string or markup would show it differently.
    gauge.add(kps::TID_PROPERTY)
        .u16(kps::VID_VALUE_ID, 1016)
        .text(kps::VID_NAME, "Format")
        .text(kps::VID_DESCRIPTION, "%d shows the value\n<b> is not markup");
    klass("kps.gaugebit", kTidGaugeBit, "Gauge Bit");
    klass("kps.shiftholder", kTidHolder, "Shift Lights").addCollection("kps.shiftlight");
    klass("kps.shiftlight", kTidShiftLight, "Shift Light");
    klass("kps.alarmholder", kTidHolder, "Alarms").addCollection("kps.alarm");
    klass("kps.alarm", kTidAlarm, "Alarm");
}

// A negative column leaves both position values unset, which is how an unplaced gauge is stored;
// the row is then ignored. Column 0 and row 0 are a real position.
inline Node addGauge(const Node& page, const char* name, int column, int row, std::uint16_t kind = 1)
{
    const Node gauge = page.add(kTidGauge, name).text(kps::VID_CLASS_NAME, "kps.gauge").u16(1019, kind);
    if (column >= 0)
        gauge.i16(1022, static_cast<std::int16_t>(column)).i16(1023, static_cast<std::int16_t>(row));
    return gauge;
}

// The state has to fit into the length: a 4-bit field takes 0 to 15, a single bit 0 or 1.
inline Node addBit(const Node& gauge, const char* name, std::uint8_t length, std::uint64_t state = 0)
{
    return gauge.add(kTidGaugeBit, name)
        .text(kps::VID_CLASS_NAME, "kps.gaugebit")
        .u8(6074, length)
        .u64(13502, state);
}

// As in fixtureSetup(), the session ends with this function, so what leaves it is a clone.
inline std::unique_ptr<LoggerSetup> dashSetup()
{
    Brindle5::Session document;
    const Node root = rootOf(document.handle());
    addTestSchema(root);
    addDashSchema(root);
    const Node logger = root.add(kps::TID_LOGGER, "Test Logger").text(kps::VID_CLASS_NAME, "kps.logger");
    logger.add(kps::TID_CHANNEL, "Speed").text(kps::VID_CLASS_NAME, "kps.channel");
    const Node revs = logger.add(kps::TID_CHANNEL, "Revs").text(kps::VID_CLASS_NAME, "kps.channel");
    const Node sources = logger.add(kps::TID_SOURCE, "Sources").text(kps::VID_CLASS_NAME, "kps.sources");
    const Node port =
        sources.add(kTidSerialPort, "Dash Port").text(kps::VID_CLASS_NAME, "kps.serial").u16(8052, 19);
    sources.add(kTidSerialPort, "GPS Port").text(kps::VID_CLASS_NAME, "kps.serial").u16(8052, 3);
    port.add(kTidDashDisplay, "Display").text(kps::VID_CLASS_NAME, "kps.display").u16(8017, 0);
    // Value 1029 holds a page number here as it does on the pages. The 5 matches "Pit", which is
    // stored at index 1; read as an index it would point past the three pages.
    const Node dash = port.add(kTidDash, "Dash").text(kps::VID_CLASS_NAME, "kps.dash").u16(1029, 5);
    const auto page = [&](const char* name, std::uint16_t number)
    { return dash.add(kTidDashPage, name).text(kps::VID_CLASS_NAME, "kps.dashpage").u16(1029, number); };
    // Main is kept because it gets most of the gauges further down. Pit stays empty, and Laps has
    // number 1 at index 2.
    const Node main = page("Main", 0);
    page("Pit", 5);
    addGauge(page("Laps", 1), "Lap Time", 0, 0);
    const Node rpm = addGauge(main, "RPM", 0, 0, 0);
    // Ties the gauge to the Revs channel of this same document, which is why that node was kept.
    // The other gauges have no such reference.
    kps::Item(rpm).setReference(1, kps::Item(revs));
    addGauge(main, "Fixed", 1, 0).real(1056, 12.5).u8(6100, 1);
    // In printf notation the doubled percent sign stands for a single one, so the text reads "Lap
    // %" when it is formatted and "Lap %%" when it is shown raw.
    addGauge(main, "Text", 2, 0, 2).wide(1016, u"Lap %%");
    const Node lights = addGauge(main, "Lights", 0, 1);
    addBit(lights, "Oil", 1, 1);
    addBit(lights, "Fuel", 1);
    addBit(lights, "Water", 1);
    // With three single bits before it, this field brings the gauge to 7 bits. Its state 9 is
    // binary 1001, so the outer two of its four bits are set.
    addBit(lights, "Mode", 4, 9);
    addGauge(main, "Spare", -1, -1);
    port.add(kTidHolder, "Shift").text(kps::VID_CLASS_NAME, "kps.shiftholder");
    port.add(kTidHolder, "Alarm Setup")
        .text(kps::VID_CLASS_NAME, "kps.alarmholder")
        .real(1045, 6000.0)
        .u16(1067, 500)
        .u16(1029, 2);
    // Index 1 is the alarm holder only because the shift holder was added first; swapping the two
    // would put the alarms under the shift lights.
    const Node alarms(BL5_getItem(port, kTidHolder, 1));
    alarms.add(kTidAlarm, "Alarm 1").text(kps::VID_CLASS_NAME, "kps.alarm");
    alarms.add(kTidAlarm, "Alarm 2").text(kps::VID_CLASS_NAME, "kps.alarm");
    return LoggerSetupKps::fromItem(logger)->clone();
}

class PiDashTest : public KpsPageTest
{
protected:
    void SetUp() override
    {
        KpsPageTest::SetUp();
        installDashHelpIds();
    }
    SetupEditor& dashEditor() { return shown(dashSetup()); }
    KpsPiDashDialog& frame(SetupEditor& editor)
    {
        // The frame is created with the editor and returned by reference, so the caller doesn't
        // own it. It is shown and settled first, so that a test sees it laid out.
        auto* made = new KpsPiDashDialog(&editor, kps::SerialPort{item(editor, "Dash Port")});
        made->Show();
        settle();
        return *made;
    }
    static int steps(SetupEditor& editor) { return editor.commandHistory().count(); }
};

} // namespace ryn::testing

/*
 * Builds the sandboxed fragment library, opens a page over it and gives the tests small helpers.
 * SetUp writes the fragment files and keeps the path of each comms file, and page() then makes an
 * editor and shows one page on it. A test acts through the page's controls and reads the result
 * from the same setup with legacyOf(). Fragments a test needs beyond these are written through
 * px10 while the sandbox exists.
 */
#pragma once
// The display-logger pages on a shown setup editor over a new display-logger setup whose fragment
// library lies in a sandbox: a base setup with screens, alarms and the logger's own channels, a
// serial source, a main CAN source and two auxiliary CAN sources.
#include "setup_editor_fixture.h"

#include "px10_fixture.h"
#include "px10pages_choicebox.h"
#include "px10pages_registration.h"

#include "ulvo_gui_wx_checkbox.h"

#include "px10_legacysetup.h"

#include <functional>

namespace ryn::testing
{

class Px10PageTest : public SetupEditorTest
{
protected:
    void SetUp() override
    {
        SetupEditorTest::SetUp();
        px10.emplace();
        px10test::Fragment main;
        // The numbers are what a setup stores for a chosen screen: picking "practice" stores 129.
        main.screens = {{"Race", 128, {}}, {"practice", 129, {}}, {"Pit", 130, {}}, {"system", 0, {}}};
        main.inputs = {{"batt in", 1}, {"rpm in", 2}, {"gear in", 3}};
        // "Oil" is there twice on purpose: thresholds are kept by name, so both rows show 120, the
        // first one, and not 130.
        main.alarms = {{"Oil", 120, 2}, {"Water", 95, 0}, {"Oil", 130, 6}, {"Fuel", 5, 7}};
        main.channels = {{"Battery (PX10)", {"batt in"}},
                         {"RPM (PX10)", {"rpm in"}},
                         {"min RPM (PX10)", {"rpm in"}},
                         {"Gear Pos Raw (PX10)", {"gear in"}},
                         {"gear pos raw", {"gear in"}},
                         {"Gear Pos Raw Filtered (PX10)", {"gear in"}},
                         {"no source", {}}};
        px10->write("px10", "Standard.px10df", main);
        px10test::Fragment serial = px10test::commsFragment("GPS");
        serial.channels = {{"Speed (GPS)", {}}};
        serialPath = path(px10->write("comms/serial", "GPS.px10cf", serial));
        px10test::Fragment can = px10test::commsFragment("ECU");
        can.inputs = {{"rpm msg", -1, 0x7E8, 0x3}, {"oil msg", -1, 0x7E8, 0x4}};
        can.channels = {{"RPM (ECU)", {"rpm msg"}}, {"Oil (ECU)", {"oil msg"}}};
        canPath = path(px10->write("comms/can", "ECU.px10cf", can));
        px10test::Fragment auxA = px10test::commsFragment("Aux A");
        auxA.channels = {{"Oil (AUX)", {}}};
        auxAPath = path(px10->write("comms/can_aux", "Aux A.px10cf", auxA));
        px10test::Fragment auxB = px10test::commsFragment("Aux B");
        auxB.channels = {{"Brake (AUXB)", {}}};
        auxBPath = path(px10->write("comms/can_aux", "Aux B.px10cf", auxB));
        registerPx10SetupPages();
    }
    void TearDown() override
    {
        // The sandbox goes last, so the fragment files still exist while the base class tears
        // down.
        SetupEditorTest::TearDown();
        px10.reset();
    }

    static std::vector<std::string> choices(const Px10ChoiceBox& combo)
    {
        std::vector<std::string> texts;
        for (int row = 0; row < combo.choiceCount(); ++row)
            texts.push_back(combo.choiceText(row).utf8_string());
        return texts;
    }
    // As the user's click does it.
    static void click(ulvo::gui::wx::CheckBox& box, bool on)
    {
        // SetValue sends no event in wx, so the handler is run by hand, after the box has its new
        // state.
        box.SetValue(on);
        box.clicked(on);
    }

    static ulvo::String path(const std::string& utf8) { return ulvo::fromUtf8(utf8.c_str()); }

    // The page on a shown editor of a new display-logger setup; `prepare` changes the setup first.
    template<class Page>
    Page& page(const std::function<void(LegacySetup&)>& prepare = {})
    {
        SetupEditor& editor = shown(kvtSetup(23));
        LegacySetup& setup = *editor.kvtSetup()->legacySetup();
        // The setup is changed before the page is built, so the page's constructor and first load
        // already see it.
        if (prepare)
            prepare(setup);
        auto* made = new Page(&editor);
        made->SetSize(wxSize(900, 600));
        made->Show();
        made->updateFromSetup();
        made->Layout();
        settle();
        // Cleared last, so modified() reports what the test does and not what the preparation or
        // first load did.
        editor.setModified(false);
        return *made;
    }
    static LegacySetup& legacyOf(SetupPage& page) { return *page.editor()->kvtSetup()->legacySetup(); }
    static bool modified(SetupPage& page) { return page.editor()->isModified(); }

    // All four comms sources chosen.
    void chooseAllSources(LegacySetup& setup) const
    {
        setup.selectSerialFragment({L"GPS", serialPath});
        setup.selectCanFragment({L"ECU", canPath});
        setup.selectAuxFragment(0, {L"Aux A", auxAPath});
        setup.selectAuxFragment(1, {L"Aux B", auxBPath});
        // Rebuilt once, after the four slots are set; a prepare function that looks up a comms
        // channel such as "RPM (ECU)" calls chooseAllSources first.
        setup.rebuildChannels();
    }

    std::optional<px10test::Sandbox> px10;
    ulvo::String serialPath;
    ulvo::String canPath;
    ulvo::String auxAPath;
    ulvo::String auxBPath;
};

} // namespace ryn::testing

#pragma once
// A shown frame with the program's application object and a small maths context: channels with
// their quantities, the built-in functions and constants and the predefined units, handed out by
// a provider whose information a test can replace or take away.
#include "maths_builtinfunctions.h"
#include "maths_mathinfo.h"
#include "maths_mathlexer.h"

#include "log_channelinfo.h"
#include "log_datasourcehost.h"

#include "ulvo_gui_wx_programresources.h"

#include "gui_pump.h"
#include "scoped_settings_app.h"
#include "shown_frame_fixture.h"

#include <wx/stc/stc.h>

namespace ryn::testing
{

class FakeMathInfoProvider : public MathInfoProvider
{
public:
    ulvo::RCPtrConst<MathInfo> getMathInfo() override { return info; }
    void collectLogFiles(std::vector<LogFile*>&) override {}
    ulvo::Signal<>& mathInfoChanged() override { return changed; }

    ulvo::RCPtrConst<MathInfo> info;
    ulvo::Signal<> changed;
};

inline std::shared_ptr<LogChannelInfo> channelNamed(const ulvo::String& name,
                                                    const ulvo::units::UnitID& units)
{
    auto channel = LogChannelInfo::create();
    channel->name = name;
    channel->setUnits(units);
    return channel;
}

// Channels "Speed" (km/h), "RPM" twice, "Engine Speed", "Gear" without units and "Temp \u00e9"; the
// built-in functions, the built-in constants and one of its own, "Gain" = 0.5.
inline ulvo::RCPtr<MathInfo> fixtureInfo()
{
    ulvo::RCPtr<MathInfo> info(new MathInfo);
    info->channels = {channelNamed(L"Speed", ulvo::units::UnitID(L"km/h", L"speed")),
                      channelNamed(L"RPM", ulvo::units::UnitID(L"rpm", L"angular_speed")),
                      channelNamed(L"RPM", ulvo::units::UnitID(L"rpm", L"angular_speed")),
                      channelNamed(L"Engine Speed", ulvo::units::UnitID(L"rpm", L"angular_speed")),
                      channelNamed(L"Gear", ulvo::units::UnitID()),
                      channelNamed(L"Temp \u00e9", ulvo::units::UnitID(L"C", L"temperature"))};
    info->constants.emplace_back(L"Gain", 0.5);
    appendBuiltinMathConstants(info->constants);
    info->functions = builtinMathFunctionModel();
    info->unitSystem = ulvo::units::makeUnitSystem();
    return info;
}

class MathGuiFixture : public ShownFrameFixture
{
protected:
    MathGuiFixture()
    {
        app.app().resources().addTable(programImageResources());
        registerMathLexer();
        provider.info = fixtureInfo();
    }

    // What the toolkit sends for a typed character.
    static void type(wxStyledTextCtrl& editor, const ulvo::String& text)
    {
        for (const wxUniChar c : text)
        {
            wxKeyEvent event(wxEVT_CHAR);
            event.m_uniChar = static_cast<wxChar>(c.GetValue());
            event.m_keyCode = c.GetValue() < 128 ? static_cast<int>(c.GetValue()) : WXK_NONE;
            event.SetEventObject(&editor);
            editor.ProcessWindowEvent(event);
        }
    }
    static void pressCtrlSpace(wxStyledTextCtrl& editor)
    {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = WXK_SPACE;
        event.m_controlDown = true;
        event.SetEventObject(&editor);
        editor.ProcessWindowEvent(event);
    }

    ScopedSettingsApp app;
    FakeMathInfoProvider provider;
};

} // namespace ryn::testing

#pragma once
// A shown frame holding a source selector over two small channel lists, and keys delivered as
// GTK delivers them: the char hook from the focused window upwards, then key-down to the window
// when nobody took the hook, then the entry's own Enter.
#include "setup_sourceselector.h"

#include "shown_frame_fixture.h"

#include "ulvo_gui_wx_autocompletehandler.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_textedit.h"

#include <wx/sizer.h>

#include <vector>

namespace ryn::testing
{

inline LogChannelInfo::Ptr namedChannel(const wchar_t* name)
{
    auto channel = LogChannelInfo::create();
    channel->name = name;
    return channel;
}

inline void pressKey(wxWindow* target, int code)
{
    wxKeyEvent hook(wxEVT_CHAR_HOOK);
    hook.m_keyCode = code;
    hook.SetEventObject(target);
    if (target->GetEventHandler()->ProcessEvent(hook))
        return;
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = code;
    down.SetEventObject(target);
    if (target->GetEventHandler()->ProcessEvent(down))
        return;
    if ((code == WXK_RETURN || code == WXK_NUMPAD_ENTER) && dynamic_cast<wxTextCtrl*>(target))
    {
        wxCommandEvent enter(wxEVT_TEXT_ENTER, target->GetId());
        enter.SetEventObject(target);
        target->GetEventHandler()->ProcessEvent(enter);
    }
}

// Text changed as typing changes it, not as the program sets it.
inline void typeText(ulvo::gui::wx::TextEdit* edit, const wxString& text)
{
    edit->SetFocus();
    edit->Remove(0, edit->GetLastPosition());
    edit->WriteText(text);
}

class SourceSelectorFixture : public ShownFrameFixture
{
protected:
    void SetUp() override
    {
        ShownFrameFixture::SetUp();
        for (const wchar_t* name : {L"Brake", L"Alpha", L"Gear"})
            sources.append(namedChannel(name));
        outputs.append(namedChannel(L"Zeta"));
        selector = new SourceSelectorUnderTest(frame);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(selector, 0, wxEXPAND | wxALL, 10);
        frame->SetSizer(sizer);
        frame->Layout();
        selector->setModels({&sources, &outputs}, {&sources, &outputs}, {L"Sources", L"Outputs"});
        settle();
    }

    void TearDown() override
    {
        selector->Destroy();
        ShownFrameFixture::TearDown();
    }

    LogChannelInfo::Ptr channel(const wchar_t* name) const
    {
        for (const LogChannelList* list : {&sources, &outputs})
            for (int row = 0; row < list->count(); ++row)
                if (list->element(row)->name == name)
                    return list->element(row);
        return {};
    }

    ulvo::String selectedName() const
    {
        const LogChannelInfo::Ptr chosen = selector->source();
        return chosen ? chosen->name : ulvo::String(L"(none)");
    }

    // Counts the chooser openings instead of running one.
    class SourceSelectorUnderTest : public SetupSourceSelector
    {
    public:
        explicit SourceSelectorUnderTest(wxWindow* parent) : SetupSourceSelector(parent, wxBORDER_THEME) {}
        void openPopup() override
        {
            ++choosersOpened;
            if (runChooser)
                SetupSourceSelector::openPopup();
        }
        int choosersOpened = 0;
        bool runChooser = false;
    };

    LogChannelList sources;
    LogChannelList outputs;
    SourceSelectorUnderTest* selector = nullptr;
};

} // namespace ryn::testing

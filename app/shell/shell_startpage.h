#pragma once
// The "Quick Start" window floating over the main frame after start-up: help, a new project from
// a log, the maker's web site, the recent projects and the two start-up switches. There is one at
// most.
#include "ulvo_gui_wx_frame.h"
#include "ulvo_gui_wx_panel.h"

#include <array>

class wxFlexGridSizer;

namespace ulvo::gui::wx
{
class CheckBox;
class Hyperlink;
class Label;
} // namespace ulvo::gui::wx

namespace ryn
{

class StartPagePanel : public ulvo::gui::wx::Panel
{
public:
    static constexpr int kRecentSlots = 7;

    explicit StartPagePanel(wxWindow* parent);
    ~StartPagePanel() override;

    // The links follow the recent-project list.
    void refreshRecent();
    ulvo::gui::wx::Hyperlink* recentLink(int slot) const { return m_recent[slot]; }
    ulvo::gui::wx::Hyperlink* helpLink() const { return m_helpLink; }
    ulvo::gui::wx::CheckBox* quickStartBox() const { return m_quickStartBox; }
    ulvo::gui::wx::CheckBox* lastProjectBox() const { return m_lastProjectBox; }

private:
    void openRecent(int slot);

    ulvo::gui::wx::Label* m_versionLabel = nullptr;
    ulvo::gui::wx::Hyperlink* m_helpLink = nullptr;
    ulvo::gui::wx::Hyperlink* m_openLogLink = nullptr;
    ulvo::gui::wx::Hyperlink* m_webLink = nullptr;
    ulvo::String m_versionText;
    std::array<ulvo::gui::wx::Hyperlink*, kRecentSlots> m_recent{};
    wxFlexGridSizer* m_recentGrid = nullptr;
    ulvo::gui::wx::CheckBox* m_quickStartBox = nullptr;
    ulvo::gui::wx::CheckBox* m_lastProjectBox = nullptr;
};

class StartPageFrame : public ulvo::gui::wx::Frame
{
public:
    explicit StartPageFrame(wxWindow* parent);
    ~StartPageFrame() override;

    StartPagePanel* panel() const { return m_panel; }

protected:
    // Escape closes it, as it closes a dialog.
    void onCharHook(wxKeyEvent& event) override;

private:
    StartPagePanel* m_panel = nullptr;
};

// Makes the window on first use, then shows and raises it; null when it went meanwhile.
StartPageFrame* showStartPageFrame(wxWindow* parent);
// The window while it exists.
StartPageFrame* currentStartPage();

// The file's last write in local time, "" when it has none or is missing.
ulvo::String lastWriteText(const ulvo::String& path);

} // namespace ryn

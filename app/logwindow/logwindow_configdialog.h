#pragma once
// "Configure Log View": the view's title, its lanes and its display options, each written into
// the live view as it changes. OK and the close box destroy it; Escape only hides it.
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_scopedconnection.h"
#include "ulvo_settingsproperty.h"

class LogView;

namespace ulvo::gui::wx
{
class Button;
class TabControl;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{
class LogLaneConfigPanel;
class LogViewOptionsPanel;
} // namespace ryn

class LogViewConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    explicit LogViewConfigDialog(LogView* view);
    ~LogViewConfigDialog() override;

    void refreshLanes();
    void accept() override;

    ulvo::gui::wx::TextEdit& titleEdit() const { return *m_title; }
    ryn::LogLaneConfigPanel& lanesPage() const { return *m_lanes; }
    ryn::LogViewOptionsPanel& optionsPage() const { return *m_options; }
    ulvo::gui::wx::Button& paletteButton() const { return *m_palette; }

protected:
    void onClose(wxCloseEvent& event) override;

private:
    ulvo::SettingsProperties windowState();
    LogView* m_view;
    ulvo::gui::wx::TextEdit* m_title = nullptr;
    ulvo::gui::wx::TabControl* m_tabs = nullptr;
    ryn::LogLaneConfigPanel* m_lanes = nullptr;
    ryn::LogViewOptionsPanel* m_options = nullptr;
    ulvo::gui::wx::Button* m_palette = nullptr;
    bool m_updatingTitle = false;
    // Ended by whichever goes first, the dialog or the view it listens to.
    ulvo::ScopedConnection m_titleChanged;
};

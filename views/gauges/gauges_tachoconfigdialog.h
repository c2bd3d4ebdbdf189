#pragma once
// The modeless, live "Tachometer Configuration" window: the title and five pages over one tacho
// gauge and its renderer. Every edit takes effect at once; OK only hides the dialog. "Edit Global
// Settings" points the two style pages at the user's default tacho style instead.
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_string.h"

namespace ulvo::gui::wx
{
class CheckBox;
class TabControl;
class TextEdit;
} // namespace ulvo::gui::wx

namespace ryn
{

class TachoConfigAppearance;
class TachoConfigBackground;
class TachoConfigColours;
class TachoConfigGeneral;
class TachoConfigThresholds;
class TachoGauge;
class TachoView;

class TachoConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    // Gauge mode: the title is the gauge's.
    TachoConfigDialog(wxWindow* parent, TachoGauge& gauge);
    // View mode: the title is the view's, which is also the parent.
    explicit TachoConfigDialog(TachoView& view);

    // Reloads the title and the pages from the gauge; nothing while a reload runs.
    void refresh();
    void onEditGlobalSettings(bool checked);
    void onTitleEdited(const ulvo::String& text);

    // What tests drive as the user would.
    ulvo::gui::wx::TextEdit& titleEdit() { return *m_title; }
    ulvo::gui::wx::TabControl& tabs() { return *m_tabs; }
    TachoConfigGeneral& generalPage() { return *m_general; }
    TachoConfigThresholds& thresholdsPage() { return *m_thresholds; }
    TachoConfigColours& coloursPage() { return *m_colours; }
    TachoConfigAppearance& appearancePage() { return *m_appearance; }
    TachoConfigBackground& backgroundPage() { return *m_background; }
    ulvo::gui::wx::CheckBox& editGlobalSettingsBox() { return *m_editGlobal; }

private:
    void build();
    ulvo::String currentTitle();

    TachoView* m_view = nullptr;
    TachoGauge& m_gauge;
    ulvo::gui::wx::TextEdit* m_title = nullptr;
    ulvo::gui::wx::TabControl* m_tabs = nullptr;
    TachoConfigGeneral* m_general = nullptr;
    TachoConfigThresholds* m_thresholds = nullptr;
    TachoConfigColours* m_colours = nullptr;
    TachoConfigAppearance* m_appearance = nullptr;
    TachoConfigBackground* m_background = nullptr;
    ulvo::gui::wx::CheckBox* m_editGlobal = nullptr;
    bool m_refreshing = false;
};

} // namespace ryn

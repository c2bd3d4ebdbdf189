#pragma once
// The Colours page of the preferences: one tab per theme (System, Dark, Print) over the live theme
// records, with the colour scheme files of the all-users and the per-user folders.
#include "ulvo_gui_wx_panel.h"
#include "ulvo_string.h"

#include <vector>

namespace ulvo::gui::wx
{
class BitmapButton;
class Button;
class ComboBox;
class TabControl;
} // namespace ulvo::gui::wx

namespace ryn
{

class SimplePropertyPanel;
struct ThemeSettings;

// "colour_schemes" of the all-users folder (installed with the program, read-only) and of the
// per-user folder; neither is made here.
ulvo::String preinstalledSchemeFolder();
ulvo::String userSchemeFolder();

class ColourPropertyPanel : public ulvo::gui::wx::Panel
{
public:
    explicit ColourPropertyPanel(wxWindow* parent);
    ~ColourPropertyPanel() override;

    bool Show(bool show = true) override;
    SimplePropertyPanel* propertyPanel() const { return m_properties; }
    ulvo::gui::wx::ComboBox* schemeBox() const { return m_schemeBox; }
    const std::vector<ulvo::String>& schemePaths() const { return m_schemePaths; }

    void refreshSchemes();
    void selectScheme(int index);
    void resetDefaults();
    void addScheme();
    void importColours();
    void exportColours();
    void removeScheme();

private:
    SimplePropertyPanel* m_properties = nullptr;
    ulvo::gui::wx::Button* m_loadButton = nullptr;
    ulvo::gui::wx::Button* m_saveButton = nullptr;
    ulvo::gui::wx::Button* m_resetButton = nullptr;
    ulvo::gui::wx::BitmapButton* m_addButton = nullptr;
    ulvo::gui::wx::BitmapButton* m_removeButton = nullptr;
    ulvo::gui::wx::ComboBox* m_schemeBox = nullptr;
    std::vector<ulvo::String> m_schemePaths;
    bool m_refreshing = false;
};

class ColourPreferencesPanel : public ulvo::gui::wx::Panel
{
public:
    explicit ColourPreferencesPanel(wxWindow* parent);
    ~ColourPreferencesPanel() override;

    ulvo::gui::wx::TabControl* tabControl() const { return m_tabControl; }
    // System, dark, print.
    const std::vector<ColourPropertyPanel*>& tabs() const { return m_tabs; }

private:
    ulvo::gui::wx::Button* m_switchButton = nullptr;
    ulvo::gui::wx::TabControl* m_tabControl = nullptr;
    ColourPropertyPanel* m_systemTab = nullptr;
    ColourPropertyPanel* m_darkTab = nullptr;
    ColourPropertyPanel* m_printTab = nullptr;
    std::vector<ColourPropertyPanel*> m_tabs;
};

// The Gauges page: one "Tachometer" tab over the user's tacho defaults, edited live.
class GaugePropertyPanel : public ulvo::gui::wx::Panel
{
public:
    explicit GaugePropertyPanel(wxWindow* parent);
    ~GaugePropertyPanel() override;

    ulvo::gui::wx::TabControl* tabControl() const { return m_tabControl; }
    SimplePropertyPanel* tachoPage() const { return m_properties; }

private:
    ulvo::gui::wx::TabControl* m_tabControl = nullptr;
    SimplePropertyPanel* m_properties = nullptr;
};

} // namespace ryn

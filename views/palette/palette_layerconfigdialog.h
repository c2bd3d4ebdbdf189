#pragma once
// The modeless "Layer Appearance" window of the main frame: the layer appearance panel and an
// "&Ok" button. Closing it through the close box stores its placement; it only hides, so the
// next opening shows it again as it was.
#include "palette_layerconfigpanel.h"

#include "ulvo_gui_wx_dialog.h"
#include "ulvo_settingsproperty.h"

class wxButton;

namespace ryn
{

class LayerConfigDialog : public ulvo::gui::wx::Dialog
{
public:
    // Throws InternalException without the application, whose settings hold the placement.
    LayerConfigDialog(wxWindow* parent, Layers& layers);

    void onClose(wxCloseEvent& event) override;
    // The placement under "LayerConfigDialog/geometry".
    const ulvo::SettingsProperties& geometrySettings() const { return m_settings; }

    LayerConfigPanel& panel() { return *m_panel; }
    wxButton& okButton() { return *m_ok; }

private:
    LayerConfigPanel* m_panel = nullptr;
    wxButton* m_ok = nullptr;
    ulvo::SettingsProperties m_settings;
};

} // namespace ryn

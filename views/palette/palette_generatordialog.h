#pragma once
// The "Generate Palette" window: regenerates the whole palette on every change of its controls;
// Cancel puts back the palette as it was when the window opened.
#include "palette_generator.h"
#include "palette_variancecontrols.h"

#include "log_palette.h"

#include "ulvo_gui_wx_dialog.h"

#include <memory>

namespace ulvo::gui::wx
{
class Button;
class SpinBox;
template<class T>
class DataBoundComboBox;
} // namespace ulvo::gui::wx

namespace ryn
{

class PaletteGeneratorDialog : public ulvo::gui::wx::Dialog
{
public:
    // The palette must live: its text is the snapshot Cancel restores.
    PaletteGeneratorDialog(wxWindow* parent, Palette& palette);
    ~PaletteGeneratorDialog() override;

    // The controls' values, on the graph background as it is now.
    ColourRestrictions restrictions() const;
    void generate();
    void onNewSeed();
    void onRejected();

    const ulvo::String& snapshot() const { return m_snapshot; }
    ulvo::gui::wx::DataBoundComboBox<ColourRestrictions::Mode>& modeBox() { return *m_mode; }
    PaletteVarianceControls& brightness() { return *m_brightness; }
    PaletteVarianceControls& hue() { return *m_hue; }
    ulvo::gui::wx::SpinBox& seedBox() { return *m_seed; }
    ulvo::gui::wx::Button& newSeedButton() { return *m_newSeed; }

private:
    void buildWindow();
    void connectHandlers();

    ulvo::GuardedPtr<Palette> m_palette;
    ulvo::gui::wx::DataBoundComboBox<ColourRestrictions::Mode>* m_mode = nullptr;
    std::unique_ptr<PaletteVarianceControls> m_brightness;
    std::unique_ptr<PaletteVarianceControls> m_hue;
    ulvo::gui::wx::SpinBox* m_seed = nullptr;
    ulvo::gui::wx::Button* m_newSeed = nullptr;
    ColourRestrictions m_defaults;
    ulvo::String m_snapshot;
};

} // namespace ryn

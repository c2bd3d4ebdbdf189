/*
 * Drives a palette live from a set of controls. The constructor keeps the palette's text, builds
 * the controls, connects them and generates once, so the palette changes as soon as the window
 * opens. From then on every connected control ends in generate(), which collects the values
 * through restrictions(), has a new generator check them and lets it write into the palette.
 * Rejecting loads the kept text back; accepting needs no handler, as the palette already holds the
 * result.
 */
#include "palette_generatordialog.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_databoundcombobox.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_smartcolour.h"
#include "ulvo_stringarg.h"

#include <wx/sizer.h>
#include <wx/statline.h>

namespace ryn
{

// The snapshot is taken in the initialiser list, before the generate() below overwrites the
// palette; taken later, it would restore generated colours.
PaletteGeneratorDialog::PaletteGeneratorDialog(wxWindow* parent, Palette& palette)
    : Dialog(parent, ulvo::translate(L"Generate Palette"),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER),
      m_palette(&palette), m_snapshot(palette.toXmlText())
{
    setDestroyOnClose(true);
    buildWindow();
    // Needs the controls from buildWindow(), as it attaches to their signals.
    connectHandlers();
    generate();
}

PaletteGeneratorDialog::~PaletteGeneratorDialog() = default;

void PaletteGeneratorDialog::buildWindow()
{
    using namespace ulvo::gui::wx;
    using Mode = ColourRestrictions::Mode;
    m_mode = new DataBoundComboBox<Mode>(this);
    for (const auto& [text, mode] :
         {std::pair{L"All", Mode::All}, std::pair{L"Grayscale", Mode::Grayscale},
          std::pair{L"Red = Green", Mode::RedGreen}, std::pair{L"Green = Blue", Mode::GreenBlue},
          std::pair{L"Red = Blue", Mode::RedBlue}})
        m_mode->Append(ulvo::translate(text), mode);
    // Set before connectHandlers() runs, so choosing the default starts no generation.
    m_mode->selectValue(m_defaults.mode);
    m_brightness = std::make_unique<PaletteVarianceControls>(this, ulvo::translate(L"Brightness"), 255,
                                                             m_defaults.brightness);
    m_hue = std::make_unique<PaletteVarianceControls>(this, ulvo::translate(L"Hue"), 720, m_defaults.hue);
    // Covers the whole range newSeed() draws from, below 100000, so a drawn seed fits the box.
    m_seed = new SpinBox(this, 0, 99999, m_defaults.seed);
    m_newSeed = new Button(this, ulvo::translate(L"New Seed"));
    Button* ok = CreateOkButton(this);
    Button* cancel = CreateCancelButton(this);

    const int spacing = StandardSpacing();
    auto* modeRow = new wxBoxSizer(wxHORIZONTAL);
    modeRow->Add(new Label(this, ulvo::translate(L"Channel Mode")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                 spacing);
    modeRow->Add(m_mode, 1, wxALIGN_CENTER_VERTICAL);
    auto* groups = new wxBoxSizer(wxHORIZONTAL);
    groups->Add(m_brightness->sizer(), 1, wxEXPAND | wxRIGHT, spacing);
    groups->Add(m_hue->sizer(), 1, wxEXPAND);
    auto* seedRow = new wxBoxSizer(wxHORIZONTAL);
    seedRow->Add(new Label(this, ulvo::translate(L"Seed")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    seedRow->Add(m_seed, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    seedRow->Add(m_newSeed, 0, wxALIGN_CENTER_VERTICAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxRIGHT, spacing);
    buttons->Add(cancel);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(modeRow, 0, wxEXPAND | wxALL, spacing);
    column->Add(groups, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    column->Add(seedRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    column->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizerAndFit(column);
}

void PaletteGeneratorDialog::connectHandlers()
{
    m_brightness->changed.connect(this, [this] { generate(); });
    m_hue->changed.connect(this, [this] { generate(); });
    // The new value is ignored because generate() reads all controls afresh.
    m_seed->valueChanged.connect(this, [this](int) { generate(); });
    m_mode->dataChanged.connect(this, [this](ColourRestrictions::Mode) { generate(); });
    m_newSeed->clicked.connect(this, [this] { onNewSeed(); });
    rejected.connect(this, [this] { onRejected(); });
}

ColourRestrictions PaletteGeneratorDialog::restrictions() const
{
    ColourRestrictions result;
    result.seed = m_seed->GetValue();
    result.brightness = m_brightness->range();
    result.hue = m_hue->range();
    result.mode = m_mode->value();
    // Looked up on each call, so a changed graph background counts from the next generation on; no
    // handler here listens for that change.
    result.background = ulvo::gui::wx::SmartColour::fromPreferenceName(L"GraphBackground").colour();
    result.tolerance = 32;
    return result;
}

void PaletteGeneratorDialog::generate()
{
    Palette* palette = m_palette.get();
    // The guarded pointer is null once the palette is gone; the window then does nothing.
    if (!palette)
        return;
    PaletteGenerator generator(restrictions());
    // Must come before generate(): it computes the brightness band, which would otherwise stay at
    // 0 to 255. When it throws, the palette has not been touched yet.
    generator.validate();
    generator.generate(*palette);
}

void PaletteGeneratorDialog::onNewSeed()
{
    m_seed->SetValue(PaletteGenerator::newSeed());
    // Called directly rather than relying on SetValue() to raise valueChanged. A second run with
    // the same values gives the same palette.
    generate();
}

void PaletteGeneratorDialog::onRejected()
{
    // Undoes all generations at once, since the snapshot predates the first.
    if (Palette* palette = m_palette.get())
        palette->fromXmlText(m_snapshot);
}

} // namespace ryn

#include "workspace_lapstrip.h"

LapStrip::LapStrip(wxWindow* parent) : ulvo::gui::wx::Panel(parent, wxString("LapStrip"))
{
    // Nothing to show until the project has laps.
    Hide();
}

LapStrip::~LapStrip() = default;

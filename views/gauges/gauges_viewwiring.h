#pragma once
// What the gauge views share beyond the view base: the titles of view and gauge kept equal, the
// caption menu's configure item, the gauge's own archive element and the dialogs' title edits.
// AppPanel::serializeCommon already binds a loading view to the archive's project.
#include "ulvo_signal.h"
#include "ulvo_string.h"

class AppPanel;
class DockedWindowInfo;

namespace ulvo
{
class Archive;
}

namespace ulvo::gui::wx
{
class MenuPopup;
}

namespace ryn
{

class Gauge;

// Each title follows the other while both live; an unchanged title stops the exchange.
void connectGaugeTitle(AppPanel& view, Gauge& gauge);
// The "settings.png" item that runs `view.configure()`, with the Configure View shortcut, and a
// separator after it.
void appendConfigureItem(ulvo::gui::wx::MenuPopup& menu, const ulvo::String& text, AppPanel& view);
// The gauge's state inside the child element "gauge"; reading an archive without one leaves it.
void serializeGaugeElement(ulvo::Archive& archive, Gauge& gauge);
// A dialog's title edit renames the gauge while the gauge lives.
void connectTitleEdit(ulvo::Signal<const ulvo::String&>& textChanged, Gauge& gauge);

} // namespace ryn

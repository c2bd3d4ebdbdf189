#pragma once
// Texts that come from the user or from files, in the toolkit's labels: labels, check boxes,
// radio buttons and menu items take a single "&" as the mark of a keyboard mnemonic and leave it
// out, so a name such as "Brook & Vale Ring" would lose its "&".
#include "ulvo_string.h"

namespace ulvo::gui::wx
{

// Every "&" doubled, so the label shows the text as it is.
String escapeMnemonics(const String& text);

} // namespace ulvo::gui::wx

#pragma once
// What the KVT channel grid pages share: building the grid editor into the page, the grid state
// under "<page class>/grid", feeding the setup's table models from the page's row model, the
// ComCode text and edit, and the cell editors' row keys.
#include "ulvo_string.h"

#include <cstdint>
#include <optional>
#include <vector>

class wxWindow;

namespace ulvo
{
class Model;
}

namespace ulvo::gui::wx
{
class AbstractModelGrid;
class GenericModelEditor;
class ModelEditorFactory;
} // namespace ulvo::gui::wx

namespace ryn
{

class SetupPage;

// Creates the editor's controls in the page with the style, installs their sizer as the page's,
// binds the model and its editor factory, and turns on alternating rows with thin column lines.
void buildGridEditor(SetupPage& page, ulvo::gui::wx::GenericModelEditor& editor, ulvo::Model& model,
                     ulvo::gui::wx::ModelEditorFactory* factory, int style);

// The editor's state text in the user settings under the key; an unreadable text changes nothing.
void saveGridState(ulvo::gui::wx::GenericModelEditor& editor, const ulvo::String& key);
void loadGridState(ulvo::gui::wx::GenericModelEditor& editor, const ulvo::String& key);

// The setup's table models announce a change whenever the page's model does. Attaching first
// drops every earlier attachment of the same tables, so a rebuild connects each once.
void attachTableModels(ulvo::Model& pageModel, const std::vector<ulvo::Model*>& tables);
void detachTableModels(ulvo::Model& pageModel, const std::vector<ulvo::Model*>& tables);

// "0x" and four upper-case hexadecimal digits.
ulvo::String comCodeText(std::uint16_t code);
// The low 16 bits of a base-16 number; nothing for a text that holds none.
std::optional<std::uint16_t> parseComCode(const ulvo::String& text);

// Page Up and Page Down inside a cell editor move the edit one row up or down in its column;
// every other key goes on.
void addRowKeys(wxWindow* cellEditor, ulvo::gui::wx::AbstractModelGrid* grid);

} // namespace ryn

/*
 * Gives the grid pages their common parts: building the grid, keeping its layout in the user
 * settings, linking a page's rows to the setup's tables, ComCode text and row keys in cell
 * editors. The functions keep no state of their own. Callbacks that run later hold guarded
 * pointers, so a table or grid that is gone is skipped.
 */
#include "kvt_gridpage.h"

#include "setup_page.h"

#include "settings_usersettings.h"

#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_model.h"
#include "ulvo_stringconversion.h"

#include <wx/sizer.h>

namespace ryn
{

// create() comes first, as the lines after it set up the grid it makes.
void buildGridEditor(SetupPage& page, ulvo::gui::wx::GenericModelEditor& editor, ulvo::Model& model,
                     ulvo::gui::wx::ModelEditorFactory* factory, int style)
{
    page.SetSizer(editor.create(&page, style), true);
    editor.setModel(&model);
    ulvo::gui::wx::AbstractModelGrid* grid = editor.grid();
    grid->setEditorFactory(factory);
    grid->setAlternateRows(true);
    grid->Update();
    grid->columnAxis()->setLineWidth(1);
}

void saveGridState(ulvo::gui::wx::GenericModelEditor& editor, const ulvo::String& key)
{
    UserSettings::instance().setValueForKey(key, ulvo::Variant(editor.saveState()));
}

// Takes the same key as saveGridState(). With nothing saved under it, restoreState() gets an empty
// string.
void loadGridState(ulvo::gui::wx::GenericModelEditor& editor, const ulvo::String& key)
{
    editor.restoreState(UserSettings::instance().valueForKey(key, ulvo::Variant(ulvo::String())).toString());
}

// Removes every connection from the page's model to each table; those to other receivers stay.
void detachTableModels(ulvo::Model& pageModel, const std::vector<ulvo::Model*>& tables)
{
    for (ulvo::Model* table : tables)
        pageModel.changedSignal().disconnectReceiver(table);
}

// Makes each table announce a change whenever the page's model does. Detaching first keeps one
// connection per table, so repeated calls do not multiply the announcements.
void attachTableModels(ulvo::Model& pageModel, const std::vector<ulvo::Model*>& tables)
{
    detachTableModels(pageModel, tables);
    for (ulvo::Model* table : tables)
    {
        const ulvo::GuardedPtr<ulvo::Model> target(table);
        pageModel.changedSignal().connect(table,
                                          [target]
                                          {
                                              if (ulvo::Model* live = target.get())
                                                  live->notifyAllChanged();
                                          });
    }
}

// Pads to at least four upper-case digits: 31 becomes "1F", then "001F", and the result is
// "0x001F".
ulvo::String comCodeText(std::uint16_t code)
{
    ulvo::String digits = ulvo::String::number(static_cast<unsigned int>(code), 16).Upper();
    while (digits.length() < 4)
        digits.insert(0, 1, L'0');
    return L"0x" + digits;
}

// Reads the text as hexadecimal; text that does not parse gives no value, which differs from a
// code of 0. Only the low 16 bits are kept, so "12345" gives 0x2345.
std::optional<std::uint16_t> parseComCode(const ulvo::String& text)
{
    bool ok = false;
    const int value = ulvo::parseInteger(text, &ok, 16);
    if (!ok)
        return std::nullopt;
    return static_cast<std::uint16_t>(static_cast<unsigned int>(value) & 0xFFFF);
}

// Lets Page Up and Page Down commit the open cell and continue the edit in the row above or below.
void addRowKeys(wxWindow* cellEditor, ulvo::gui::wx::AbstractModelGrid* grid)
{
    const ulvo::GuardedPtr<ulvo::gui::wx::AbstractModelGrid> target(grid);
    cellEditor->Bind(wxEVT_KEY_DOWN,
                     [target](wxKeyEvent& event)
                     {
                         const int key = event.GetKeyCode();
                         ulvo::gui::wx::AbstractModelGrid* live = target.get();
                         if (!live || (key != WXK_PAGEUP && key != WXK_PAGEDOWN))
                         {
                             // Other keys go on to the editor's normal handling, as does any key
                             // once the grid is gone.
                             event.Skip();
                             return;
                         }
                         // The editor goes with the move: leave its handler first.
                         live->CallAfter(
                             [target, key]
                             {
                                 // The grid may have been destroyed before the deferred call runs.
                                 if (ulvo::gui::wx::AbstractModelGrid* grid = target.get())
                                 {
                                     // Committed before the move, so the value lands in the row it
                                     // was typed in.
                                     grid->closeEditor(ulvo::CloseEditorAction::Commit);
                                     // At the first or last row the edit opens again where it was.
                                     grid->moveCurrent(0, key == WXK_PAGEUP ? -1 : 1);
                                     grid->editCurrentCell(true);
                                 }
                             });
                     });
}

} // namespace ryn

#pragma once
// The "Maths" page of KVT setups: the maths channels of the setup's maths library, one row per
// channel, added, removed, moved, copied and pasted here and edited in the maths editor.
#include "kvt_channelgridpage.h"
#include "kvt_mathsitem.h"

#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_genericmodeleditor.h"

#include <vector>

class wxKeyEvent;

namespace ryn
{

class MathInfoProvider;
class MathScriptable;
class TextClipboard;

// Opens the maths editor on the item with its current fields, or raises the one open on it.
void showMathEditor(wxWindow* parent, const ulvo::String& title, MathScriptable& item,
                    MathInfoProvider* provider);

// "Name", "Script", "Units", "Format"; read-only cells.
class SetupMathsTraits : public ulvo::ModelTraits<SetupMathsItemPtr>
{
public:
    SetupMathsTraits();
    ulvo::String getDisplayText(const SetupMathsItemPtr& row, int column) const override;
};

using SetupMathsModel = ulvo::DequeModel<SetupMathsItemPtr, SetupMathsTraits>;

class SetupMathsPage : public SetupChannelGridPage
{
public:
    explicit SetupMathsPage(SetupEditor* editor);
    ~SetupMathsPage() override;

    // SetupPage
    bool canCopy() override;
    bool canPaste() override;
    void copy() override;
    void paste() override;
    int itemCount() override { return m_rows.count(); }
    // ISetupPage: keeps the items of the channels that are still there.
    void updateFromSetup() override;

    // The buttons.
    void addMaths();
    void removeSelected();
    void moveSelectedUp();
    void moveSelectedDown();
    // A new channel with the default name, moved before the row at `position` (a position at
    // or past the end appends).
    SetupMathsItemPtr insertMaths(int position);
    // "Maths " and one more than the highest number that follows it in a row's name.
    ulvo::String defaultName() const;

    // Rows outside the model are ignored; each marks the setup modified, changed or not.
    void setRowName(int row, const ulvo::String& name);
    void setRowUnits(int row, const ulvo::units::UnitID& units);
    void setRowFormat(int row, const ulvo::String& format);

    // Opens the maths editor on a row, or raises the one already open on it.
    void editRow(int row);

    // Tests put a fake in place of the desktop clipboard.
    void setClipboard(TextClipboard* clipboard) { m_clipboard = clipboard; }

    SetupMathsModel& rows() { return m_rows; }

protected:
    ulvo::Model& rowModel() override { return m_rows; }

private:
    void fillFromSetup();
    static bool isShown(const LogChannelInfo& channel);
    // The items of the grid's selection in page rows, ascending, without duplicates.
    std::vector<SetupMathsItemPtr> selectedItems();
    void moveSelected(int step);
    void notifyMathsTable();
    void onGridKey(wxKeyEvent& event);
    // The page row of an index of the grid's model; -1 outside the rows.
    int pageRow(const ulvo::ModelIndex& shown) const;
    TextClipboard& clipboard();

    SetupMathsModel m_rows;
    TextClipboard* m_clipboard = nullptr;
};

} // namespace ryn

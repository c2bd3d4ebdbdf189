#pragma once
// The frame of the sensor pages: a grid of the setup's sensors of one kind (or of all, on the
// overview) holding the setup's own sensor objects, new names, add, insert, remove, move,
// rename, the grid state under "<page class>/grid", and copy and paste of rows or names.
#include "setup_page.h"

#include "log_sensorinfo.h"

#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_genericmodeleditor.h"
#include "ulvo_refcount.h"

#include <cstdint>
#include <functional>
#include <vector>

class wxKeyEvent;

namespace ulvo::gui::wx
{
class TextEdit;
}

namespace ryn
{

class LoggerSetupKvt;
class TextClipboard;

using SensorRow = ulvo::RCPtr<LogSensorInfo>;

class SensorRowTraits : public ulvo::ModelTraits<SensorRow>
{
public:
    ulvo::String getDisplayText(const SensorRow& row, int column) const override
    {
        return displayText(row, ulvo::ModelIndex(0, column), ulvo::RoleText);
    }
};

using SensorRowModel = ulvo::DequeModel<SensorRow, SensorRowTraits>;

class SetupSensorGridPage : public SetupPageKvt
{
public:
    struct Kind
    {
        // 0 on the overview: every sensor.
        std::uint32_t bit;
        const wchar_t* namePrefix;
        // The clipboard's list element; null for a page without copy and paste.
        const wchar_t* clipboardList;
        const wchar_t* gridKey;
    };

    SetupSensorGridPage(SetupEditor* editor, const Kind& kind, int style);
    ~SetupSensorGridPage() override;

    void updateFromSetup() override;
    int itemCount() override { return m_rows.count(); }
    void loadState() override;
    void saveState() override;
    bool canCopy() override;
    bool canPaste() override;
    void copy() override;
    void paste() override;

    SensorRow addSensor();
    SensorRow insertSensorAt(int row);
    // Each reads its text without the locale; empty writes 0, a text that is no number changes
    // nothing.
    void setMultiply(int row, const ulvo::String& text);
    void setOffset(int row, const ulvo::String& text);
    void setMin(int row, const ulvo::String& text);
    void setMax(int row, const ulvo::String& text);
    // Codes past the page's list are refused.
    void setGain(int row, int code);
    // 0 "-" no byte-order choice, 1 "Swap", 2 "Retain".
    void setEndian(int row, int choice);
    void removeSelectedSensors();
    void moveSelectedUp();
    void moveSelectedDown();
    void setName(int row, const ulvo::String& name);
    ulvo::String newSensorName() const;

    SensorRowModel& rows() { return m_rows; }
    ulvo::gui::wx::GenericModelEditor& gridEditor() { return m_editor; }
    ulvo::gui::wx::AbstractModelGrid* grid() const { return m_editor.grid(); }
    // Tests hand in a clipboard of their own; the desktop's otherwise.
    void setClipboard(TextClipboard* clipboard) { m_clipboard = clipboard; }
    // Ends an open cell edit keeping its value and redraws the rows.
    void endCellEdit();
    // The same for Return, which then moves to the cell below.
    void endCellEditOnReturn();
    // The page's own action on a cell (Space, Enter, a double click); a page row, not a view row.
    virtual void cellAction(int /*row*/, int /*column*/) {}

protected:
    enum class RealField
    {
        kMultiply,
        kOffset,
        kMin,
        kMax,
    };

    // A new sensor of the page's kind before it joins the setup.
    virtual void prepareNewSensor(LogSensorInfo&) {}
    // The setup's tables redrawn whenever a row of the page changes.
    virtual std::vector<ulvo::Model*> followingTables(LoggerSetupKvt& setup);
    // A sensor of the page's kind with its defaults, not yet in the page or the setup.
    SensorRow newSensor();
    // Puts a made sensor into the page and the setup at the row (the end when past it); the
    // caller marks the setup modified, once for a whole paste.
    SensorRow insertSensor(int row, SensorRow sensor);
    // The columns are added by each page before the grid is built.
    void buildGrid();
    void addNameColumn(int width);
    // After a change of the sensor in the row: redraw and mark the setup modified.
    void rowEdited();
    // The sensor of a row, or null for a stale row index.
    LogSensorInfo* sensorAt(int row);
    // A column of a real field, edited as text with "." decimals.
    void addRealColumn(const char* title, int width, std::function<double(const LogSensorInfo&)> get,
                       std::function<void(int, const ulvo::String&)> set);
    void addRealColumn(RealField field, int width);
    // The gain texts of codes 0 to codes - 1 to choose from; the cell shows every code.
    void addGainColumn(int width, int codes);
    void addEndianColumn(int width);
    // A column shown and chosen from a list of texts; `current` gives the list position.
    void addChoiceColumn(const char* title, int width, std::function<std::vector<ulvo::String>()> choices,
                         std::function<int(const LogSensorInfo&)> current, std::function<void(int, int)> set);
    // Empty text writes 0; a text that is no number changes nothing.
    void editReal(int row, const ulvo::String& text,
                  const std::function<void(LogSensorInfo&, double)>& write);
    // The width in DIP, widened to fit the column's title.
    int columnWidth(const ulvo::String& title, int width) const;
    // As wide as the sample text needs with room to spare.
    int columnWidth(const ulvo::String& title, int width, const ulvo::String& sample) const;
    // A text edit over a cell whose committed text goes to `setter`.
    ulvo::gui::wx::TextEdit* createTextEditor(const ulvo::FieldTraitsEditorParams& params,
                                              const ulvo::String& text,
                                              std::function<void(const ulvo::String&)> setter);

    // Runs `insert`, which adds rows and answers how many, with the grid told once at the end.
    std::size_t insertInOneGo(const std::function<std::size_t()>& insert);
    // The distinct selected page rows, ascending.
    std::vector<int> selectedRows();
    TextClipboard& clipboard();

private:
    void onGridKey(wxKeyEvent& event);
    // The page row of an index of the grid's (sorted) model; -1 outside the rows.
    int pageRow(const ulvo::ModelIndex& shown) const;
    void connectButtons();
    void moveSelected(int direction);

    Kind m_kind;
    int m_style;
    SensorRowModel m_rows;
    ulvo::gui::wx::GenericModelEditor m_editor;
    TextClipboard* m_clipboard = nullptr;
    int m_gainCodes = 0;
};

} // namespace ryn

#pragma once
// The check-box matrix of a display logger's channels: one row per display name, one column per
// source, a cell where that source supplies the channel. The owning page fills it from the setup
// and writes the check marks back; the model holds no reference to the setup.
#include "ulvo_model.h"
#include "ulvo_signal.h"
#include "ulvo_string.h"

#include <map>
#include <vector>

namespace ryn
{

class SetupPX10ChannelModel : public ulvo::Model
{
public:
    // Bit sets of any width: a setup may have more sources than a machine word has bits.
    using Bits = std::vector<bool>;
    struct Row
    {
        ulvo::String name;
        Bits available;
        Bits checked;
        Bits fixed;
    };
    struct Cell
    {
        bool found = false;
        int row = -1;
        int column = -1;
    };

    SetupPX10ChannelModel() = default;

    ulvo::String text(const ulvo::ModelIndex& index, int role) const override;
    ulvo::Variant data(const ulvo::ModelIndex& index, int role) const override;
    bool setData(const ulvo::ModelIndex& index, int role, const ulvo::Variant& value) override;
    int rowCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::String rowHeaderText(int row,
                               const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    int columnCount(const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::String columnHeaderText(int column,
                                  const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
    ulvo::ItemFlags flags(const ulvo::ModelIndex& index) const override;

    void clear();
    // Min and max channels and names without a source are left out; sends no notification.
    void addChannel(const ulvo::String& name, bool fixed, bool checked);
    int findOrAddColumn(const ulvo::String& source);
    Row& findOrAddRow(const ulvo::String& name);
    Cell findCell(const ulvo::String& name) const;
    bool isChecked(const ulvo::String& name) const;
    void setChecked(const ulvo::String& name, bool checked);
    // Checks every editable cell of the column when one of them is unchecked, else unchecks them.
    void toggleColumn(int column);
    // From now on a row has at most one checked source; rows are reduced at once.
    void makeExclusive();

    bool isExclusive() const { return m_exclusive; }
    const std::vector<ulvo::String>& columns() const { return m_columns; }
    const std::vector<Row>& rows() const { return m_rows; }

    ulvo::Signal<> changed;

private:
    bool isCell(const ulvo::ModelIndex& index) const;
    static int positionOf(const std::map<ulvo::String, int>& index, const ulvo::String& name);
    const Row& rowOf(const ulvo::ModelIndex& index) const
    {
        return m_rows[static_cast<std::size_t>(index.row())];
    }

    std::vector<ulvo::String> m_columns;
    std::vector<Row> m_rows;
    // Positions by exact name: a rebuild adds thousands of channels.
    std::map<ulvo::String, int> m_columnAt;
    std::map<ulvo::String, int> m_rowAt;
    bool m_exclusive = false;
};

} // namespace ryn

#pragma once
// The rows of the logger run list dialog: the columns of a run with its converted start, the
// check box drawn in the Run column, and the order of each column by the stored values.
#include "log_logrunlist.h"
#include "log_runzones.h"

#include "ulvo_elementmodel.h"
#include "ulvo_modelsortpolicy.h"

#include <wx/gdicmn.h>

namespace ulvo::gui::wx
{
class AbstractGrid;
}

namespace ryn
{

class LogRunItemFieldTraits : public ulvo::ModelTraits<LogRunItem>
{
public:
    LogRunItemFieldTraits();
    // The columns' functions read this object's zones.
    LogRunItemFieldTraits(const LogRunItemFieldTraits&) = delete;
    LogRunItemFieldTraits& operator=(const LogRunItemFieldTraits&) = delete;

    void setZones(const RunZonePair& zones) { m_zones = zones; }
    const RunZonePair& zones() const { return m_zones; }

    ulvo::SYSTEMTIME convertedStart(const LogRunItem& run) const;
    ulvo::String cellText(const LogRunItem& run, int column) const;
    ulvo::String getDisplayText(const LogRunItem& run, int column) const override;

    // The run's check box inside a cell of the Run column, in the cell's coordinates.
    static wxRect checkBoxRect(ulvo::gui::wx::AbstractGrid& grid, const wxRect& cell);

private:
    bool drawRunCell(const LogRunItem& run, ulvo::FieldTraitsDrawParams& params) const;

    RunZonePair m_zones;
};

using LogRunItemModel = ulvo::DequeModel<LogRunItem, LogRunItemFieldTraits>;

class LogRunItemSortPolicy : public ulvo::ModelSortPolicy
{
public:
    void sort(ulvo::Model* viewModel, ulvo::ModelRowMap& rows, int column, ulvo::ModelSortMode mode) override;
};

} // namespace ryn

#pragma once
// The rows of the maths manager's two grids: a maths channel row edits a private clone of one
// library definition, a lookup-table row a copy of one library function. Rows hand every change
// to their panel, which writes it into the library and records it for undo.
#include "maths_mathscriptable.h"

#include "log_channel.h"
#include "log_channelinfo.h"
#include "maths_function.h"

#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_gridcellrenderer.h"
#include "ulvo_refcount.h"

class MathManagerPanel;

class MathMgrChannel : public ryn::MathScriptable, public ulvo::RCObject
{
public:
    MathMgrChannel(ryn::LogChannelInfoPtr definition, MathManagerPanel* panel);

    void setScript(const ulvo::String& script) override;
    const ulvo::String& script() override;
    void setName(const ulvo::String& name) override;
    void setUnits(const ulvo::units::UnitID& units) override;
    void setRange(double minimum, double maximum) override;
    void setAutoScale(bool autoScale) override;
    void setResample(bool enabled, double period) override;
    void setFormat(const ulvo::String& format) override;
    ulvo::String name() const override { return m_definition->name; }
    ulvo::units::UnitID units() const override { return m_definition->units; }
    std::pair<double, double> range() const override { return m_definition->range(); }
    bool autoScale() const override { return m_definition->flags.autoRange != 0; }
    bool resample() const override { return m_definition->flags.resample != 0; }
    double resampleRate() const override { return m_definition->resampleMs; }
    ulvo::String format() const override { return m_definition->formatText; }
    void beginChanges() override { ++m_changeDepth; }
    void endChanges() override;

    const ryn::LogChannelInfoPtr& definition() const { return m_definition; }

private:
    // Reports now, or once when the open bracket closes.
    void changed();

    ryn::LogChannelInfoPtr m_definition;
    MathManagerPanel* m_panel;
    ulvo::String m_scriptCache;
    int m_changeDepth = 0;
    bool m_changePending = false;
};

class MathMgrLookupTable : public ulvo::RefCountedGuardedObject
{
public:
    MathMgrLookupTable(const ryn::MathFunction& function, MathManagerPanel* panel)
        : function(function), panel(panel)
    {
    }

    ryn::MathFunction function;
    MathManagerPanel* panel;
};

using MathMgrChannelPtr = ulvo::RCPtr<MathMgrChannel>;
using MathMgrLookupTablePtr = ulvo::RCPtr<MathMgrLookupTable>;

// 0 row selector, 1 "Name", 2 "Script", 3 "Units", 4 "Enable" (a check box).
class MathMgrChannelTraits : public ulvo::ModelTraits<MathMgrChannelPtr>
{
public:
    static constexpr int kEnableColumn = 4;
    MathMgrChannelTraits();
    ulvo::String getDisplayText(const MathMgrChannelPtr& row, int column) const override;
};

// 0 row selector, 1 "Name", 2 "Edit", 3 "Enable" (a check box).
class MathMgrLookupTableTraits : public ulvo::ModelTraits<MathMgrLookupTablePtr>
{
public:
    static constexpr int kEnableColumn = 3;
    MathMgrLookupTableTraits();
    ulvo::String getDisplayText(const MathMgrLookupTablePtr& row, int column) const override;
};

using MathMgrChannelModel = ulvo::DequeModel<MathMgrChannelPtr, MathMgrChannelTraits>;
using MathMgrLookupTableModel = ulvo::DequeModel<MathMgrLookupTablePtr, MathMgrLookupTableTraits>;

// The renderers of the two grids: check boxes in the Enable columns, text elsewhere.
ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer> makeRowRenderer(MathMgrChannelModel& model);
ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer> makeRowRenderer(MathMgrLookupTableModel& model);

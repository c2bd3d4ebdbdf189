#pragma once
// The columns of the setup test grids: the ECU definition's parameters with their values, inputs
// with their raw values, and outputs with their source input's raw value and their own
// engineering value. Texts are read from the dialog's tables each time a cell is drawn.
#include "log_channelinfo.h"
#include "setuptest_values.h"

#include "ulvo_elementmodel.h"
#include "ulvo_modeleditor.h"
#include "ulvocom_parameter.h"

#include <functional>
#include <memory>

namespace ryn
{

class SetupTestChannelTraits : public ulvo::ModelTraits<const ulvocom::Parameter*>
{
public:
    SetupTestChannelTraits();
    ulvo::String getDisplayText(const ulvocom::Parameter* const& row, int column) const override;
};

// Opens the raw value editor of the channel a typed value is for.
using SetupTestEditorMaker =
    std::function<wxWindow*(const LogChannelInfo& edited, const ulvo::FieldTraitsEditorParams& params)>;

// Shared by the columns' functions, which outlive copies of the traits.
struct SetupTestTraitsState
{
    const ISetupTestValues* values = nullptr;
    SetupTestEditorMaker editor;
};

class SetupTestInputTraits : public ulvo::ModelTraits<LogChannelInfo::Ptr>
{
public:
    SetupTestInputTraits();
    void bind(const ISetupTestValues& values, SetupTestEditorMaker editor);
    ulvo::String getDisplayText(const LogChannelInfo::Ptr& row, int column) const override;

private:
    std::shared_ptr<SetupTestTraitsState> m_state;
};

class SetupTestOutputTraits : public ulvo::ModelTraits<LogChannelInfo::Ptr>
{
public:
    SetupTestOutputTraits();
    void bind(const ISetupTestValues& values, SetupTestEditorMaker editor);
    ulvo::String getDisplayText(const LogChannelInfo::Ptr& row, int column) const override;

private:
    std::shared_ptr<SetupTestTraitsState> m_state;
};

using SetupTestDiagnosticsModel = ulvo::DequeModel<const ulvocom::Parameter*, SetupTestChannelTraits>;

} // namespace ryn

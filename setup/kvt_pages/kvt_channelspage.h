#pragma once
// The "Channels" page: the setup's outputs, then its maths channels, with logging rate, units and
// kind. Names, rates and units are edited in place; the rate column sorts by rate value.
#include "kvt_channelgridpage.h"

#include "ulvo_unitid.h"

namespace ryn
{

class SetupChannelsPage;

// "Name", "Rate", "Units" and "Type".
class SetupChannelTraits : public ChannelRowTraits
{
public:
    void build(SetupChannelsPage* page);
    // The rate the Rate column shows: empty kind for maths channels is the caller's concern.
    static LogRate shownRate(const LoggerSetupKvt* setup, const LogChannelInfo& channel);

private:
    wxWindow* createRateEditor(ChannelRow& row, const ulvo::FieldTraitsEditorParams& params) const;
    wxWindow* createUnitsEditor(ChannelRow& row, const ulvo::FieldTraitsEditorParams& params) const;

    SetupChannelsPage* m_page = nullptr;
};

class SetupChannelsPage : public SetupChannelGridPage
{
public:
    using RowModel = ChannelRowModel<SetupChannelTraits>;

    explicit SetupChannelsPage(SetupEditor* editor);
    ~SetupChannelsPage() override;

    void updateFromSetup() override;
    int itemCount() override { return m_rows.count(); }

    void setName(int row, const ulvo::String& name) { renameRow(m_rows, row, name); }
    void setRate(int row, const LogRate& rate);
    void setUnits(int row, const ulvo::units::UnitID& units);

    RowModel& rows() { return m_rows; }

protected:
    ulvo::Model& rowModel() override { return m_rows; }

private:
    std::vector<ulvo::Model*> tableModels();

    RowModel m_rows;
};

} // namespace ryn

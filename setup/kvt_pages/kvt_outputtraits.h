#pragma once
// The nine columns of the "Outputs" page with their texts, widths, tags and cell editors. An
// edit of any column but Name and Zero is written into every selected row and the edited one.
#include "kvt_channelgridpage.h"

namespace ryn
{

class SetupOutputsPage;

class SetupOutputTraits : public ChannelRowTraits
{
public:
    // Column tags, kept with the user's column widths.
    enum Tag
    {
        kNameTag = 0,
        kSourceTag = 1,
        kScalingTag = 2,
        kRateTag = 3,
        kUnitsTag = 4,
        kZeroTag = 5,
        kFormatTag = 6,
        kInterpolateTag = 7,
        kSampleTag = 8,
    };
    static constexpr std::uint32_t kMaskedFlag = 0x800000;

    // Empty until the first build.
    void build(SetupOutputsPage* page);
    // The rate the page shows: the effective rate while rates are inherited, else the own rate.
    LogRate rateOf(const ChannelRow& row) const;

    // The column builders, in grid order; `data` fills the Sample column.
    using ChannelRowTraits::data;
    void rate(Column& column);
    void name(Column& column);
    void units(Column& column);
    void source(Column& column);
    void data(Column& column);
    void sensor(Column& column);
    void interpolate(Column& column);
    void format(Column& column);
    void zero(Column& column);

    wxWindow* createUnitsEditor(ChannelRow& row, const ulvo::FieldTraitsEditorParams& params) const;
    wxWindow* createRateEditor(ChannelRow& row, const ulvo::FieldTraitsEditorParams& params) const;
    wxWindow* createSensorEditor(ChannelRow& row, const ulvo::FieldTraitsEditorParams& params) const;
    wxWindow* createSourceEditor(ChannelRow& row, const ulvo::FieldTraitsEditorParams& params) const;
    wxWindow* createNameEditor(ChannelRow& row, const ulvo::FieldTraitsEditorParams& params) const;

    ulvo::Variant zeroValue(const ChannelRow& row, const ulvo::ModelIndex& index, int role) const;
    bool setZeroValue(ChannelRow& row, const ulvo::ModelIndex& index, int role,
                      const ulvo::Variant& value) const;

private:
    wxWindow* createSampleEditor(ChannelRow& row, const ulvo::FieldTraitsEditorParams& params) const;
    wxWindow* createInterpolateEditor(ChannelRow& row, const ulvo::FieldTraitsEditorParams& params) const;
    wxWindow* createFormatEditor(ChannelRow& row, const ulvo::FieldTraitsEditorParams& params) const;
    void setWidth(Column& column, const ulvo::String& sample) const;

    SetupOutputsPage* m_page = nullptr;
};

bool isMaskedChannel(const LogChannelInfo& channel);

} // namespace ryn

#pragma once
// The channel report dialog's channel rows: a "Name" column and one check-box column per
// statistic, over copies of the model's channels.
#include "reportdata_channelreportdata.h"

#include "ulvo_elementmodel.h"

class ChannelReportConfigDialog;

class ChannelReportConfigTraits : public ulvo::ModelTraits<ChannelReportChannel>
{
public:
    ChannelReportConfigTraits();

    void setDialog(ChannelReportConfigDialog* dialog) { m_dialog = dialog; }
    ulvo::String getDisplayText(const ChannelReportChannel& channel, int column) const override;

private:
    wxWindow* createEditor(const ChannelReportChannel& channel,
                           const ulvo::FieldTraitsEditorParams& params) const;

    ChannelReportConfigDialog* m_dialog = nullptr;
};

using ChannelReportChannelRows = ulvo::DequeModel<ChannelReportChannel, ChannelReportConfigTraits>;

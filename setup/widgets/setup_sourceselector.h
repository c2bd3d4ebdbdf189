#pragma once
// Picks the channel that feeds something in a KVT setup: an output's source, a logging
// condition, a light, a CAN bridge item or the zero trigger. The chooser shows the setup's
// categories as tabs; the field steps and completes over the sources and the outputs.
#include "setup_typedobjectselector.h"

#include "log_channelinfo.h"
#include "vmf_loggersetupkvt.h"

namespace ryn
{

class SetupSourceSelector : public TypedObjectSelector<LogChannelList, LogChannelInfo::Ptr>
{
public:
    SetupSourceSelector(wxWindow* parent, int style);
    ~SetupSourceSelector() override;

    void setModels(const std::vector<LogChannelList*>& pages, const std::vector<LogChannelList*>& parts,
                   const std::vector<ulvo::String>& titles);
    // "Sources" and "Outputs", then each input category that has channels.
    void setSetup(LoggerSetupKvt& setup);
    // A channel in none of the parts, or none, selects nothing.
    void setSource(const LogChannelInfo::Ptr& channel) { selectObject(channel); }
    void setSourceQuietly(const LogChannelInfo::Ptr& channel) { selectObjectQuietly(channel); }
    LogChannelInfo::Ptr source() const { return selectedObject(); }

    // On every change of the selection, empty for none.
    ulvo::Signal<const LogChannelInfo::Ptr&> sourceChanged;
    // After a pick in the chooser with multiple selection on.
    ulvo::Signal<const std::vector<LogChannelInfo*>&> sourcesChosen;

protected:
    void announce(const LogChannelInfo::Ptr& channel) override { sourceChanged(channel); }
    void announceChosen(const std::vector<LogChannelInfo*>& channels) override { sourcesChosen(channels); }
};

} // namespace ryn

#pragma once
// One row of the Maths page: a maths channel of the setup's maths library as the maths editor
// edits it. Every change marks the setup modified and refreshes the page, once per outermost
// change bracket.
#include "maths_mathscriptable.h"

#include "log_channelinfo.h"

#include "ulvo_guarded.h"
#include "ulvo_refcount.h"

namespace ryn
{

class SetupMathsPage;

class SetupMathsItem : public MathScriptable, public ulvo::RCObject
{
public:
    SetupMathsItem(SetupMathsPage* page, LogChannelInfo::Ptr channel);
    ~SetupMathsItem() override;

    // The script is written even when unchanged; every other setter only on a change.
    void setScript(const ulvo::String& script) override;
    const ulvo::String& script() override;
    void setName(const ulvo::String& name) override;
    void setUnits(const ulvo::units::UnitID& units) override;
    void setRange(double minimum, double maximum) override;
    void setAutoScale(bool autoScale) override;
    void setResample(bool enabled, double period) override;
    void setFormat(const ulvo::String& format) override;
    ulvo::String name() const override { return m_channel->name; }
    ulvo::units::UnitID units() const override { return m_channel->units; }
    std::pair<double, double> range() const override { return {m_channel->rangeMin, m_channel->rangeMax}; }
    bool autoScale() const override { return m_channel->flags.autoRange != 0; }
    bool resample() const override { return m_channel->flags.resample != 0; }
    double resampleRate() const override { return m_channel->resampleMs; }
    ulvo::String format() const override { return m_channel->formatText; }
    void beginChanges() override { ++m_depth; }
    void endChanges() override;

    const LogChannelInfo::Ptr& channel() const { return m_channel; }

private:
    void changed();

    // The page may go first while a maths editor still holds the item.
    ulvo::GuardedPtr<SetupMathsPage> m_page;
    LogChannelInfo::Ptr m_channel;
    ulvo::String m_script;
    int m_depth = 0;
    bool m_pending = false;
};

using SetupMathsItemPtr = ulvo::RCPtr<SetupMathsItem>;

} // namespace ryn

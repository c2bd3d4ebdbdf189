/*
 * Lets the maths editor change one maths channel in place: each setter writes straight into the
 * shared LogChannelInfo and then calls changed(), which marks the page modified and ends its edit.
 * Between beginChanges() and endChanges() the values are still written at once; only the report
 * waits, until the outermost bracket closes.
 */
#include "kvt_mathsitem.h"

#include "kvt_mathspage.h"

namespace ryn
{

SetupMathsItem::SetupMathsItem(SetupMathsPage* page, LogChannelInfo::Ptr channel)
    : m_page(page), m_channel(std::move(channel))
{
}

SetupMathsItem::~SetupMathsItem() = default;

void SetupMathsItem::setScript(const ulvo::String& script)
{
    m_script = script;
    m_channel->script = script;
    changed();
}

// Copied from the channel on each call, because the page and others holding the channel can change
// it directly. The reference stays tied to m_script.
const ulvo::String& SetupMathsItem::script()
{
    m_script = m_channel->script;
    return m_script;
}

void SetupMathsItem::setName(const ulvo::String& name)
{
    if (m_channel->name == name)
        return;
    m_channel->name = name;
    changed();
}

void SetupMathsItem::setUnits(const ulvo::units::UnitID& units)
{
    if (m_channel->units == units)
        return;
    m_channel->units = units;
    changed();
}

void SetupMathsItem::setRange(double minimum, double maximum)
{
    // NaN compares unequal, so it always counts as a change.
    if (m_channel->rangeMin == minimum && m_channel->rangeMax == maximum)
        return;
    m_channel->rangeMin = minimum;
    m_channel->rangeMax = maximum;
    changed();
}

void SetupMathsItem::setAutoScale(bool autoScale)
{
    if (autoScale == (m_channel->flags.autoRange != 0))
        return;
    m_channel->flags.autoRange = autoScale ? 1 : 0;
    changed();
}

void SetupMathsItem::setResample(bool enabled, double period)
{
    if (enabled == (m_channel->flags.resample != 0) && m_channel->resampleMs == period)
        return;
    m_channel->flags.resample = enabled ? 1 : 0;
    m_channel->resampleMs = period;
    changed();
}

void SetupMathsItem::setFormat(const ulvo::String& format)
{
    if (m_channel->formatText == format)
        return;
    m_channel->formatText = format;
    // The formatter depends on the text, so it is renewed before the page is told.
    m_channel->updateFormatter();
    changed();
}

void SetupMathsItem::endChanges()
{
    // An unmatched end is ignored rather than opening the bracket for good.
    if (m_depth == 0)
        return;
    // The depth reaches 0 before changed() is called; otherwise the report would only set
    // m_pending again.
    if (--m_depth == 0 && m_pending)
    {
        m_pending = false;
        changed();
    }
}

void SetupMathsItem::changed()
{
    if (m_depth > 0)
    {
        m_pending = true;
        return;
    }
    // Once the page has gone the channel keeps the new value and nobody is told.
    if (SetupMathsPage* page = m_page.get())
    {
        page->markModified();
        page->endEdit();
    }
}

} // namespace ryn

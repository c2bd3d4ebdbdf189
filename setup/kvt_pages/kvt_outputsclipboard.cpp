// The Outputs page's copy and paste: "copydata" text of "outputs" and "output" elements, or a
// plain list of names, each pasted row a new output before the first selected row.
#include "kvt_channelclipboard.h"
#include "kvt_outputspage.h"

#include "setup_editor.h"
#include "setup_logratemodel.h"
#include "setup_textclipboard.h"

#include "vmf_loggersetupkvt.h"

#include "ulvo_exception.h"
#include "ulvo_gui_wx_modelgrid.h"

#include <string>
#include <unordered_map>

namespace ryn
{
namespace
{

const ChannelClipboardFormat& outputsFormat()
{
    static const ChannelClipboardFormat format{
        L"outputs", L"output", {L"name", L"source", L"sensor", L"rate", L"units"}, {}, {}};
    return format;
}

ChannelClipboardItem copiedOutput(const ChannelRow& output, const SetupOutputTraits& traits)
{
    ChannelClipboardItem item;
    item.setAttribute(L"name", output->name);
    item.setAttribute(L"source", output->getBase() ? output->baseName() : ulvo::String());
    item.setAttribute(L"sensor", output->sensor() ? output->sensorName() : ulvo::String());
    item.setAttribute(L"rate", traits.rateOf(output).describe());
    item.setAttribute(L"units", output->units.toString());
    return item;
}

// Copied rows repeat a few rate texts: each is looked up in the rate list once.
class PastedRates
{
public:
    explicit PastedRates(const LoggerSetupKvt& setup) : m_setup(setup) {}
    LogRate operator()(const ulvo::String& text)
    {
        const auto [found, added] = m_known.try_emplace(text.ToStdWstring());
        if (added)
            found->second = m_setup.logRateModel().findByText(text);
        return found->second;
    }

private:
    const LoggerSetupKvt& m_setup;
    std::unordered_map<std::wstring, LogRate> m_known;
};

void fillPastedOutput(LoggerSetupKvt& setup, PastedRates& rates, LogChannelInfo& output,
                      const ChannelClipboardItem& item)
{
    // Empty names find nothing: the searches are skipped, as most copied rows have no sensor.
    if (const ulvo::String source = item.attribute(L"source"); !source.empty())
        if (const LogChannelInfo::Ptr base = setup.findChannel(source))
            output.setBase(base);
    if (const ulvo::String sensor = item.attribute(L"sensor"); !sensor.empty())
        output.setSensor(setup.findSensor(sensor));
    output.setUnits(ulvo::units::UnitID(item.attribute(L"units")));
    output.logRate = rates(item.attribute(L"rate"));
}

} // namespace

bool SetupOutputsPage::canCopy()
{
    return !grid()->selection().isEmpty();
}

bool SetupOutputsPage::canPaste()
{
    return m_clipboard->hasText();
}

void SetupOutputsPage::copy()
{
    ulvo::ModelSelection selection = grid()->selectionForModel(&m_rows);
    selection.makeRows();
    std::vector<ChannelClipboardItem> items;
    std::vector<bool> taken(static_cast<std::size_t>(m_rows.count()), false);
    for (const ulvo::ModelIndex& index : selection)
    {
        const int row = index.row();
        if (row < 0 || row >= m_rows.count() || taken[static_cast<std::size_t>(row)])
            continue;
        taken[static_cast<std::size_t>(row)] = true;
        items.push_back(copiedOutput(m_rows.element(row), m_rows.traits()));
    }
    m_clipboard->setText(ChannelClipboard::write(outputsFormat(), items));
}

void SetupOutputsPage::paste()
{
    pasteText(m_clipboard->text().value_or(ulvo::String()));
}

void SetupOutputsPage::pasteText(const ulvo::String& text)
{
    LoggerSetupKvt& setup = *kvtSetup();
    ChannelClipboard::Content content;
    try
    {
        content = ChannelClipboard::read(text, outputsFormat());
        // Rows carry rates, which a setup without a rate list cannot take: refuse them all.
        if (!content.items.empty())
            setup.logRateModel();
    }
    catch (const std::exception&)
    {
        return;
    }
    const std::vector<int> selected = selectedRows();
    int position = selected.empty() ? m_rows.count() : selected.front();
    int inserted = 0;
    {
        PastedRates rates(setup);
        // The grid and its sorting view take the new rows once, at the end, not row by row.
        const ulvo::SignalBlocker quietSelection(grid()->selectionChanged);
        const ulvo::SignalBlocker quietRows(m_rows.changedSignal());
        const ulvo::SignalBlocker quietInserts(m_rows.rowsInsertedSignal());
        try
        {
            for (const ChannelClipboardItem& item : content.items)
            {
                const LogChannelInfo::Ptr output = appendNewOutput(item.attribute(L"name"));
                moveToPosition(position++);
                ++inserted;
                fillPastedOutput(setup, rates, *output, item);
            }
            for (const ulvo::String& name : content.names)
            {
                appendNewOutput(name);
                moveToPosition(position++);
                ++inserted;
            }
        }
        catch (const ulvo::Exception&)
        {
            // The reading pass refuses every failure known beforehand; anything else ends the
            // paste here, keeping what it inserted.
        }
    }
    if (inserted > 0)
        m_rows.reset();
    endEdit();
    setup.outputs().notifyAllChanged();
    if (inserted == 0)
        return;
    updateButtons();
    statusChanged();
}

} // namespace ryn

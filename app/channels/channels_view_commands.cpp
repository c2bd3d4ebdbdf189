// The channel list's context menu and the commands behind it: properties, adjustment channels
// made from a listed channel, and views added for it.
#include "channels_view.h"

#include "channellist_adjustmentnames.h"

#include "log_channelinfo.h"
#include "log_cursordata.h"
#include "log_logfilemodel.h"
#include "log_mathlibrary.h"
#include "project_appproject.h"
#include "project_mainframeservices.h"
#include "views_adjustmentchannelconfig.h"
#include "workspace_addview.h"

#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_mnemonics.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_stringarg.h"
#include "ulvo_unitsmodel.h"

#include <cmath>

namespace
{

using ulvo::gui::wx::MenuItem;
using ulvo::gui::wx::ThemedPngIcon;

// One menu entry. The label is kept untranslated and goes through translate when the menu is
// built; kind is the name under which findAddView looks up the view type.
struct ChannelViewItem
{
    const wchar_t* label;
    const wchar_t* icon;
    const wchar_t* kind;
    // Gauges are built on the channel; plots are built empty and are given it afterwards.
    bool buildsOnChannel;
};

// The "Add Channel View" entries; a kind without a build function shows disabled.
constexpr ChannelViewItem kGaugeItems[] = {
    {L"Bar View", L"gauge-bar.png", L"BarView", true},
    {L"Bit View", L"gauge-bit.png", L"BitView", true},
    {L"Number View", L"gauge-value.png", L"NumberView", true},
    {L"Status Light", L"statuslight.png", L"StatusLightView", true},
    {L"Tacho", L"gauge-needle.png", L"TachoView", true},
};
constexpr ChannelViewItem kPlotItems[] = {
    {L"Histogram", L"histogram.png", L"HistogramView", false},
    {L"FFT", L"fft.png", L"FFTView", false},
};

// Both conditions matter: a kind may be unknown, or known but have no build function, and neither
// can be added.
bool canAddView(const wchar_t* kind)
{
    const AddViewEntry* entry = findAddView(kind);
    return entry != nullptr && static_cast<bool>(entry->build);
}

// Accepts a null project, so callers need only test the returned log.
ryn::LogFile* mainLogOf(AppProject* project)
{
    return project != nullptr ? project->getMainLogFile() : nullptr;
}

} // namespace

// Column 0 stands for the whole row in the selection test. Rows are visited from the top, so the
// result is ascending whatever order they were selected in.
std::vector<int> ChannelsView::selectedRows() const
{
    std::vector<int> rows;
    for (int row = 0; row < m_model.rowCount(); ++row)
    {
        if (m_grid->isCellSelected(row, 0))
            rows.push_back(row);
    }
    return rows;
}

ulvo::String ChannelsView::subjectChannel() const
{
    const std::vector<int> rows = selectedRows();
    // Only the topmost selected row counts. With a detail row 1 and a channel row 4 selected, the
    // result is empty.
    return rows.empty() ? ulvo::String() : m_model.channelNameAt(rows.front());
}

std::optional<double> ChannelsView::valueAtCursor(const ulvo::String& name, bool converted) const
{
    // The main layer's cursor record holds every channel's value there, as the reader gives it.
    const ryn::CursorRecord* record = project() != nullptr ? project()->getLayerCursorRecord(0) : nullptr;
    if (record == nullptr)
        return std::nullopt;
    for (const ryn::CursorChannelValue& channel : record->values)
    {
        // The first entry with the name decides; later ones are not looked at.
        if (channel.name != name)
            continue;
        const ulvocom::Var& value = converted ? channel.displayValue : channel.value;
        // An undefined value or NaN is reported as no value, so callers can use the number without
        // testing it again.
        if (value.type() == ulvocom::Var::kUndefined || std::isnan(value.toDouble()))
            return std::nullopt;
        return value.toDouble();
    }
    return std::nullopt;
}

// Guards the menu's adjustment part, which acts on exactly one channel. A listed name that the
// main log does not have fails as well.
bool ChannelsView::hasSingleChannelBlock() const
{
    const std::vector<int> rows = selectedRows();
    if (rows.size() != 1)
        return false;
    const ulvo::String name = m_model.channelNameAt(rows.front());
    ryn::LogFile* main = mainLogOf(project());
    return !name.empty() && main != nullptr && main->findChannel(name) != nullptr;
}

void ChannelsView::addContextMenuItems(ulvo::gui::wx::MenuPopup& menu, MenuStyle style,
                                       wxContextMenuEvent* event)
{
    // Pictures go in with the item: GTK makes a plain item without one, which cannot take one later.
    menu.Append(ulvo::translate(L"Configure Channel List...") + configureShortcutSuffix(),
                ulvo::translate(L"Configure the view."), ThemedPngIcon(ulvo::String(L"settings.png")),
                [this] { configure(); });
    menu.AppendSeparator();
    // Taken once while the menu is built; the entries below are enabled by it, and the plot
    // entries pass this same name on when picked.
    const ulvo::String subject = subjectChannel();
    auto* properties =
        menu.Append(ulvo::translate(L"Channel Properties...\tENTER"),
                    ulvo::translate(L"Display properties for the selected channel(s)."),
                    ThemedPngIcon(ulvo::String(L"properties.png")), [this] { showChannelProperties(); });
    properties->Enable(!subject.empty());
    if (hasSingleChannelBlock())
    {
        // hasSingleChannelBlock has just shown that there is a main log with this channel, so the
        // log needs no null test here. The channel's info may still be null and is tested before
        // each use.
        const ryn::LogChannelPtr channel = mainLogOf(project())->findChannel(subject);
        const ryn::LogChannelInfoPtr info = channel ? channel->getInfo() : nullptr;
        if (info && info->flags.calculatedDistance)
        {
            auto* distance =
                menu.Append(wxID_ANY, ulvo::translate(L"Edit Distance Channel..."),
                            ulvo::translate(L"Edit distance channel setup."),
                            MenuItem::Closure(
                                []
                                {
                                    if (AppMainFrameServices* frame = AppMainFrameServices::instance())
                                        frame->runCommand("onConfigDistanceChannel");
                                }));
            distance->setIcon(ThemedPngIcon(ulvo::String(L"distance.png")));
        }
        ulvo::gui::wx::MenuPopup* adjustment = menu.AppendSubMenu(
            ulvo::translate(L"Adjustment Channel"), ThemedPngIcon(ulvo::String(L"adjustment.png")));
        adjustment->Append(ulvo::translate(L"New Adjustment Channel..."),
                           ThemedPngIcon(ulvo::String(L"adjustment.png")),
                           [this] { newAdjustmentChannel(); });
        // Offered only when the cursor has a number for the channel. The label shows the value in
        // display units, while newZeroOffsetChannel reads the unconverted one when the entry is
        // picked.
        if (const std::optional<double> value = valueAtCursor(subject, true))
            adjustment->Append(ryn::zeroOffsetLabel(*value), ThemedPngIcon(ulvo::String(L"zero.png")),
                               [this] { newZeroOffsetChannel(); });
        if (info && info->flags.adjustment)
        {
            adjustment->AppendSeparator();
            // Escaping makes an ampersand in a channel name appear as itself instead of
            // underlining the letter after it.
            adjustment->Append(
                ulvo::String(ulvo::translate(L"Remove '%0'")).arg(ulvo::gui::wx::escapeMnemonics(subject)),
                ThemedPngIcon(ulvo::String(L"cross.png")), [this] { removeAdjustmentChannel(); });
        }
    }
    ulvo::gui::wx::MenuPopup* views =
        menu.AppendSubMenu(ulvo::translate(L"Add Channel View"), ThemedPngIcon(ulvo::String(L"display.png")));
    // Generic because the two tables are arrays of different lengths and therefore of different
    // types.
    const auto addItems = [&](const auto& items)
    {
        for (const ChannelViewItem& item : items)
        {
            const ulvo::String kind = item.kind;
            // The names are fixed when the menu is built. An empty list marks the kinds that get
            // their channel after building.
            const std::vector<ulvo::String> channels =
                item.buildsOnChannel ? selectedChannelNames() : std::vector<ulvo::String>();
            // Captures kind, channels and subject by value, since the closure runs after this loop
            // and its locals are gone. The entry is enabled only if the first selected row is a
            // channel and the kind can be built.
            views
                ->Append(ulvo::translate(item.label), ThemedPngIcon(ulvo::String(item.icon)),
                         [this, kind, channels, subject]
                         {
                             AppPanel* view = addDockedViewOnChannels(kind, project(), channels);
                             const AddViewEntry* entry = findAddView(kind);
                             // Reached by the plots, whose list is empty: they are handed the
                             // subject once the view exists. Gauges were built on their channels
                             // and skip this, as does a kind without a setChannel function.
                             if (view != nullptr && channels.empty() && entry != nullptr && entry->setChannel)
                                 entry->setChannel(*view, subject);
                         })
                ->Enable(!subject.empty() && canAddView(item.kind));
        }
    };
    addItems(kGaugeItems);
    views->AppendSeparator();
    addItems(kPlotItems);
    menu.AppendSeparator();
    // The entries common to all panels go below the channel list's own.
    AppPanel::addContextMenuItems(menu, style, event);
}

// Makes a channel that reads zero at the cursor by adding the negated current value. The
// conditions are tested again here because the method is public and does not rely on the menu's
// checks.
void ChannelsView::newZeroOffsetChannel()
{
    const ulvo::String subject = subjectChannel();
    ryn::LogFile* main = mainLogOf(project());
    if (subject.empty() || main == nullptr || !main->findChannel(subject))
        return;
    // Unconverted, because the offset is applied to the base channel's own values and not to those
    // shown in display units.
    const std::optional<double> value = valueAtCursor(subject, false);
    if (!value)
        return;
    const ulvo::String name = freeAdjustmentName(subject, L".Offset");
    const ryn::LogChannelInfoPtr definition = ryn::LogChannelInfo::makeAdjustmentDefinition(name);
    definition->adjustmentBase = subject;
    // A value of 3.2 gives an offset of -3.2, so the new channel reads 0 there. Subtracting from
    // 0.0 turns a value of 0 into plain 0, where negating it would give -0.
    definition->offset = ulvocom::Var::fromDouble(0.0 - *value);
    // Built last: the script is made from the definition's fields, so base and offset must be set
    // before it.
    definition->script = definition->buildAdjustmentScript();
    addAdjustment(definition, subject);
}

void ChannelsView::newAdjustmentChannel()
{
    const ulvo::String subject = subjectChannel();
    if (subject.empty() || mainLogOf(project()) == nullptr)
        return;
    // Remembered because the modal dialog runs its own event loop, during which the view can be
    // given another project.
    AppProject* current = project();
    const ulvo::String name = freeAdjustmentName(subject, L".Adjustment");
    const ryn::LogChannelInfoPtr definition = ryn::LogChannelInfo::makeAdjustmentDefinition(name);
    definition->adjustmentBase = subject;
    // Guarded because the dialog may be destroyed while its event loop runs; the pointer is tested
    // after ShowModal and again before Destroy.
    ulvo::GuardedPtr<ryn::AdjustmentChannelConfigDialog> dialog(
        new ryn::AdjustmentChannelConfigDialog(this, ulvo::translate(L"New Adjustment Channel"), current));
    dialog->panel().load(*definition);
    const bool accepted = dialog->ShowModal() == wxID_OK && dialog;
    if (accepted)
    {
        // Stores the user's entries in the definition before the script is built from them.
        dialog->panel().store(*definition);
        definition->script = definition->buildAdjustmentScript();
    }
    if (ryn::AdjustmentChannelConfigDialog* still = dialog.get())
        still->Destroy();
    // The definition was named and set up against the earlier project, so it is dropped if the
    // view has a different one by now.
    if (accepted && project() == current)
        addAdjustment(definition, subject);
}

// Needs a project, which both callers have tested for. The lambda tells uniqueAdjustmentName
// whether a candidate is taken.
ulvo::String ChannelsView::freeAdjustmentName(const ulvo::String& base, const ulvo::String& suffix) const
{
    AppProject* current = project();
    const ryn::MathLibrary& library = current->getLogFileModel()->getAdjustmentLibrary();
    return ryn::uniqueAdjustmentName(base, suffix,
                                     [current, &library](const ulvo::String& candidate)
                                     {
                                         if (current->findChannel(candidate) != nullptr)
                                             return true;
                                         // A definition that has not been compiled has no channel
                                         // yet, so findChannel alone would let two new adjustments
                                         // get the same name.
                                         for (const ryn::LogChannelInfoPtr& info : library.channels())
                                         {
                                             if (info && info->name == candidate)
                                                 return true;
                                         }
                                         return false;
                                     });
}

void ChannelsView::addAdjustment(const ryn::LogChannelInfoPtr& definition, const ulvo::String& baseName)
{
    project()->addAdjustmentChannel(definition);
    // Lists the new channel directly behind its base.
    m_model.insertChannelAfter(definition->name, baseName);
    markModified();
    // The pair is queued and tried at once. If the channel already exists its looks are copied
    // now; otherwise the pair waits for the next channelsRebuilt signal.
    m_pendingDisplayCopies.emplace_back(baseName, definition->name);
    copyPendingDisplaySettings();
}

void ChannelsView::copyPendingDisplaySettings()
{
    AppProject* current = project();
    if (current == nullptr)
    {
        m_pendingDisplayCopies.clear();
        return;
    }
    // The copy's setters rebuild the rows, which calls here again: work on a taken list.
    std::vector<std::pair<ulvo::String, ulvo::String>> waiting;
    // After the swap the member list is empty, so a nested call finds none of the pairs being
    // worked on and cannot apply them twice or disturb this loop.
    waiting.swap(m_pendingDisplayCopies);
    for (const auto& [base, made] : waiting)
    {
        // With two pairs waiting and only the first channel made, the first is copied and dropped,
        // and the second goes back to wait for the next rebuild.
        if (current->findChannel(made) != nullptr)
            copyDisplaySettings(base, made);
        else
            m_pendingDisplayCopies.emplace_back(base, made);
    }
}

void ChannelsView::removeAdjustmentChannel()
{
    const ulvo::String subject = subjectChannel();
    ryn::LogFile* main = mainLogOf(project());
    const ryn::LogChannelPtr channel = main && !subject.empty() ? main->findChannel(subject) : nullptr;
    const ryn::LogChannelInfoPtr info = channel ? channel->getInfo() : nullptr;
    // Only channels flagged as adjustments are removed; for a logged channel, an empty selection
    // or no main log this does nothing.
    if (!info || !info->flags.adjustment)
        return;
    project()->removeAdjustmentChannel(info);
}

// Gives the new channel the base's looks, with the limits moved by the new channel's offset. Both
// channels must exist with their info, otherwise nothing is changed.
void ChannelsView::copyDisplaySettings(const ulvo::String& baseName, const ulvo::String& newName)
{
    AppProject* current = project();
    const ryn::LogChannelPtr base = current ? current->findChannel(baseName) : nullptr;
    const ryn::LogChannelPtr made = current ? current->findChannel(newName) : nullptr;
    const ryn::LogChannelInfoPtr baseInfo = base ? base->getInfo() : nullptr;
    const ryn::LogChannelInfoPtr madeInfo = made ? made->getInfo() : nullptr;
    if (!baseInfo || !madeInfo)
        return;
    ryn::ChannelsModel& channels = current->channelsModel();
    // Units set as an override win over the units the channel came with.
    const ulvo::units::UnitID units =
        baseInfo->overrideUnits.isSet() ? baseInfo->overrideUnits : baseInfo->units;
    const ulvo::units::UnitID displayUnits = channels.getDisplayUnits(baseName);
    ryn::ChannelLimits range = channels.getLimits(baseName);
    ryn::ChannelLimits alarms = channels.getAlarms(baseName);
    double offset = madeInfo->offset.toDouble();
    ulvo::units::LinearMap map;
    // The limits are shifted in display units, so the offset is converted first: 1.5 m shown in mm
    // becomes 1500. Without a conversion between the two units the offset is used as it is.
    if (current->getLogFileModel()->getUnitsModel().convert(units, displayUnits, map))
        offset = map(offset);
    // Shifts local copies, so the base keeps its own limits. An enabled maximum of 4000 with an
    // offset of 1500 becomes 5500; a disabled limit is passed on with its value untouched.
    for (ryn::ChannelLimit* limit : {&range.min, &range.max, &alarms.min, &alarms.max})
    {
        if (limit->enabled)
            limit->value += offset;
    }
    channels.setUserBaseUnits(*made, units);
    // A base without display units leaves those of the new channel as they are.
    if (displayUnits.isSet())
        channels.setDisplayUnits(*made, displayUnits);
    channels.setLimits(newName, range);
    channels.setAlarms(newName, alarms);
    channels.setDecimalPlaces(newName, channels.decimalPlacesFor(baseName));
}

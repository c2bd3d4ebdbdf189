/*
 * Builds the texts of the channel views: labels with units, cursor values, differences between two
 * layers, and comment tips. The functions write into the caller's string, finding values by
 * channel name and layer. cellText chooses among the plain, raw and difference forms and also
 * reports the number behind the text and the alarm state; a form that produces nothing ends as the
 * no-value text.
 */
#include "log_channelsmodel.h"

#include "log_channelcelltexts.h"
#include "log_channelinfo.h"
#include "log_channeltexts.h"
#include "log_logcontext.h"

namespace ryn
{

void ChannelsModel::labelText(ulvo::String& out, const ChannelName& name)
{
    const ulvo::String units = unitsText(name);
    out = name.text();
    if (!units.empty())
        out << L" [" << units << L"]";
}

ulvo::String ChannelsModel::getLabelWithUnits(const ChannelName& name)
{
    ulvo::String out;
    labelText(out, name);
    return out;
}

void ChannelsModel::engineeringText(ulvo::String& out, const ulvocom::Var& value, const ChannelName& name,
                                    int layer)
{
    const int decimals = decimalPlacesFor(name);
    // The layer's own file is asked first, because its channel definition decides the format. A
    // missing file, channel or definition falls through to the general format with the same
    // decimals.
    if (LogFile* file = layerLogFile(layer))
    {
        if (const LogChannelPtr channel = file->findChannel(name.text()))
        {
            if (const LogChannelInfoPtr info = channel->getInfo())
            {
                out = info->formatValue(value, decimals);
                return;
            }
        }
    }
    // The qualifier is needed: inside the class the plain name finds the member valueText, which
    // hides the namespace function.
    out = ryn::valueText(value, decimals);
}

void ChannelsModel::valueText(ulvo::String& out, const ChannelName& name, int layer, bool raw)
{
    out.clear();
    // Without a file the text stays empty; a file that merely lacks a cursor value gets the
    // no-value text below.
    if (!layerLogFile(layer))
        return;
    if (hasCursorValue(name, layer))
    {
        const CursorChannelValue& value = *valueIn(name, layer);
        // A maths channel shows its engineering value even when the raw one is asked for.
        if (raw && !value.maths)
            out = ryn::rawValueText(value, RawTextMode::Decimal);
        else
            engineeringText(out, value.displayValue, name, layer);
    }
    if (out.empty())
        out = noValueText();
}

void ChannelsModel::cursorValueText(ulvo::String& out, const ChannelName& name, int layer)
{
    valueText(out, name, layer, false);
}

void ChannelsModel::rawValueText(ulvo::String& out, const ChannelName& name, int layer)
{
    valueText(out, name, layer, true);
}

namespace
{

bool isRawTextMode(int rawMode)
{
    return rawMode == static_cast<int>(RawTextMode::Decimal) ||
           rawMode == static_cast<int>(RawTextMode::Hexadecimal);
}

} // namespace

void ChannelsModel::differenceText(ulvo::String& out, double& number, const CursorChannelValue& p,
                                   const CursorChannelValue& q, int rawMode, int decimals)
{
    if (rawMode != 0)
    {
        // An unrecognised mode writes nothing, which cellText, having cleared the text beforehand,
        // turns into the no-value text.
        if (isRawTextMode(rawMode))
            out = rawDifferenceText(p, q, static_cast<RawTextMode>(rawMode));
        return;
    }
    // Layer minus reference: 12.5 against a reference of 10 gives 2.5.
    const ulvocom::Var difference = p.displayValue - q.displayValue;
    number = difference.toDouble();
    out = signedValueText(difference, decimals);
}

const ulvo::String& ChannelsModel::cellText(ulvo::String& out, double& number, bool& alarm,
                                            const ChannelName& name, int layer, int referenceLayer,
                                            int rawMode)
{
    out.clear();
    const ChannelProperties& properties = record(name);
    const int decimals = decimalPlacesFor(name);
    const CursorChannelValue* p = valueIn(name, layer);
    // A layer compared with itself shows its value, not a zero difference: layer 2 with reference
    // 2 is absolute, layer 2 with reference 0 is a difference and needs a value on both sides.
    const bool absolute = referenceLayer < 0 || referenceLayer == layer;
    const CursorChannelValue* q = absolute ? nullptr : valueIn(name, referenceLayer);
    if (p && (absolute || q))
    {
        if (absolute)
            number = p->displayValue.toDouble();
        if (p->firstLayerOnly && layer != 0)
        {
            out = noValueText();
            number = 0;
        }
        else if (!absolute)
        {
            differenceText(out, number, *p, *q, rawMode, decimals);
        }
        else if (rawMode != 0)
        {
            if (isRawTextMode(rawMode))
                out = ryn::rawValueText(*p, static_cast<RawTextMode>(rawMode));
        }
        else
        {
            engineeringText(out, p->displayValue, name, layer);
        }
        // The test uses the layer's own display value, also when the cell shows a difference or a
        // raw value.
        alarm = properties.alarms.test(p->displayValue) != 0;
    }
    if (out.empty())
    {
        out = noValueText();
        number = 0;
        alarm = false;
    }
    return out;
}

int ChannelsModel::rowKind(int row)
{
    const LogChannelPtr channel = findChannel(rowName(row));
    const LogChannelInfoPtr info = channel ? channel->getInfo() : nullptr;
    return info ? info->kind() : 0;
}

bool ChannelsModel::cellTip(const ulvo::ModelIndex& index, ulvo::String& out)
{
    const ChannelName* name = rowNamePtr(index.row());
    if (!name)
        return false;
    // Columns 0 and 1 both read layer 0, and column 3 reads layer 2.
    LogFile* file = layerLogFile(index.column() == 0 ? 0 : index.column() - 1);
    const LogChannelPtr channel = file ? file->findChannel(name->text()) : nullptr;
    const LogChannelInfoPtr info = channel ? channel->getInfo() : nullptr;
    if (!info)
        return false;
    out = info->comment;
    // A definition without a comment borrows the one of its base definition, if there is one.
    if (out.empty())
    {
        if (const LogChannelInfoPtr base = info->getBase())
            out = base->comment;
    }
    return !out.empty();
}

} // namespace ryn

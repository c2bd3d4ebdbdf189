/*
 * Fills one program-wide table with pointers to help id data, so that other code can name an id as
 * a struct member instead of spelling its key. Registration looks up each key once and stores the
 * address of what it gets back; readers then reach the same table through a const reference. The
 * member path mirrors the key, with a dot where the key has a slash. Registration must come before
 * the first use of a field, and nothing here locks the table, so it should be finished before
 * other threads read it.
 */
#include "shell_textids.h"

namespace ryn
{

namespace
{

// The table is a function-local static, built on the first call and therefore ready even for code
// that runs during static initialisation. It is kept in the unnamed namespace so that writing
// stays inside this file.
TextIds& mutableTextIds()
{
    static TextIds ids;
    return ids;
}

} // namespace

// Returns the live table, not a copy. A reference taken before registerTextIds() stays valid and
// shows the pointers once they are filled in, but a pointer value copied out earlier does not
// change.
const TextIds& textIds()
{
    return mutableTextIds();
}

// A second call repeats the lookups and overwrites the pointers in the same table. The assignments
// do not read one another's fields. To add an id, declare its member in TextIds and add its line
// here; without the line the member exists but has no looked-up data behind it.
void registerTextIds()
{
    TextIds& ids = mutableTextIds();
    // Taking the address works because helpIdData returns a reference. The table does not own the
    // data, so what is referred to must live as long as the table is used.
    ids.App = &ulvo::helpIdData("App");
    // A key without a slash is a pointer directly in the table. Such a member cannot also serve as
    // a group: a key like "App/x" would need App to become a struct.
    ids.GLWindowVPX = &ulvo::helpIdData("GLWindowVPX");
    // Two parts in the key give one group and one field. The compiler checks the member path but
    // not the string, so a misspelt key still builds; compare both sides when copying a line.
    ids.ChannelSelectionDialog.grid = &ulvo::helpIdData("ChannelSelectionDialog/grid");
    ids.ChannelSelectionDialog.propertiesButton =
        &ulvo::helpIdData("ChannelSelectionDialog/propertiesButton");
    // The button fields here end in "Button", while some other dialogs use plain "ok" and
    // "cancel". Take the name from the dialog's own group and do not assume a common form.
    ids.ChannelSelectionDialog.okButton = &ulvo::helpIdData("ChannelSelectionDialog/okButton");
    ids.ChannelSelectionDialog.cancelButton = &ulvo::helpIdData("ChannelSelectionDialog/cancelButton");
    // A group with a single field still needs its own struct, because the key has two parts.
    ids.ChannelsView.Chi = &ulvo::helpIdData("ChannelsView/Chi");
    // The fields longName, idName and displayUnit have separate keys, so help for one of them does
    // not cover the others.
    ids.CreateUnitDialog.quantitySelect = &ulvo::helpIdData("CreateUnitDialog/quantitySelect");
    ids.CreateUnitDialog.longName = &ulvo::helpIdData("CreateUnitDialog/longName");
    ids.CreateUnitDialog.displayUnit = &ulvo::helpIdData("CreateUnitDialog/displayUnit");
    ids.CreateUnitDialog.idName = &ulvo::helpIdData("CreateUnitDialog/idName");
    ids.CreateUnitDialog.aliases = &ulvo::helpIdData("CreateUnitDialog/aliases");
    ids.CreateUnitDialog.sourceUnit = &ulvo::helpIdData("CreateUnitDialog/sourceUnit");
    // Multiplier and offset are registered one by one. The signal model further down has an Offset
    // of its own with a capital letter, under a different key.
    ids.CreateUnitDialog.multiplier = &ulvo::helpIdData("CreateUnitDialog/multiplier");
    ids.CreateUnitDialog.offset = &ulvo::helpIdData("CreateUnitDialog/offset");
    ids.CreateUnitDialog.infoLabel = &ulvo::helpIdData("CreateUnitDialog/infoLabel");
    ids.CreateUnitDialog.description = &ulvo::helpIdData("CreateUnitDialog/description");
    ids.CreateUnitDialog.okButton = &ulvo::helpIdData("CreateUnitDialog/okButton");
    ids.CreateUnitDialog.cancelButton = &ulvo::helpIdData("CreateUnitDialog/cancelButton");
    // Three parts in the key give two nested groups: "KPS/CanFrameModel/Name" is
    // ids.KPS.CanFrameModel.Name. The upper-case KPS is a different member from the lower-case kps
    // at the end of this function, and the two must not be swapped.
    ids.KPS.CanFrameModel.Name = &ulvo::helpIdData("KPS/CanFrameModel/Name");
    ids.KPS.CanFrameModel.Id = &ulvo::helpIdData("KPS/CanFrameModel/Id");
    ids.KPS.CanFrameModel.Protocol = &ulvo::helpIdData("KPS/CanFrameModel/Protocol");
    ids.KPS.CanFrameModel.Dlc = &ulvo::helpIdData("KPS/CanFrameModel/Dlc");
    ids.KPS.CanFrameModel.Info = &ulvo::helpIdData("KPS/CanFrameModel/Info");
    ids.KPS.CanFrameModel.Logging = &ulvo::helpIdData("KPS/CanFrameModel/Logging");
    // Fields of the models under KPS start with a capital, unlike those of the dialogs, and the
    // keys follow the same spelling.
    ids.KPS.CanSignalsModel.Address = &ulvo::helpIdData("KPS/CanSignalsModel/Address");
    ids.KPS.CanSignalsModel.OBDIISignal = &ulvo::helpIdData("KPS/CanSignalsModel/OBDIISignal");
    ids.KPS.CanSignalsModel.OBDIIRequestRate = &ulvo::helpIdData("KPS/CanSignalsModel/OBDIIRequestRate");
    ids.KPS.CanSignalsModel.StartBit = &ulvo::helpIdData("KPS/CanSignalsModel/StartBit");
    ids.KPS.CanSignalsModel.Length = &ulvo::helpIdData("KPS/CanSignalsModel/Length");
    ids.KPS.CanSignalsModel.ValueType = &ulvo::helpIdData("KPS/CanSignalsModel/ValueType");
    ids.KPS.CanSignalsModel.ByteOrder = &ulvo::helpIdData("KPS/CanSignalsModel/ByteOrder");
    ids.KPS.CanSignalsModel.Multiplex = &ulvo::helpIdData("KPS/CanSignalsModel/Multiplex");
    // The capital also matters to the language here: lower-case "signed" is a keyword and could
    // not name a member.
    ids.KPS.CanSignalsModel.Signed = &ulvo::helpIdData("KPS/CanSignalsModel/Signed");
    ids.KPS.CanSignalsModel.Scalar = &ulvo::helpIdData("KPS/CanSignalsModel/Scalar");
    ids.KPS.CanSignalsModel.Offset = &ulvo::helpIdData("KPS/CanSignalsModel/Offset");
    ids.KPS.CanSignalsModel.Reciprocal = &ulvo::helpIdData("KPS/CanSignalsModel/Reciprocal");
    ids.KPS.CanSignalsModel.Units = &ulvo::helpIdData("KPS/CanSignalsModel/Units");
    ids.KPS.CanSignalsModel.InitialValue = &ulvo::helpIdData("KPS/CanSignalsModel/InitialValue");
    // This dialog sits inside the KPS group, so its key needs the "KPS/" prefix; its buttons are
    // plain "ok" and "cancel".
    ids.KPS.ImportDbcDialog.tree = &ulvo::helpIdData("KPS/ImportDbcDialog/tree");
    ids.KPS.ImportDbcDialog.ok = &ulvo::helpIdData("KPS/ImportDbcDialog/ok");
    ids.KPS.ImportDbcDialog.cancel = &ulvo::helpIdData("KPS/ImportDbcDialog/cancel");
    // Name is also a field of CanFrameModel. The group in the middle of the key keeps the two
    // apart.
    ids.KPS.SensorLibraryModel.Name = &ulvo::helpIdData("KPS/SensorLibraryModel/Name");
    // Although the name begins with Kps, this group stands at the top of the table and not under
    // KPS. Its keys therefore have two parts, as in "KpsPiDashAlarmsDialog/rpmChannel".
    ids.KpsPiDashAlarmsDialog.alarmsGrid = &ulvo::helpIdData("KpsPiDashAlarmsDialog/alarmsGrid");
    ids.KpsPiDashAlarmsDialog.rpmChannelLabel = &ulvo::helpIdData("KpsPiDashAlarmsDialog/rpmChannelLabel");
    ids.KpsPiDashAlarmsDialog.rpmChannel = &ulvo::helpIdData("KpsPiDashAlarmsDialog/rpmChannel");
    // A label and the control beside it have separate entries, so a change to one key leaves the
    // other untouched. The long lines are merely wrapped; the key is still a single string.
    ids.KpsPiDashAlarmsDialog.rpmThresholdLabel =
        &ulvo::helpIdData("KpsPiDashAlarmsDialog/rpmThresholdLabel");
    ids.KpsPiDashAlarmsDialog.rpmThreshold = &ulvo::helpIdData("KpsPiDashAlarmsDialog/rpmThreshold");
    ids.KpsPiDashAlarmsDialog.alarmAcknowledgeChannelLabel =
        &ulvo::helpIdData("KpsPiDashAlarmsDialog/alarmAcknowledgeChannelLabel");
    ids.KpsPiDashAlarmsDialog.gearChannel = &ulvo::helpIdData("KpsPiDashAlarmsDialog/gearChannel");
    ids.KpsPiDashAlarmsDialog.acknowledgeTimeoutLabel =
        &ulvo::helpIdData("KpsPiDashAlarmsDialog/acknowledgeTimeoutLabel");
    ids.KpsPiDashAlarmsDialog.acknowledgeTimeout =
        &ulvo::helpIdData("KpsPiDashAlarmsDialog/acknowledgeTimeout");
    ids.KpsPiDashAlarmsDialog.acknowledgeUnitsLabel =
        &ulvo::helpIdData("KpsPiDashAlarmsDialog/acknowledgeUnitsLabel");
    // The same pairing holds for the gauge number: the key with "Label" at the end and the one
    // without it are independent lookups.
    ids.KpsPiDashAlarmsDialog.textGaugeNumberLabel =
        &ulvo::helpIdData("KpsPiDashAlarmsDialog/textGaugeNumberLabel");
    ids.KpsPiDashAlarmsDialog.textGaugeNumber = &ulvo::helpIdData("KpsPiDashAlarmsDialog/textGaugeNumber");
    ids.KpsPiDashAlarmsDialog.propertyForm = &ulvo::helpIdData("KpsPiDashAlarmsDialog/propertyForm");
    // The radio entries stand for the choices, and the fields that go with a choice have keys of
    // their own. The value choice has three: valueBit, valueUint and valueDouble.
    ids.KpsPiDashItemEditorDialog.labelRadio = &ulvo::helpIdData("KpsPiDashItemEditorDialog/labelRadio");
    ids.KpsPiDashItemEditorDialog.labelEdit = &ulvo::helpIdData("KpsPiDashItemEditorDialog/labelEdit");
    ids.KpsPiDashItemEditorDialog.valueRadio = &ulvo::helpIdData("KpsPiDashItemEditorDialog/valueRadio");
    ids.KpsPiDashItemEditorDialog.valueBit = &ulvo::helpIdData("KpsPiDashItemEditorDialog/valueBit");
    ids.KpsPiDashItemEditorDialog.valueUint = &ulvo::helpIdData("KpsPiDashItemEditorDialog/valueUint");
    ids.KpsPiDashItemEditorDialog.valueDouble = &ulvo::helpIdData("KpsPiDashItemEditorDialog/valueDouble");
    ids.KpsPiDashItemEditorDialog.inputRadio = &ulvo::helpIdData("KpsPiDashItemEditorDialog/inputRadio");
    ids.KpsPiDashItemEditorDialog.inputSelector =
        &ulvo::helpIdData("KpsPiDashItemEditorDialog/inputSelector");
    // The format has three entries, for the info button, the label and the edit field.
    ids.KpsPiDashItemEditorDialog.formatInfoButton =
        &ulvo::helpIdData("KpsPiDashItemEditorDialog/formatInfoButton");
    ids.KpsPiDashItemEditorDialog.formatLabel = &ulvo::helpIdData("KpsPiDashItemEditorDialog/formatLabel");
    ids.KpsPiDashItemEditorDialog.formatEdit = &ulvo::helpIdData("KpsPiDashItemEditorDialog/formatEdit");
    ids.KpsPiDashItemEditorDialog.decimalsLabel =
        &ulvo::helpIdData("KpsPiDashItemEditorDialog/decimalsLabel");
    ids.KpsPiDashItemEditorDialog.decimalsEdit = &ulvo::helpIdData("KpsPiDashItemEditorDialog/decimalsEdit");
    // Five field names here also occur in KpsPiDashAlarmsDialog: alarmsGrid, rpmChannelLabel,
    // rpmChannel, gearChannel and propertyForm. They are looked up under this dialog's prefix, so
    // a line copied between the groups must change on both sides of the assignment.
    ids.KpsPiDashShiftLightsDialog.alarmsGrid = &ulvo::helpIdData("KpsPiDashShiftLightsDialog/alarmsGrid");
    ids.KpsPiDashShiftLightsDialog.rpmChannelLabel =
        &ulvo::helpIdData("KpsPiDashShiftLightsDialog/rpmChannelLabel");
    ids.KpsPiDashShiftLightsDialog.rpmChannel = &ulvo::helpIdData("KpsPiDashShiftLightsDialog/rpmChannel");
    ids.KpsPiDashShiftLightsDialog.gearChannelLabel =
        &ulvo::helpIdData("KpsPiDashShiftLightsDialog/gearChannelLabel");
    ids.KpsPiDashShiftLightsDialog.gearChannel = &ulvo::helpIdData("KpsPiDashShiftLightsDialog/gearChannel");
    ids.KpsPiDashShiftLightsDialog.propertyForm =
        &ulvo::helpIdData("KpsPiDashShiftLightsDialog/propertyForm");
    // The edit fields are minEdit and maxEdit here, while MathEditor calls its own scaleMin and
    // scaleMax next to the same minLabel and maxLabel.
    ids.GridPropertyCalculatorDialog.minLabel = &ulvo::helpIdData("GridPropertyCalculatorDialog/minLabel");
    ids.GridPropertyCalculatorDialog.minEdit = &ulvo::helpIdData("GridPropertyCalculatorDialog/minEdit");
    ids.GridPropertyCalculatorDialog.maxLabel = &ulvo::helpIdData("GridPropertyCalculatorDialog/maxLabel");
    ids.GridPropertyCalculatorDialog.maxEdit = &ulvo::helpIdData("GridPropertyCalculatorDialog/maxEdit");
    ids.GridPropertyCalculatorDialog.calculateButton =
        &ulvo::helpIdData("GridPropertyCalculatorDialog/calculateButton");
    // Two grids in one panel, so a plain "grid" as in other groups would not tell them apart.
    ids.InstalledEcuPanel.namesGrid = &ulvo::helpIdData("InstalledEcuPanel/namesGrid");
    ids.InstalledEcuPanel.versionsGrid = &ulvo::helpIdData("InstalledEcuPanel/versionsGrid");
    // The capital F is part of both the member and the key. The export action has its own entry,
    // ids.actions.exportkml, in another group.
    ids.KmlTrackExportDialog.Fs = &ulvo::helpIdData("KmlTrackExportDialog/Fs");
    // This is the largest group, with 46 fields. It is flat: a "lane" or "channel" prefix takes
    // the place of a nested struct, so the key is "LogLaneConfig/laneAutoRange" and has no third
    // part.
    ids.LogLaneConfig.laneDivider = &ulvo::helpIdData("LogLaneConfig/laneDivider");
    ids.LogLaneConfig.channelDivider = &ulvo::helpIdData("LogLaneConfig/channelDivider");
    ids.LogLaneConfig.addLane = &ulvo::helpIdData("LogLaneConfig/addLane");
    ids.LogLaneConfig.addChannel = &ulvo::helpIdData("LogLaneConfig/addChannel");
    ids.LogLaneConfig.removeSelected = &ulvo::helpIdData("LogLaneConfig/removeSelected");
    ids.LogLaneConfig.moveUp = &ulvo::helpIdData("LogLaneConfig/moveUp");
    ids.LogLaneConfig.moveDown = &ulvo::helpIdData("LogLaneConfig/moveDown");
    // The lane switches put "Show" after the prefix and use the singular, as in laneShowLegend.
    // The options panel below has showLegends, which is a separate id.
    ids.LogLaneConfig.laneShowLegend = &ulvo::helpIdData("LogLaneConfig/laneShowLegend");
    ids.LogLaneConfig.laneShowLayer = &ulvo::helpIdData("LogLaneConfig/laneShowLayer");
    ids.LogLaneConfig.laneShowDelta = &ulvo::helpIdData("LogLaneConfig/laneShowDelta");
    ids.LogLaneConfig.laneMultiAxis = &ulvo::helpIdData("LogLaneConfig/laneMultiAxis");
    // The switch is laneAutoRange, and its bounds add "Min" or "Max" to that whole name. One key
    // being the start of another does not make them one entry.
    ids.LogLaneConfig.laneAutoRange = &ulvo::helpIdData("LogLaneConfig/laneAutoRange");
    ids.LogLaneConfig.laneAutoRangeMinLabel = &ulvo::helpIdData("LogLaneConfig/laneAutoRangeMinLabel");
    ids.LogLaneConfig.laneAutoRangeMin = &ulvo::helpIdData("LogLaneConfig/laneAutoRangeMin");
    ids.LogLaneConfig.laneAutoRangeMaxLabel = &ulvo::helpIdData("LogLaneConfig/laneAutoRangeMaxLabel");
    ids.LogLaneConfig.laneAutoRangeMax = &ulvo::helpIdData("LogLaneConfig/laneAutoRangeMax");
    // The user range repeats the pattern of the automatic one: a switch, then a label and a field
    // for each bound, five entries in total.
    ids.LogLaneConfig.laneUserRange = &ulvo::helpIdData("LogLaneConfig/laneUserRange");
    ids.LogLaneConfig.laneUserRangeMinLabel = &ulvo::helpIdData("LogLaneConfig/laneUserRangeMinLabel");
    ids.LogLaneConfig.laneUserRangeMin = &ulvo::helpIdData("LogLaneConfig/laneUserRangeMin");
    ids.LogLaneConfig.laneUserRangeMaxLabel = &ulvo::helpIdData("LogLaneConfig/laneUserRangeMaxLabel");
    ids.LogLaneConfig.laneUserRangeMax = &ulvo::helpIdData("LogLaneConfig/laneUserRangeMax");
    // From here on the fields concern a channel within a lane, although they remain in the same
    // struct.
    ids.LogLaneConfig.channelLabel = &ulvo::helpIdData("LogLaneConfig/channelLabel");
    ids.LogLaneConfig.channelPicker = &ulvo::helpIdData("LogLaneConfig/channelPicker");
    // The colour and its override are two ids. Code that wants the override must name
    // channelColourOverride and not channelColour.
    ids.LogLaneConfig.channelColour = &ulvo::helpIdData("LogLaneConfig/channelColour");
    ids.LogLaneConfig.channelColourOverride = &ulvo::helpIdData("LogLaneConfig/channelColourOverride");
    ids.LogLaneConfig.channelDrawAxis = &ulvo::helpIdData("LogLaneConfig/channelDrawAxis");
    // The channel bounds drop the word "Range": the switch is channelAutoRange but its lower bound
    // is channelAutoMin, where the lane has laneAutoRangeMin. Replacing "lane" by "channel" in a
    // name therefore does not give a valid field.
    ids.LogLaneConfig.channelAutoRange = &ulvo::helpIdData("LogLaneConfig/channelAutoRange");
    ids.LogLaneConfig.channelAutoMinLabel = &ulvo::helpIdData("LogLaneConfig/channelAutoMinLabel");
    ids.LogLaneConfig.channelAutoMin = &ulvo::helpIdData("LogLaneConfig/channelAutoMin");
    ids.LogLaneConfig.channelAutoMaxLabel = &ulvo::helpIdData("LogLaneConfig/channelAutoMaxLabel");
    ids.LogLaneConfig.channelAutoMax = &ulvo::helpIdData("LogLaneConfig/channelAutoMax");
    // The user range of a channel is shortened in the same way, so the bound is channelUserMin and
    // not channelUserRangeMin.
    ids.LogLaneConfig.channelUserRange = &ulvo::helpIdData("LogLaneConfig/channelUserRange");
    ids.LogLaneConfig.channelUserMinLabel = &ulvo::helpIdData("LogLaneConfig/channelUserMinLabel");
    ids.LogLaneConfig.channelUserMin = &ulvo::helpIdData("LogLaneConfig/channelUserMin");
    ids.LogLaneConfig.channelUserMaxLabel = &ulvo::helpIdData("LogLaneConfig/channelUserMaxLabel");
    ids.LogLaneConfig.channelUserMax = &ulvo::helpIdData("LogLaneConfig/channelUserMax");
    // Height, offset and column of the axis come as label and field pairs, six entries in total.
    ids.LogLaneConfig.channelAxisHeightLabel = &ulvo::helpIdData("LogLaneConfig/channelAxisHeightLabel");
    ids.LogLaneConfig.channelAxisHeight = &ulvo::helpIdData("LogLaneConfig/channelAxisHeight");
    ids.LogLaneConfig.channelAxisOffsetLabel = &ulvo::helpIdData("LogLaneConfig/channelAxisOffsetLabel");
    ids.LogLaneConfig.channelAxisOffset = &ulvo::helpIdData("LogLaneConfig/channelAxisOffset");
    ids.LogLaneConfig.channelAxisColumnLabel = &ulvo::helpIdData("LogLaneConfig/channelAxisColumnLabel");
    ids.LogLaneConfig.channelAxisColumn = &ulvo::helpIdData("LogLaneConfig/channelAxisColumn");
    // The last four entries of the group have no matching label entry.
    ids.LogLaneConfig.channelShowChartLines = &ulvo::helpIdData("LogLaneConfig/channelShowChartLines");
    ids.LogLaneConfig.channelHighlightLimits = &ulvo::helpIdData("LogLaneConfig/channelHighlightLimits");
    ids.LogLaneConfig.channelShowLimitBounds = &ulvo::helpIdData("LogLaneConfig/channelShowLimitBounds");
    ids.LogLaneConfig.channelProperties = &ulvo::helpIdData("LogLaneConfig/channelProperties");
    // These fields belong to the view as a whole and share no entries with LogLaneConfig, even
    // where the words are close: showLayers here, laneShowLayer there.
    ids.LogViewOptionsPanel.trackGlobalViewRange =
        &ulvo::helpIdData("LogViewOptionsPanel/trackGlobalViewRange");
    ids.LogViewOptionsPanel.highlightNonPrimaryAreas =
        &ulvo::helpIdData("LogViewOptionsPanel/highlightNonPrimaryAreas");
    ids.LogViewOptionsPanel.showSamplePoints = &ulvo::helpIdData("LogViewOptionsPanel/showSamplePoints");
    ids.LogViewOptionsPanel.showLapStrip = &ulvo::helpIdData("LogViewOptionsPanel/showLapStrip");
    ids.LogViewOptionsPanel.showSegmentStrip = &ulvo::helpIdData("LogViewOptionsPanel/showSegmentStrip");
    ids.LogViewOptionsPanel.showLayers = &ulvo::helpIdData("LogViewOptionsPanel/showLayers");
    ids.LogViewOptionsPanel.showLegends = &ulvo::helpIdData("LogViewOptionsPanel/showLegends");
    ids.LogViewOptionsPanel.showViewBox = &ulvo::helpIdData("LogViewOptionsPanel/showViewBox");
    ids.LogViewOptionsPanel.showMarkers = &ulvo::helpIdData("LogViewOptionsPanel/showMarkers");
    // marginSize is the one field in this group with neither a "show" prefix nor a name that reads
    // as a switch; it has no separate label entry.
    ids.LogViewOptionsPanel.marginSize = &ulvo::helpIdData("LogViewOptionsPanel/marginSize");
    // MathEditor and the MathsEditor group further down differ by one letter and are separate
    // structs with different fields. Since the fields do not overlap, mixing up the member names
    // fails to compile, but mixing up the strings does not.
    ids.MathEditor.name = &ulvo::helpIdData("MathEditor/name");
    ids.MathEditor.units = &ulvo::helpIdData("MathEditor/units");
    // The resample switch and its value in milliseconds are separate entries, like autoScale and
    // the two scale limits.
    ids.MathEditor.resample = &ulvo::helpIdData("MathEditor/resample");
    ids.MathEditor.resampleMillisec = &ulvo::helpIdData("MathEditor/resampleMillisec");
    ids.MathEditor.autoScale = &ulvo::helpIdData("MathEditor/autoScale");
    ids.MathEditor.minLabel = &ulvo::helpIdData("MathEditor/minLabel");
    ids.MathEditor.scaleMin = &ulvo::helpIdData("MathEditor/scaleMin");
    ids.MathEditor.maxLabel = &ulvo::helpIdData("MathEditor/maxLabel");
    ids.MathEditor.scaleMax = &ulvo::helpIdData("MathEditor/scaleMax");
    ids.MathEditor.formatLabel = &ulvo::helpIdData("MathEditor/formatLabel");
    ids.MathEditor.format = &ulvo::helpIdData("MathEditor/format");
    ids.MathEditor.toolbar = &ulvo::helpIdData("MathEditor/toolbar");
    ids.MathEditor.scriptPanel = &ulvo::helpIdData("MathEditor/scriptPanel");
    ids.MathEditor.errors = &ulvo::helpIdData("MathEditor/errors");
    // This editor has an apply entry besides ok and cancel, and none of the three carries the
    // "Button" ending that insertButton has.
    ids.MathEditor.ok = &ulvo::helpIdData("MathEditor/ok");
    ids.MathEditor.cancel = &ulvo::helpIdData("MathEditor/cancel");
    ids.MathEditor.apply = &ulvo::helpIdData("MathEditor/apply");
    // The selector, the list and the button for inserting are three ids; selectInsertList is not
    // another name for insertList.
    ids.MathEditor.selectInsertList = &ulvo::helpIdData("MathEditor/selectInsertList");
    ids.MathEditor.insertList = &ulvo::helpIdData("MathEditor/insertList");
    ids.MathEditor.insertButton = &ulvo::helpIdData("MathEditor/insertButton");
    // The spelling with "s" is intended to match the key "MathsEditor/code"; changing one side
    // alone breaks the mirror between path and key.
    ids.MathsEditor.code = &ulvo::helpIdData("MathsEditor/code");
    ids.MathsEditor.scriptStatus = &ulvo::helpIdData("MathsEditor/scriptStatus");
    // The four fields are named exactly as in ChannelSelectionDialog. A line copied from there
    // with the old string would compile and silently show the other dialog's id.
    ids.ModelSelectionDialog.grid = &ulvo::helpIdData("ModelSelectionDialog/grid");
    ids.ModelSelectionDialog.propertiesButton = &ulvo::helpIdData("ModelSelectionDialog/propertiesButton");
    ids.ModelSelectionDialog.okButton = &ulvo::helpIdData("ModelSelectionDialog/okButton");
    ids.ModelSelectionDialog.cancelButton = &ulvo::helpIdData("ModelSelectionDialog/cancelButton");
    // Channels and layers each have a count with its label: numChannels and numLayers. The
    // configuration panel is registered separately from the layer count.
    ids.PaletteDialog.numChannelsLabel = &ulvo::helpIdData("PaletteDialog/numChannelsLabel");
    ids.PaletteDialog.numChannels = &ulvo::helpIdData("PaletteDialog/numChannels");
    ids.PaletteDialog.showBrightness = &ulvo::helpIdData("PaletteDialog/showBrightness");
    // Load, save and generate have no "Button" ending in this group.
    ids.PaletteDialog.load = &ulvo::helpIdData("PaletteDialog/load");
    ids.PaletteDialog.save = &ulvo::helpIdData("PaletteDialog/save");
    ids.PaletteDialog.generate = &ulvo::helpIdData("PaletteDialog/generate");
    ids.PaletteDialog.numLayersLabel = &ulvo::helpIdData("PaletteDialog/numLayersLabel");
    ids.PaletteDialog.numLayers = &ulvo::helpIdData("PaletteDialog/numLayers");
    ids.PaletteDialog.layerConfigPanel = &ulvo::helpIdData("PaletteDialog/layerConfigPanel");
    // The field is simply "label", because this dialog has one label entry and needs no further
    // word to tell it apart.
    ids.PickConversionDialog.label = &ulvo::helpIdData("PickConversionDialog/label");
    ids.PickConversionDialog.grid = &ulvo::helpIdData("PickConversionDialog/grid");
    ids.PickConversionDialog.okButton = &ulvo::helpIdData("PickConversionDialog/okButton");
    ids.PickConversionDialog.cancelButton = &ulvo::helpIdData("PickConversionDialog/cancelButton");
    // A field with this same name is registered again under ids.kps.PropertyForm. The keys differ
    // by the "kps/" prefix, so the two pointers come from separate lookups.
    ids.PropertyForm.noPropertiesLabel = &ulvo::helpIdData("PropertyForm/noPropertiesLabel");
    // These 26 entries name actions instead of controls. The fields use full verbs and objects
    // such as newSetup, since a bare "new" is a keyword and could not be a member.
    ids.SetupEditorActions.newSetup = &ulvo::helpIdData("SetupEditorActions/newSetup");
    ids.SetupEditorActions.openSetup = &ulvo::helpIdData("SetupEditorActions/openSetup");
    ids.SetupEditorActions.saveSetup = &ulvo::helpIdData("SetupEditorActions/saveSetup");
    ids.SetupEditorActions.saveSetupAs = &ulvo::helpIdData("SetupEditorActions/saveSetupAs");
    ids.SetupEditorActions.report = &ulvo::helpIdData("SetupEditorActions/report");
    ids.SetupEditorActions.compare = &ulvo::helpIdData("SetupEditorActions/compare");
    // The import actions write their formats in capitals, as in importDBC, while the dialog group
    // is spelt ImportDbcDialog. The case has to match the key exactly.
    ids.SetupEditorActions.importDBC = &ulvo::helpIdData("SetupEditorActions/importDBC");
    ids.SetupEditorActions.importCTS = &ulvo::helpIdData("SetupEditorActions/importCTS");
    ids.SetupEditorActions.importA2L = &ulvo::helpIdData("SetupEditorActions/importA2L");
    ids.SetupEditorActions.extractSetup = &ulvo::helpIdData("SetupEditorActions/extractSetup");
    ids.SetupEditorActions.audit = &ulvo::helpIdData("SetupEditorActions/audit");
    ids.SetupEditorActions.programSetup = &ulvo::helpIdData("SetupEditorActions/programSetup");
    ids.SetupEditorActions.permissions = &ulvo::helpIdData("SetupEditorActions/permissions");
    ids.SetupEditorActions.makeBaseSetup = &ulvo::helpIdData("SetupEditorActions/makeBaseSetup");
    // The two conversions differ in their last word alone, so check the ending on both sides when
    // editing these wrapped lines.
    ids.SetupEditorActions.convertSetupToLogger =
        &ulvo::helpIdData("SetupEditorActions/convertSetupToLogger");
    ids.SetupEditorActions.convertSetupToDescriptor =
        &ulvo::helpIdData("SetupEditorActions/convertSetupToDescriptor");
    ids.SetupEditorActions.editBrindle = &ulvo::helpIdData("SetupEditorActions/editBrindle");
    // undo and undoHistory are separate actions with separate ids; redo has no history entry.
    ids.SetupEditorActions.undo = &ulvo::helpIdData("SetupEditorActions/undo");
    ids.SetupEditorActions.redo = &ulvo::helpIdData("SetupEditorActions/redo");
    ids.SetupEditorActions.undoHistory = &ulvo::helpIdData("SetupEditorActions/undoHistory");
    ids.SetupEditorActions.copy = &ulvo::helpIdData("SetupEditorActions/copy");
    ids.SetupEditorActions.paste = &ulvo::helpIdData("SetupEditorActions/paste");
    ids.SetupEditorActions.hexCanIds = &ulvo::helpIdData("SetupEditorActions/hexCanIds");
    ids.SetupEditorActions.testSetup = &ulvo::helpIdData("SetupEditorActions/testSetup");
    // The mixed case in this name has to be kept in the member and in the key alike.
    ids.SetupEditorActions.resetRK99Comcodes = &ulvo::helpIdData("SetupEditorActions/resetRK99Comcodes");
    ids.SetupEditorActions.generateBinary = &ulvo::helpIdData("SetupEditorActions/generateBinary");
    // SetupPageKpsCan and the SetupPageKpsCanMessage group after it are separate structs. The
    // slash ends the group name, so "SetupPageKpsCan/addButton" and
    // "SetupPageKpsCanMessage/addButton" are different keys.
    ids.SetupPageKpsCan.importButton = &ulvo::helpIdData("SetupPageKpsCan/importButton");
    ids.SetupPageKpsCan.editButton = &ulvo::helpIdData("SetupPageKpsCan/editButton");
    ids.SetupPageKpsCan.addButton = &ulvo::helpIdData("SetupPageKpsCan/addButton");
    ids.SetupPageKpsCan.removeButton = &ulvo::helpIdData("SetupPageKpsCan/removeButton");
    ids.SetupPageKpsCan.tree = &ulvo::helpIdData("SetupPageKpsCan/tree");
    ids.SetupPageKpsCanMessage.properties = &ulvo::helpIdData("SetupPageKpsCanMessage/properties");
    ids.SetupPageKpsCanMessage.addButton = &ulvo::helpIdData("SetupPageKpsCanMessage/addButton");
    ids.SetupPageKpsCanMessage.removeButton = &ulvo::helpIdData("SetupPageKpsCanMessage/removeButton");
    ids.SetupPageKpsCanMessage.messageView = &ulvo::helpIdData("SetupPageKpsCanMessage/messageView");
    // The label and the selector share the stem "multiplexor", spelt with "or"; the field in the
    // signal model is called Multiplex.
    ids.SetupPageKpsCanMessage.multiplexorLabel =
        &ulvo::helpIdData("SetupPageKpsCanMessage/multiplexorLabel");
    ids.SetupPageKpsCanMessage.multiplexorSelector =
        &ulvo::helpIdData("SetupPageKpsCanMessage/multiplexorSelector");
    ids.SetupPageKpsCanMessage.signals = &ulvo::helpIdData("SetupPageKpsCanMessage/signals");
    // Two entries end in "Div", showDiv and channelsDiv, next to the switches and buttons. They
    // are looked up like the rest and need no special handling here.
    ids.SetupPageKpsChannels.showDiv = &ulvo::helpIdData("SetupPageKpsChannels/showDiv");
    ids.SetupPageKpsChannels.showOutputs = &ulvo::helpIdData("SetupPageKpsChannels/showOutputs");
    ids.SetupPageKpsChannels.showSources = &ulvo::helpIdData("SetupPageKpsChannels/showSources");
    ids.SetupPageKpsChannels.showPredefined = &ulvo::helpIdData("SetupPageKpsChannels/showPredefined");
    ids.SetupPageKpsChannels.channelsDiv = &ulvo::helpIdData("SetupPageKpsChannels/channelsDiv");
    ids.SetupPageKpsChannels.addButton = &ulvo::helpIdData("SetupPageKpsChannels/addButton");
    ids.SetupPageKpsChannels.removeButton = &ulvo::helpIdData("SetupPageKpsChannels/removeButton");
    ids.SetupPageKpsChannels.grid = &ulvo::helpIdData("SetupPageKpsChannels/grid");
    // The fields addButton, removeButton and grid also occur in SetupPageKpsChannels; info occurs
    // again in SetupPageKpsLogger. The page name in the key is what separates them.
    ids.SetupPageKpsConditions.info = &ulvo::helpIdData("SetupPageKpsConditions/info");
    ids.SetupPageKpsConditions.addButton = &ulvo::helpIdData("SetupPageKpsConditions/addButton");
    ids.SetupPageKpsConditions.removeButton = &ulvo::helpIdData("SetupPageKpsConditions/removeButton");
    ids.SetupPageKpsConditions.grid = &ulvo::helpIdData("SetupPageKpsConditions/grid");
    ids.SetupPageKpsLogger.info = &ulvo::helpIdData("SetupPageKpsLogger/info");
    // Label and control are paired here as in the dialogs above, for example displayTypeLabel with
    // displayType.
    ids.SetupPageKpsPiDash.displayTypeLabel = &ulvo::helpIdData("SetupPageKpsPiDash/displayTypeLabel");
    ids.SetupPageKpsPiDash.displayType = &ulvo::helpIdData("SetupPageKpsPiDash/displayType");
    ids.SetupPageKpsPiDash.pageSelectChannelLabel =
        &ulvo::helpIdData("SetupPageKpsPiDash/pageSelectChannelLabel");
    ids.SetupPageKpsPiDash.pageSelectChannel = &ulvo::helpIdData("SetupPageKpsPiDash/pageSelectChannel");
    // defaultPage and page are two settings with a label each, so four keys contain the word
    // "page" in this stretch.
    ids.SetupPageKpsPiDash.defaultPageLabel = &ulvo::helpIdData("SetupPageKpsPiDash/defaultPageLabel");
    ids.SetupPageKpsPiDash.defaultPage = &ulvo::helpIdData("SetupPageKpsPiDash/defaultPage");
    ids.SetupPageKpsPiDash.pageLabel = &ulvo::helpIdData("SetupPageKpsPiDash/pageLabel");
    ids.SetupPageKpsPiDash.page = &ulvo::helpIdData("SetupPageKpsPiDash/page");
    // addPage and removePage have no "Button" ending, but alarmsButton and shiftLightsButton, just
    // below, do.
    ids.SetupPageKpsPiDash.addPage = &ulvo::helpIdData("SetupPageKpsPiDash/addPage");
    ids.SetupPageKpsPiDash.removePage = &ulvo::helpIdData("SetupPageKpsPiDash/removePage");
    ids.SetupPageKpsPiDash.alarmsButton = &ulvo::helpIdData("SetupPageKpsPiDash/alarmsButton");
    ids.SetupPageKpsPiDash.shiftLightsButton = &ulvo::helpIdData("SetupPageKpsPiDash/shiftLightsButton");
    ids.SetupPageKpsPiDash.displayPanel = &ulvo::helpIdData("SetupPageKpsPiDash/displayPanel");
    ids.SetupPageKpsPiDash.propertyForm = &ulvo::helpIdData("SetupPageKpsPiDash/propertyForm");
    // The four names are also found in SetupPageKpsCan, which has importButton in addition.
    ids.SetupPageKpsSource.addButton = &ulvo::helpIdData("SetupPageKpsSource/addButton");
    ids.SetupPageKpsSource.removeButton = &ulvo::helpIdData("SetupPageKpsSource/removeButton");
    ids.SetupPageKpsSource.editButton = &ulvo::helpIdData("SetupPageKpsSource/editButton");
    ids.SetupPageKpsSource.tree = &ulvo::helpIdData("SetupPageKpsSource/tree");
    ids.TabSidebar.lock = &ulvo::helpIdData("TabSidebar/lock");
    ids.TabSidebar.expand = &ulvo::helpIdData("TabSidebar/expand");
    // Group and field are both lower case. Members are case-sensitive, so ids.actions and the
    // SetupEditorActions group have nothing in common but the word.
    ids.actions.exportkml = &ulvo::helpIdData("actions/exportkml");
    // The member ryn has the same name as the surrounding namespace. There is no clash, because it
    // is reached through ids.
    ids.ryn.FunctionTableModel.Input = &ulvo::helpIdData("ryn/FunctionTableModel/Input");
    ids.ryn.FunctionTableModel.Output = &ulvo::helpIdData("ryn/FunctionTableModel/Output");
    ids.ryn.LogMapBuilderOptions.channels = &ulvo::helpIdData("ryn/LogMapBuilderOptions/channels");
    // The x, y and value channels have an entry each, while "channels" in the line above is a
    // further id and not a container for them.
    ids.ryn.LogMapBuilderOptions.xChannel = &ulvo::helpIdData("ryn/LogMapBuilderOptions/xChannel");
    ids.ryn.LogMapBuilderOptions.yChannel = &ulvo::helpIdData("ryn/LogMapBuilderOptions/yChannel");
    ids.ryn.LogMapBuilderOptions.valueChannel = &ulvo::helpIdData("ryn/LogMapBuilderOptions/valueChannel");
    ids.ryn.LogMapBuilderOptions.options = &ulvo::helpIdData("ryn/LogMapBuilderOptions/options");
    ids.ryn.LogMapBuilderOptions.valueLatency = &ulvo::helpIdData("ryn/LogMapBuilderOptions/valueLatency");
    ids.ryn.LogMapBuilderOptions.valueMin = &ulvo::helpIdData("ryn/LogMapBuilderOptions/valueMin");
    ids.ryn.LogMapBuilderOptions.valueMax = &ulvo::helpIdData("ryn/LogMapBuilderOptions/valueMax");
    ids.ryn.LogMapBuilderOptions.windowSize = &ulvo::helpIdData("ryn/LogMapBuilderOptions/windowSize");
    // The four filters are separate members and not an array, so code that goes through them by
    // number has to map 1 to filter1 and so on up to 4.
    ids.ryn.LogMapBuilderOptions.filter1 = &ulvo::helpIdData("ryn/LogMapBuilderOptions/filter1");
    ids.ryn.LogMapBuilderOptions.filter2 = &ulvo::helpIdData("ryn/LogMapBuilderOptions/filter2");
    ids.ryn.LogMapBuilderOptions.filter3 = &ulvo::helpIdData("ryn/LogMapBuilderOptions/filter3");
    ids.ryn.LogMapBuilderOptions.filter4 = &ulvo::helpIdData("ryn/LogMapBuilderOptions/filter4");
    // The filter details carry no number. There is one pointer for filterMin whichever of the four
    // filters is meant.
    ids.ryn.LogMapBuilderOptions.filterChannel = &ulvo::helpIdData("ryn/LogMapBuilderOptions/filterChannel");
    ids.ryn.LogMapBuilderOptions.filterMin = &ulvo::helpIdData("ryn/LogMapBuilderOptions/filterMin");
    ids.ryn.LogMapBuilderOptions.filterMax = &ulvo::helpIdData("ryn/LogMapBuilderOptions/filterMax");
    ids.ryn.LogMapBuilderOptions.filterHold = &ulvo::helpIdData("ryn/LogMapBuilderOptions/filterHold");
    // Four parts in the key give three nested groups: "ryn/kps/CalculateScalarDialog/inputLabel"
    // becomes ids.ryn.kps.CalculateScalarDialog.inputLabel.
    ids.ryn.kps.CalculateScalarDialog.inputLabel =
        &ulvo::helpIdData("ryn/kps/CalculateScalarDialog/inputLabel");
    ids.ryn.kps.CalculateScalarDialog.outputLabel =
        &ulvo::helpIdData("ryn/kps/CalculateScalarDialog/outputLabel");
    // The A and B fields form two input and output pairs, but the two labels above are shared, so
    // there is no label entry per letter.
    ids.ryn.kps.CalculateScalarDialog.inputA = &ulvo::helpIdData("ryn/kps/CalculateScalarDialog/inputA");
    ids.ryn.kps.CalculateScalarDialog.outputA = &ulvo::helpIdData("ryn/kps/CalculateScalarDialog/outputA");
    ids.ryn.kps.CalculateScalarDialog.inputB = &ulvo::helpIdData("ryn/kps/CalculateScalarDialog/inputB");
    ids.ryn.kps.CalculateScalarDialog.outputB = &ulvo::helpIdData("ryn/kps/CalculateScalarDialog/outputB");
    ids.ryn.kps.CalculateScalarDialog.infoLabel =
        &ulvo::helpIdData("ryn/kps/CalculateScalarDialog/infoLabel");
    ids.ryn.kps.CalculateScalarDialog.ok = &ulvo::helpIdData("ryn/kps/CalculateScalarDialog/ok");
    ids.ryn.kps.CalculateScalarDialog.cancel = &ulvo::helpIdData("ryn/kps/CalculateScalarDialog/cancel");
    ids.ryn.kps.FunctionTableEditorPanel.interpolate =
        &ulvo::helpIdData("ryn/kps/FunctionTableEditorPanel/interpolate");
    // The prefix "is" keeps the name clear of the keyword "signed"; the signal model avoids it
    // with a capital letter instead.
    ids.ryn.kps.FunctionTableEditorPanel.isSigned =
        &ulvo::helpIdData("ryn/kps/FunctionTableEditorPanel/isSigned");
    // Five groups start with ScalingEditorPage, and each has its own box entry. The word after the
    // prefix picks the page, here Function.
    ids.ryn.kps.ScalingEditorPageFunction.box = &ulvo::helpIdData("ryn/kps/ScalingEditorPageFunction/box");
    ids.ryn.kps.ScalingEditorPageFunction.tableEditor =
        &ulvo::helpIdData("ryn/kps/ScalingEditorPageFunction/tableEditor");
    ids.ryn.kps.ScalingEditorPageFunction.chart =
        &ulvo::helpIdData("ryn/kps/ScalingEditorPageFunction/chart");
    // chart exists for the Function and Linear pages, and tableEditor for the Function and Text
    // pages, each time under the page's own key.
    ids.ryn.kps.ScalingEditorPageLinear.box = &ulvo::helpIdData("ryn/kps/ScalingEditorPageLinear/box");
    ids.ryn.kps.ScalingEditorPageLinear.calculate =
        &ulvo::helpIdData("ryn/kps/ScalingEditorPageLinear/calculate");
    ids.ryn.kps.ScalingEditorPageLinear.chart = &ulvo::helpIdData("ryn/kps/ScalingEditorPageLinear/chart");
    // The minimum and maximum of the input range come with a label each. The four names differ in
    // the middle or at the end, which is easy to miss in the wrapped lines.
    ids.ryn.kps.ScalingEditorPageLinear.inputRangeMinimumLabel =
        &ulvo::helpIdData("ryn/kps/ScalingEditorPageLinear/inputRangeMinimumLabel");
    ids.ryn.kps.ScalingEditorPageLinear.inputRangeMinimum =
        &ulvo::helpIdData("ryn/kps/ScalingEditorPageLinear/inputRangeMinimum");
    ids.ryn.kps.ScalingEditorPageLinear.inputRangeMaximumLabel =
        &ulvo::helpIdData("ryn/kps/ScalingEditorPageLinear/inputRangeMaximumLabel");
    ids.ryn.kps.ScalingEditorPageLinear.inputRangeMaximum =
        &ulvo::helpIdData("ryn/kps/ScalingEditorPageLinear/inputRangeMaximum");
    // The page is called Math but its field is mathsEditor. This entry is separate from the
    // top-level MathEditor and MathsEditor groups.
    ids.ryn.kps.ScalingEditorPageMath.box = &ulvo::helpIdData("ryn/kps/ScalingEditorPageMath/box");
    ids.ryn.kps.ScalingEditorPageMath.mathsEditor =
        &ulvo::helpIdData("ryn/kps/ScalingEditorPageMath/mathsEditor");
    ids.ryn.kps.ScalingEditorPageSensorLibrary.box =
        &ulvo::helpIdData("ryn/kps/ScalingEditorPageSensorLibrary/box");
    // The label and the name of the selected sensor are separate ids, as are the button and the
    // list that follow.
    ids.ryn.kps.ScalingEditorPageSensorLibrary.selectedLabel =
        &ulvo::helpIdData("ryn/kps/ScalingEditorPageSensorLibrary/selectedLabel");
    ids.ryn.kps.ScalingEditorPageSensorLibrary.selectedName =
        &ulvo::helpIdData("ryn/kps/ScalingEditorPageSensorLibrary/selectedName");
    ids.ryn.kps.ScalingEditorPageSensorLibrary.libraryButton =
        &ulvo::helpIdData("ryn/kps/ScalingEditorPageSensorLibrary/libraryButton");
    ids.ryn.kps.ScalingEditorPageSensorLibrary.sensorList =
        &ulvo::helpIdData("ryn/kps/ScalingEditorPageSensorLibrary/sensorList");
    ids.ryn.kps.ScalingEditorPageText.box = &ulvo::helpIdData("ryn/kps/ScalingEditorPageText/box");
    ids.ryn.kps.ScalingEditorPageText.tableEditor =
        &ulvo::helpIdData("ryn/kps/ScalingEditorPageText/tableEditor");
    // sensorList appears in this panel and in ScalingEditorPageSensorLibrary.
    // KPS.SensorLibraryModel is a third group, at another place in the table.
    ids.ryn.kps.SensorLibraryPanel.sensorList = &ulvo::helpIdData("ryn/kps/SensorLibraryPanel/sensorList");
    ids.ryn.kps.SensorLibraryPanel.infoLabel = &ulvo::helpIdData("ryn/kps/SensorLibraryPanel/infoLabel");
    ids.ryn.kps.SensorLibraryPanel.nameLabel = &ulvo::helpIdData("ryn/kps/SensorLibraryPanel/nameLabel");
    ids.ryn.kps.SensorLibraryPanel.nameEdit = &ulvo::helpIdData("ryn/kps/SensorLibraryPanel/nameEdit");
    // On the left ulvo is a member of the table, on the right it is the namespace; the member
    // access through ids keeps them apart. The keys from here to LLGrammar start with "ulvo/".
    ids.ulvo.FtdiPort.UlInTransferSize = &ulvo::helpIdData("ulvo/FtdiPort/UlInTransferSize");
    ids.ulvo.QSBThread.RxTime = &ulvo::helpIdData("ulvo/QSBThread/RxTime");
    ids.ulvo.ModelProxyBackInserter.ToProxiedIndex =
        &ulvo::helpIdData("ulvo/ModelProxyBackInserter/ToProxiedIndex");
    // The group SerialPort holds one entry, next to FtdiPort, which has a group of its own.
    ids.ulvo.SerialPort.ErrorNone = &ulvo::helpIdData("ulvo/SerialPort/ErrorNone");
    // BalloonTip is itself the pointer, at the fourth level, with no field below it.
    ids.ulvo.gui.wx.BalloonTip = &ulvo::helpIdData("ulvo/gui/wx/BalloonTip");
    // The underscore in lang_c belongs to the name; only slashes in the key turn into dots.
    ids.ulvo.parsers.lang_c.LLGrammar = &ulvo::helpIdData("ulvo/parsers/lang_c/LLGrammar");
    // This kps group lies directly in the table and its keys start with "kps/". It is neither
    // ids.ryn.kps nor ids.KPS, so three groups differ by place or case alone.
    ids.kps.PropertyForm.showParentsCheckbox = &ulvo::helpIdData("kps/PropertyForm/showParentsCheckbox");
    ids.kps.PropertyForm.noPropertiesLabel = &ulvo::helpIdData("kps/PropertyForm/noPropertiesLabel");
}

} // namespace ryn

#pragma once
// The program's own help ids, interned into the help map at start-up before the help texts are
// merged, so that every id is a key of the map and code reaches its entry without a lookup. The
// tables follow the ids' paths: ids().PaletteDialog.load is "PaletteDialog/load".
#include "ulvo_gui_helpids.h"

namespace ryn
{

using HelpIdRef = ulvo::HelpIdData*;

struct TextIds
{
    HelpIdRef App = nullptr;
    HelpIdRef GLWindowVPX = nullptr;
    struct ChannelSelectionDialogTable
    {
        HelpIdRef grid = nullptr;
        HelpIdRef propertiesButton = nullptr;
        HelpIdRef okButton = nullptr;
        HelpIdRef cancelButton = nullptr;
    } ChannelSelectionDialog;
    struct ChannelsViewTable
    {
        HelpIdRef Chi = nullptr;
    } ChannelsView;
    struct CreateUnitDialogTable
    {
        HelpIdRef quantitySelect = nullptr;
        HelpIdRef longName = nullptr;
        HelpIdRef displayUnit = nullptr;
        HelpIdRef idName = nullptr;
        HelpIdRef aliases = nullptr;
        HelpIdRef sourceUnit = nullptr;
        HelpIdRef multiplier = nullptr;
        HelpIdRef offset = nullptr;
        HelpIdRef infoLabel = nullptr;
        HelpIdRef description = nullptr;
        HelpIdRef okButton = nullptr;
        HelpIdRef cancelButton = nullptr;
    } CreateUnitDialog;
    struct KPSTable
    {
        struct CanFrameModelTable
        {
            HelpIdRef Name = nullptr;
            HelpIdRef Id = nullptr;
            HelpIdRef Protocol = nullptr;
            HelpIdRef Dlc = nullptr;
            HelpIdRef Info = nullptr;
            HelpIdRef Logging = nullptr;
        } CanFrameModel;
        struct CanSignalsModelTable
        {
            HelpIdRef Address = nullptr;
            HelpIdRef OBDIISignal = nullptr;
            HelpIdRef OBDIIRequestRate = nullptr;
            HelpIdRef StartBit = nullptr;
            HelpIdRef Length = nullptr;
            HelpIdRef ValueType = nullptr;
            HelpIdRef ByteOrder = nullptr;
            HelpIdRef Multiplex = nullptr;
            HelpIdRef Signed = nullptr;
            HelpIdRef Scalar = nullptr;
            HelpIdRef Offset = nullptr;
            HelpIdRef Reciprocal = nullptr;
            HelpIdRef Units = nullptr;
            HelpIdRef InitialValue = nullptr;
        } CanSignalsModel;
        struct ImportDbcDialogTable
        {
            HelpIdRef tree = nullptr;
            HelpIdRef ok = nullptr;
            HelpIdRef cancel = nullptr;
        } ImportDbcDialog;
        struct SensorLibraryModelTable
        {
            HelpIdRef Name = nullptr;
        } SensorLibraryModel;
    } KPS;
    struct KpsPiDashAlarmsDialogTable
    {
        HelpIdRef alarmsGrid = nullptr;
        HelpIdRef rpmChannelLabel = nullptr;
        HelpIdRef rpmChannel = nullptr;
        HelpIdRef rpmThresholdLabel = nullptr;
        HelpIdRef rpmThreshold = nullptr;
        HelpIdRef alarmAcknowledgeChannelLabel = nullptr;
        HelpIdRef gearChannel = nullptr;
        HelpIdRef acknowledgeTimeoutLabel = nullptr;
        HelpIdRef acknowledgeTimeout = nullptr;
        HelpIdRef acknowledgeUnitsLabel = nullptr;
        HelpIdRef textGaugeNumberLabel = nullptr;
        HelpIdRef textGaugeNumber = nullptr;
        HelpIdRef propertyForm = nullptr;
    } KpsPiDashAlarmsDialog;
    struct KpsPiDashItemEditorDialogTable
    {
        HelpIdRef labelRadio = nullptr;
        HelpIdRef labelEdit = nullptr;
        HelpIdRef valueRadio = nullptr;
        HelpIdRef valueBit = nullptr;
        HelpIdRef valueUint = nullptr;
        HelpIdRef valueDouble = nullptr;
        HelpIdRef inputRadio = nullptr;
        HelpIdRef inputSelector = nullptr;
        HelpIdRef formatInfoButton = nullptr;
        HelpIdRef formatLabel = nullptr;
        HelpIdRef formatEdit = nullptr;
        HelpIdRef decimalsLabel = nullptr;
        HelpIdRef decimalsEdit = nullptr;
    } KpsPiDashItemEditorDialog;
    struct KpsPiDashShiftLightsDialogTable
    {
        HelpIdRef alarmsGrid = nullptr;
        HelpIdRef rpmChannelLabel = nullptr;
        HelpIdRef rpmChannel = nullptr;
        HelpIdRef gearChannelLabel = nullptr;
        HelpIdRef gearChannel = nullptr;
        HelpIdRef propertyForm = nullptr;
    } KpsPiDashShiftLightsDialog;
    struct GridPropertyCalculatorDialogTable
    {
        HelpIdRef minLabel = nullptr;
        HelpIdRef minEdit = nullptr;
        HelpIdRef maxLabel = nullptr;
        HelpIdRef maxEdit = nullptr;
        HelpIdRef calculateButton = nullptr;
    } GridPropertyCalculatorDialog;
    struct InstalledEcuPanelTable
    {
        HelpIdRef namesGrid = nullptr;
        HelpIdRef versionsGrid = nullptr;
    } InstalledEcuPanel;
    struct KmlTrackExportDialogTable
    {
        HelpIdRef Fs = nullptr;
    } KmlTrackExportDialog;
    struct LogLaneConfigTable
    {
        HelpIdRef laneDivider = nullptr;
        HelpIdRef channelDivider = nullptr;
        HelpIdRef addLane = nullptr;
        HelpIdRef addChannel = nullptr;
        HelpIdRef removeSelected = nullptr;
        HelpIdRef moveUp = nullptr;
        HelpIdRef moveDown = nullptr;
        HelpIdRef laneShowLegend = nullptr;
        HelpIdRef laneShowLayer = nullptr;
        HelpIdRef laneShowDelta = nullptr;
        HelpIdRef laneMultiAxis = nullptr;
        HelpIdRef laneAutoRange = nullptr;
        HelpIdRef laneAutoRangeMinLabel = nullptr;
        HelpIdRef laneAutoRangeMin = nullptr;
        HelpIdRef laneAutoRangeMaxLabel = nullptr;
        HelpIdRef laneAutoRangeMax = nullptr;
        HelpIdRef laneUserRange = nullptr;
        HelpIdRef laneUserRangeMinLabel = nullptr;
        HelpIdRef laneUserRangeMin = nullptr;
        HelpIdRef laneUserRangeMaxLabel = nullptr;
        HelpIdRef laneUserRangeMax = nullptr;
        HelpIdRef channelLabel = nullptr;
        HelpIdRef channelPicker = nullptr;
        HelpIdRef channelColour = nullptr;
        HelpIdRef channelColourOverride = nullptr;
        HelpIdRef channelDrawAxis = nullptr;
        HelpIdRef channelAutoRange = nullptr;
        HelpIdRef channelAutoMinLabel = nullptr;
        HelpIdRef channelAutoMin = nullptr;
        HelpIdRef channelAutoMaxLabel = nullptr;
        HelpIdRef channelAutoMax = nullptr;
        HelpIdRef channelUserRange = nullptr;
        HelpIdRef channelUserMinLabel = nullptr;
        HelpIdRef channelUserMin = nullptr;
        HelpIdRef channelUserMaxLabel = nullptr;
        HelpIdRef channelUserMax = nullptr;
        HelpIdRef channelAxisHeightLabel = nullptr;
        HelpIdRef channelAxisHeight = nullptr;
        HelpIdRef channelAxisOffsetLabel = nullptr;
        HelpIdRef channelAxisOffset = nullptr;
        HelpIdRef channelAxisColumnLabel = nullptr;
        HelpIdRef channelAxisColumn = nullptr;
        HelpIdRef channelShowChartLines = nullptr;
        HelpIdRef channelHighlightLimits = nullptr;
        HelpIdRef channelShowLimitBounds = nullptr;
        HelpIdRef channelProperties = nullptr;
    } LogLaneConfig;
    struct LogViewOptionsPanelTable
    {
        HelpIdRef trackGlobalViewRange = nullptr;
        HelpIdRef highlightNonPrimaryAreas = nullptr;
        HelpIdRef showSamplePoints = nullptr;
        HelpIdRef showLapStrip = nullptr;
        HelpIdRef showSegmentStrip = nullptr;
        HelpIdRef showLayers = nullptr;
        HelpIdRef showLegends = nullptr;
        HelpIdRef showViewBox = nullptr;
        HelpIdRef showMarkers = nullptr;
        HelpIdRef marginSize = nullptr;
    } LogViewOptionsPanel;
    struct MathEditorTable
    {
        HelpIdRef name = nullptr;
        HelpIdRef units = nullptr;
        HelpIdRef resample = nullptr;
        HelpIdRef resampleMillisec = nullptr;
        HelpIdRef autoScale = nullptr;
        HelpIdRef minLabel = nullptr;
        HelpIdRef scaleMin = nullptr;
        HelpIdRef maxLabel = nullptr;
        HelpIdRef scaleMax = nullptr;
        HelpIdRef formatLabel = nullptr;
        HelpIdRef format = nullptr;
        HelpIdRef toolbar = nullptr;
        HelpIdRef scriptPanel = nullptr;
        HelpIdRef errors = nullptr;
        HelpIdRef ok = nullptr;
        HelpIdRef cancel = nullptr;
        HelpIdRef apply = nullptr;
        HelpIdRef selectInsertList = nullptr;
        HelpIdRef insertList = nullptr;
        HelpIdRef insertButton = nullptr;
    } MathEditor;
    struct MathsEditorTable
    {
        HelpIdRef code = nullptr;
        HelpIdRef scriptStatus = nullptr;
    } MathsEditor;
    struct ModelSelectionDialogTable
    {
        HelpIdRef grid = nullptr;
        HelpIdRef propertiesButton = nullptr;
        HelpIdRef okButton = nullptr;
        HelpIdRef cancelButton = nullptr;
    } ModelSelectionDialog;
    struct PaletteDialogTable
    {
        HelpIdRef numChannelsLabel = nullptr;
        HelpIdRef numChannels = nullptr;
        HelpIdRef showBrightness = nullptr;
        HelpIdRef load = nullptr;
        HelpIdRef save = nullptr;
        HelpIdRef generate = nullptr;
        HelpIdRef numLayersLabel = nullptr;
        HelpIdRef numLayers = nullptr;
        HelpIdRef layerConfigPanel = nullptr;
    } PaletteDialog;
    struct PickConversionDialogTable
    {
        HelpIdRef label = nullptr;
        HelpIdRef grid = nullptr;
        HelpIdRef okButton = nullptr;
        HelpIdRef cancelButton = nullptr;
    } PickConversionDialog;
    struct PropertyFormTable
    {
        HelpIdRef noPropertiesLabel = nullptr;
    } PropertyForm;
    struct SetupEditorActionsTable
    {
        HelpIdRef newSetup = nullptr;
        HelpIdRef openSetup = nullptr;
        HelpIdRef saveSetup = nullptr;
        HelpIdRef saveSetupAs = nullptr;
        HelpIdRef report = nullptr;
        HelpIdRef compare = nullptr;
        HelpIdRef importDBC = nullptr;
        HelpIdRef importCTS = nullptr;
        HelpIdRef importA2L = nullptr;
        HelpIdRef extractSetup = nullptr;
        HelpIdRef audit = nullptr;
        HelpIdRef programSetup = nullptr;
        HelpIdRef permissions = nullptr;
        HelpIdRef makeBaseSetup = nullptr;
        HelpIdRef convertSetupToLogger = nullptr;
        HelpIdRef convertSetupToDescriptor = nullptr;
        HelpIdRef editBrindle = nullptr;
        HelpIdRef undo = nullptr;
        HelpIdRef redo = nullptr;
        HelpIdRef undoHistory = nullptr;
        HelpIdRef copy = nullptr;
        HelpIdRef paste = nullptr;
        HelpIdRef hexCanIds = nullptr;
        HelpIdRef testSetup = nullptr;
        HelpIdRef resetRK99Comcodes = nullptr;
        HelpIdRef generateBinary = nullptr;
    } SetupEditorActions;
    struct SetupPageKpsCanTable
    {
        HelpIdRef importButton = nullptr;
        HelpIdRef editButton = nullptr;
        HelpIdRef addButton = nullptr;
        HelpIdRef removeButton = nullptr;
        HelpIdRef tree = nullptr;
    } SetupPageKpsCan;
    struct SetupPageKpsCanMessageTable
    {
        HelpIdRef properties = nullptr;
        HelpIdRef addButton = nullptr;
        HelpIdRef removeButton = nullptr;
        HelpIdRef messageView = nullptr;
        HelpIdRef multiplexorLabel = nullptr;
        HelpIdRef multiplexorSelector = nullptr;
        HelpIdRef signals = nullptr;
    } SetupPageKpsCanMessage;
    struct SetupPageKpsChannelsTable
    {
        HelpIdRef showDiv = nullptr;
        HelpIdRef showOutputs = nullptr;
        HelpIdRef showSources = nullptr;
        HelpIdRef showPredefined = nullptr;
        HelpIdRef channelsDiv = nullptr;
        HelpIdRef addButton = nullptr;
        HelpIdRef removeButton = nullptr;
        HelpIdRef grid = nullptr;
    } SetupPageKpsChannels;
    struct SetupPageKpsConditionsTable
    {
        HelpIdRef info = nullptr;
        HelpIdRef addButton = nullptr;
        HelpIdRef removeButton = nullptr;
        HelpIdRef grid = nullptr;
    } SetupPageKpsConditions;
    struct SetupPageKpsLoggerTable
    {
        HelpIdRef info = nullptr;
    } SetupPageKpsLogger;
    struct SetupPageKpsPiDashTable
    {
        HelpIdRef displayTypeLabel = nullptr;
        HelpIdRef displayType = nullptr;
        HelpIdRef pageSelectChannelLabel = nullptr;
        HelpIdRef pageSelectChannel = nullptr;
        HelpIdRef defaultPageLabel = nullptr;
        HelpIdRef defaultPage = nullptr;
        HelpIdRef pageLabel = nullptr;
        HelpIdRef page = nullptr;
        HelpIdRef addPage = nullptr;
        HelpIdRef removePage = nullptr;
        HelpIdRef alarmsButton = nullptr;
        HelpIdRef shiftLightsButton = nullptr;
        HelpIdRef displayPanel = nullptr;
        HelpIdRef propertyForm = nullptr;
    } SetupPageKpsPiDash;
    struct SetupPageKpsSourceTable
    {
        HelpIdRef addButton = nullptr;
        HelpIdRef removeButton = nullptr;
        HelpIdRef editButton = nullptr;
        HelpIdRef tree = nullptr;
    } SetupPageKpsSource;
    struct TabSidebarTable
    {
        HelpIdRef lock = nullptr;
        HelpIdRef expand = nullptr;
    } TabSidebar;
    struct ActionsTable
    {
        HelpIdRef exportkml = nullptr;
    } actions;
    struct RynTable
    {
        struct FunctionTableModelTable
        {
            HelpIdRef Input = nullptr;
            HelpIdRef Output = nullptr;
        } FunctionTableModel;
        struct LogMapBuilderOptionsTable
        {
            HelpIdRef channels = nullptr;
            HelpIdRef xChannel = nullptr;
            HelpIdRef yChannel = nullptr;
            HelpIdRef valueChannel = nullptr;
            HelpIdRef options = nullptr;
            HelpIdRef valueLatency = nullptr;
            HelpIdRef valueMin = nullptr;
            HelpIdRef valueMax = nullptr;
            HelpIdRef windowSize = nullptr;
            HelpIdRef filter1 = nullptr;
            HelpIdRef filter2 = nullptr;
            HelpIdRef filter3 = nullptr;
            HelpIdRef filter4 = nullptr;
            HelpIdRef filterChannel = nullptr;
            HelpIdRef filterMin = nullptr;
            HelpIdRef filterMax = nullptr;
            HelpIdRef filterHold = nullptr;
        } LogMapBuilderOptions;
        struct KpsTable
        {
            struct CalculateScalarDialogTable
            {
                HelpIdRef inputLabel = nullptr;
                HelpIdRef outputLabel = nullptr;
                HelpIdRef inputA = nullptr;
                HelpIdRef outputA = nullptr;
                HelpIdRef inputB = nullptr;
                HelpIdRef outputB = nullptr;
                HelpIdRef infoLabel = nullptr;
                HelpIdRef ok = nullptr;
                HelpIdRef cancel = nullptr;
            } CalculateScalarDialog;
            struct FunctionTableEditorPanelTable
            {
                HelpIdRef interpolate = nullptr;
                HelpIdRef isSigned = nullptr;
            } FunctionTableEditorPanel;
            struct ScalingEditorPageFunctionTable
            {
                HelpIdRef box = nullptr;
                HelpIdRef tableEditor = nullptr;
                HelpIdRef chart = nullptr;
            } ScalingEditorPageFunction;
            struct ScalingEditorPageLinearTable
            {
                HelpIdRef box = nullptr;
                HelpIdRef calculate = nullptr;
                HelpIdRef chart = nullptr;
                HelpIdRef inputRangeMinimumLabel = nullptr;
                HelpIdRef inputRangeMinimum = nullptr;
                HelpIdRef inputRangeMaximumLabel = nullptr;
                HelpIdRef inputRangeMaximum = nullptr;
            } ScalingEditorPageLinear;
            struct ScalingEditorPageMathTable
            {
                HelpIdRef box = nullptr;
                HelpIdRef mathsEditor = nullptr;
            } ScalingEditorPageMath;
            struct ScalingEditorPageSensorLibraryTable
            {
                HelpIdRef box = nullptr;
                HelpIdRef selectedLabel = nullptr;
                HelpIdRef selectedName = nullptr;
                HelpIdRef libraryButton = nullptr;
                HelpIdRef sensorList = nullptr;
            } ScalingEditorPageSensorLibrary;
            struct ScalingEditorPageTextTable
            {
                HelpIdRef box = nullptr;
                HelpIdRef tableEditor = nullptr;
            } ScalingEditorPageText;
            struct SensorLibraryPanelTable
            {
                HelpIdRef sensorList = nullptr;
                HelpIdRef infoLabel = nullptr;
                HelpIdRef nameLabel = nullptr;
                HelpIdRef nameEdit = nullptr;
            } SensorLibraryPanel;
        } kps;
    } ryn;
    struct UlvoTable
    {
        struct FtdiPortTable
        {
            HelpIdRef UlInTransferSize = nullptr;
        } FtdiPort;
        struct QSBThreadTable
        {
            HelpIdRef RxTime = nullptr;
        } QSBThread;
        struct ModelProxyBackInserterTable
        {
            HelpIdRef ToProxiedIndex = nullptr;
        } ModelProxyBackInserter;
        struct SerialPortTable
        {
            HelpIdRef ErrorNone = nullptr;
        } SerialPort;
        struct GuiTable
        {
            struct WxTable
            {
                HelpIdRef BalloonTip = nullptr;
            } wx;
        } gui;
        struct ParsersTable
        {
            struct LangCTable
            {
                HelpIdRef LLGrammar = nullptr;
            } lang_c;
        } parsers;
    } ulvo;
    struct KpsTable
    {
        struct PropertyFormTable
        {
            HelpIdRef showParentsCheckbox = nullptr;
            HelpIdRef noPropertiesLabel = nullptr;
        } PropertyForm;
    } kps;
};

// Filled by registerTextIds; every field stays null before.
const TextIds& textIds();
// Interns every id once; a second call finds the same entries.
void registerTextIds();

} // namespace ryn

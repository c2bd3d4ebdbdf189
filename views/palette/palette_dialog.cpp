/*
 * Edits one palette through a grid, spin boxes, clipboard, files and a generator window. The
 * dialog is itself the grid's editor factory and the renderer's colour source, so drawing and
 * editing come back here and reach the palette through a guarded pointer. A paste or load reads
 * into a separate palette first and hands over its colours only once the reading succeeded.
 * Whatever changes the counts then ends in rebindGrids(), which makes the grid and its headers
 * take the model afresh. An open cell editor is committed before such changes.
 */
#include "palette_dialog.h"

#include "palette_generatordialog.h"
#include "palette_layerconfigpanel.h"

#include "settings_usersettings.h"

#include "ulvo_archivexml.h"
#include "ulvo_dom.h"
#include "ulvo_domxml.h"
#include "ulvo_exception.h"
#include "ulvo_gui_helpids.h"
#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_colourpicker.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_gridaxisgridadapter.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_menu.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_panel.h"
#include "ulvo_gui_wx_resourceicons.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_stringarg.h"

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace ryn
{

namespace
{

using ulvo::gui::wx::SmartColour;

SmartColour graphColour(const wchar_t* name)
{
    return SmartColour::fromPreferenceName(name);
}

// A palette read into `into` from the archive's "palette2"; false when there is none.
bool readPaletteArchive(ulvo::Archive& archive, Palette& into)
{
    // Tested before serialize(), so a document without a palette leaves `into` as it was.
    if (!archive.hasChild(L"palette2"))
        return false;
    into.serialize(archive);
    return true;
}

// Texts from other programs: a colour value and nothing else.
bool parsePastedColour(const ulvo::String& text, SmartColour& colour)
{
    // Works on a copy, since Trim() changes the string it is called on; true trims the right end,
    // false the left.
    const ulvo::String trimmed = ulvo::String(text).Trim(true).Trim(false);
    // Nine characters are "#" and at most eight digits. Longer text is turned down before it is
    // parsed.
    if (!trimmed.StartsWith(L"#") || trimmed.length() > 9)
        return false;
    ulvo::gui::wx::Colour value;
    if (!ulvo::gui::wx::Colour::fromHexText(trimmed, value))
        return false;
    colour.setColour(value);
    return true;
}

void bindPaletteHelp(const char* id, wxWindow* window)
{
    ulvo::AssignHelpId(ulvo::helpIdData(id), window);
}

} // namespace

PaletteDialog::PaletteDialog(wxWindow* parent, Palette& palette)
    : Dialog(parent, ulvo::translate(L"Colour Palette"),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER),
      m_palette(&palette)
{
    // The order matters: the layout uses the controls and sizes made by buildWindow(), and the
    // handlers and help ids need the controls to exist.
    buildWindow(palette);
    layoutWindow();
    connectHandlers();
    bindHelpIds();
    rebindGrids();
}

PaletteDialog::~PaletteDialog() = default;

void PaletteDialog::buildWindow(Palette& palette)
{
    using namespace ulvo::gui::wx;
    m_channelsLabel = new Label(this, ulvo::translate(L"Channels"));
    m_channels = new SpinBox(this, 1, 64, int(palette.numChannels()));
    buildGrid(palette);
    m_brightness = new CheckBox(this, ulvo::translate(L"Show Brightness"));
    m_load = new Button(this, ThemedPngIcon(L"folder-open.png"), ulvo::String());
    m_save = new Button(this, ThemedPngIcon(L"save.png"), ulvo::String());
    m_generate = new Button(this, ThemedPngIcon(L"calculate.png"), ulvo::String());
    m_ok = CreateOkButton(this);
    // Without layers the label, spin box and panel stay null, and the later steps test m_layerSpin
    // or m_layerPanel before they touch them.
    if (Layers* list = palette.layers())
    {
        m_layersLabel = new Label(this, ulvo::translate(L"Layers"));
        m_layerSpin = new SpinBox(this, 1, 16, int(palette.numLayers()));
        m_layerPanel = new LayerConfigPanel(this, *list);
    }
}

void PaletteDialog::buildGrid(Palette& palette)
{
    using namespace ulvo::gui::wx;
    m_grid = new ModelGrid(this);
    m_grid->setGridLineWidth(3);
    // The dialog passes itself as the cell source, so the renderer calls back into cellColour()
    // and showsBrightness().
    m_grid->setCellRenderer(ulvo::RCPtr<IGridCellRenderer>(new PaletteCellRenderer(*this)));
    m_grid->setEditorFactory(this);
    // Shared by the colour grid and both header grids, so that the three keep the same background,
    // lines and text colour.
    const auto paint = [](AbstractGrid& grid)
    {
        grid.setBackground(graphColour(L"GraphBackground"));
        grid.setLineColour(graphColour(L"GraphBackground"));
        grid.setTextColour(graphColour(L"GraphText"));
    };
    paint(*m_grid);
    auto* corner = new Panel(m_grid, 0L);
    corner->setBackground(graphColour(L"GraphBackground"));
    m_grid->setCornerWindow(corner);

    const int text = DefaultTextHeight();
    // Sizes follow the text height, so they grow with the font: a height of 16 gives columns of 96
    // and rows of 36.
    m_columnWidth = 4 * text + 32;
    m_rowHeight = (3 * text + 24) / 2;
    m_grid->setDefaultColumnWidth(float(m_columnWidth));
    m_grid->setFixedAxisSize(float(m_rowHeight));
    const MeasuringDC measure = MakeMeasuringDC();
    // Two digits are enough to measure because the channel spin box stops at 64; the factor adds a
    // tenth as slack.
    m_rowHeaderWidth = int(measure.GetTextExtent(ulvo::translate(L"Channel 99")).x * 1.1);

    m_grid->setModel(&palette);
    GridAxisGridAdapter* rows = m_grid->createModelHeader(wxVERTICAL, m_rowHeaderWidth);
    GridAxisGridAdapter* columns = m_grid->createModelHeader(wxHORIZONTAL, text + 8);
    paint(*rows->headerGrid());
    paint(*columns->headerGrid());
    // The row header needs the same row height as the colour grid, or its labels would drift away
    // from their rows.
    rows->headerGrid()->setFixedAxisSize(float(m_rowHeight));
    rows->headerGrid()->centreTextVertically();
}

void PaletteDialog::layoutWindow()
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* counts = new wxBoxSizer(wxHORIZONTAL);
    counts->Add(m_channelsLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    counts->Add(m_channels, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    if (m_layerSpin)
    {
        counts->Add(m_layersLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
        counts->Add(m_layerSpin, 0, wxALIGN_CENTER_VERTICAL);
    }
    counts->AddStretchSpacer();

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    middle->Add(m_grid, 1, wxEXPAND);
    if (m_layerPanel)
        middle->Add(m_layerPanel, 0, wxEXPAND | wxLEFT, spacing);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_brightness, 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddStretchSpacer();
    // The casts give the braced list one element type; the three buttons are of a class of their
    // own, and the loop wants plain windows.
    for (wxWindow* button :
         {static_cast<wxWindow*>(m_load), static_cast<wxWindow*>(m_save), static_cast<wxWindow*>(m_generate)})
        buttons->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    buttons->Add(m_ok, 0, wxALIGN_CENTER_VERTICAL);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(counts, 0, wxEXPAND | wxALL, spacing);
    column->Add(middle, 1, wxEXPAND | wxLEFT | wxRIGHT, spacing);
    column->Add(buttons, 0, wxEXPAND | wxALL, spacing);
    // The window takes ownership of the sizer, and with it of the nested ones, so none is deleted
    // here.
    SetSizer(column);

    // Three columns beside the row headers, clear of the grid's border, bar and margins.
    int width = m_rowHeaderWidth + 3 * m_columnWidth + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) +
                m_grid->GetWindowBorderSize().x + 2 * spacing;
    if (m_layerPanel)
        width += m_layerPanel->GetBestSize().x + 16;
    // The wanted size is a guess from columns and rows. The sizer's minimum wins where it is
    // larger, so that no control is cut off. With rows of 36 the wanted height is 16 * 36 = 576.
    const wxSize least = column->GetMinSize();
    SetSize(std::max(width, least.x), std::max(16 * m_rowHeight, least.y));
    // Comes after SetSize(), since the centred position depends on the final size.
    Centre();
}

void PaletteDialog::connectHandlers()
{
    m_load->clicked.connect(this, [this] { onLoad(); });
    m_save->clicked.connect(this, [this] { onSave(); });
    m_generate->clicked.connect(this, [this] { onGenerate(); });
    m_brightness->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { onShowBrightness(); });
    m_channels->valueChanged.connect(this, [this](int) { onCountChanged(); });
    if (m_layerSpin)
        m_layerSpin->valueChanged.connect(this, [this](int) { onCountChanged(); });
    m_grid->contextMenuRequestedAt.connect(this, [this](ulvo::ModelIndex index, wxPoint position)
                                           { onGridContextMenu(index, position); });
    Palette& edited = palette();
    // Clicks on a dialog whose palette went would have nothing to act on.
    edited.aboutToBeDestroyed.connect(this,
                                      [this]
                                      {
                                          // Destroy() on a top-level window defers the deletion,
                                          // so hiding first takes the dialog off the screen at
                                          // once.
                                          Hide();
                                          Destroy();
                                      });
    // Changes to a layer's appearance arrive in handleEvent(), which repaints the grid.
    if (Layers* list = edited.layers())
        list->addEventHandler(this);
}

void PaletteDialog::bindHelpIds()
{
    bindPaletteHelp("PaletteDialog/numChannelsLabel", m_channelsLabel);
    bindPaletteHelp("PaletteDialog/numChannels", m_channels);
    bindPaletteHelp("PaletteDialog/showBrightness", m_brightness);
    bindPaletteHelp("PaletteDialog/load", m_load);
    bindPaletteHelp("PaletteDialog/save", m_save);
    bindPaletteHelp("PaletteDialog/generate", m_generate);
    if (!m_layerSpin)
        return;
    bindPaletteHelp("PaletteDialog/numLayersLabel", m_layersLabel);
    bindPaletteHelp("PaletteDialog/numLayers", m_layerSpin);
    bindPaletteHelp("PaletteDialog/layerConfigPanel", m_layerPanel);
}

// Asks the guarded pointer on each call. Handlers should fetch the palette anew instead of keeping
// the reference from one event to the next, as it can be destroyed in between.
Palette& PaletteDialog::palette() const
{
    Palette* palette = m_palette.get();
    if (!palette)
        throw std::runtime_error("PaletteDialog: palette destroyed.");
    return *palette;
}

Layers* PaletteDialog::layers() const
{
    return palette().layers();
}

// Commits instead of discarding, so a colour being edited reaches the palette before the model is
// rebound or its contents are replaced. Does nothing when no editor is open.
void PaletteDialog::endCellEdit()
{
    if (m_grid->editor())
        m_grid->closeEditor(ulvo::CloseEditorAction::Commit);
}

void PaletteDialog::refreshGrid()
{
    m_grid->updateLayout();
    m_grid->refreshAll();
}

// Brings the spin boxes in line after a load or paste. onCountChanged() writes both counts back,
// so a stale box would undo the new one: with 8 layers loaded and 4 still shown, a change of the
// channel count would cut the layers to 4.
void PaletteDialog::showCounts()
{
    Palette& edited = palette();
    m_channels->SetValue(int(edited.numChannels()));
    if (m_layerSpin)
        m_layerSpin->SetValue(int(edited.numLayers()));
}

// Makes the grid take the palette's present shape. The palette object is the same before and
// after, so the model is taken off and set again, then the headers are synchronised, and only then
// are layout and painting renewed. Any open editor is closed first, while its index still belongs
// to the bound model.
void PaletteDialog::rebindGrids()
{
    endCellEdit();
    Palette& edited = palette();
    // The header grids follow the colour grid's model.
    m_grid->setModel(nullptr);
    m_grid->setModel(&edited);
    m_grid->syncColumnHeader();
    m_grid->syncRowHeader();
    refreshGrid();
}

// Stores no flag: the renderer reads the check box through showsBrightness() whenever it draws.
// All that is left to do is end the edit and have the palette announce a change.
void PaletteDialog::onShowBrightness()
{
    endCellEdit();
    palette().notifyChanged(ulvo::ModelSelection());
}

void PaletteDialog::onCountChanged()
{
    Palette& edited = palette();
    // Both counts are written whichever box moved. The boxes start at 1, so the conversion to
    // unsigned meets no negative value.
    edited.setNumChannels(std::uint64_t(m_channels->GetValue()));
    if (m_layerSpin)
        edited.setNumLayers(std::uint64_t(m_layerSpin->GetValue()));
    rebindGrids();
}

bool PaletteDialog::showsBrightness() const
{
    // The grid and its renderer are built before the check box, so the pointer can still be null;
    // that counts as off.
    return m_brightness && m_brightness->GetValue();
}

// Rows are channels and columns are layers. With layers, the column's config works out the colour
// from the palette, so what is drawn can differ from the entry getColour() returns. The cell
// editor starts from colourAt() instead of this value.
ulvo::gui::wx::Colour PaletteDialog::cellColour(const ulvo::ModelIndex& index)
{
    Palette& edited = palette();
    const auto row = unsigned(index.row());
    const auto column = unsigned(index.column());
    if (Layers* list = edited.layers())
        return list->layerConfig(column).channelColour(row, column, edited);
    return edited.getColour(row, column).colour();
}

void PaletteDialog::handleEvent(const events::LayerConfigChanged&)
{
    // Between the palette's end and the dialog's deferred deletion an event may still come in.
    // Repainting then would lead to cellColour(), where palette() throws.
    if (m_palette)
        m_grid->refreshAll();
}

// Gives the cell a bare colour picker that writes each pick straight into the palette; nothing
// here waits for the editor to close.
wxWindow* PaletteDialog::createEditor(wxWindow* parent, ulvo::Model&, const ulvo::ModelIndex& index,
                                      const ulvo::gui::wx::ModelEditorStyle&, ulvo::ModelEditorHost*)
{
    auto* picker = new ulvo::gui::wx::ColourPicker(parent, wxBORDER_NONE);
    picker->hideText();
    picker->setColour(palette().colourAt(index));
    // Copied because the handler runs long after this call, when the caller's reference may have
    // ended.
    const ulvo::ModelIndex edited = index;
    picker->colourChanged.connect(picker,
                                  [this, edited](const SmartColour& picked)
                                  {
                                      // A picked colour is fixed, even one that followed a theme.
                                      if (Palette* target = m_palette.get())
                                          target->setColour(edited, SmartColour(picked.colour()));
                                  });
    return picker;
}

// Returns an empty string when the clipboard cannot be opened or holds no text, so callers treat
// both cases as nothing to paste.
ulvo::String PaletteDialog::readClipboardText()
{
    ulvo::String text;
    wxClipboard* clipboard = wxTheClipboard;
    // Selects the ordinary clipboard; on X11 there is also the primary selection, which follows
    // whatever text is marked.
    clipboard->UsePrimarySelection(false);
    if (!clipboard->Open())
        return text;
    if (clipboard->IsSupported(wxDF_UNICODETEXT) || clipboard->IsSupported(wxDF_TEXT))
    {
        wxTextDataObject data;
        if (clipboard->GetData(data))
            text = ulvo::String(data.GetText());
    }
    // Must follow every successful Open(), since an open clipboard is closed to other programs.
    clipboard->Close();
    return text;
}

void PaletteDialog::writeClipboardText(const ulvo::String& text)
{
    wxClipboard* clipboard = wxTheClipboard;
    clipboard->UsePrimarySelection(false);
    if (!clipboard->Open())
        return;
    // The clipboard takes ownership of the data object, hence the plain new without a delete.
    clipboard->SetData(new wxTextDataObject(text));
    clipboard->Close();
}

// Both placeholders take the same extension, once for the visible text and once for the pattern:
// "xyz" would give "Palettes (*.xyz)|*.xyz".
ulvo::String PaletteDialog::fileFilter()
{
    return ulvo::String(
        ulvo::translate(L"Palettes (*.%0)|*.%1").arg(paletteFileExtension).arg(paletteFileExtension));
}

void PaletteDialog::copyColour(const ulvo::ModelIndex& index)
{
    writeClipboardText(paletteColourText(palette().colourAt(index)));
}

void PaletteDialog::pasteColour(const ulvo::ModelIndex& index)
{
    const ulvo::String text = readClipboardText();
    SmartColour colour;
    // Refused text returns before the edit is ended, so an unusable clipboard leaves an open
    // editor alone.
    if (text.empty() || !parsePastedColour(text, colour))
        return;
    // Ending the edit first matters: a commit after setColour() could put the edited colour over
    // the pasted one.
    endCellEdit();
    palette().setColour(index, colour);
}

void PaletteDialog::copyPalette()
{
    writeClipboardText(palette().toXmlText());
}

void PaletteDialog::pastePalette()
{
    const ulvo::String text = readClipboardText();
    // The length limit is checked before any parsing, so a huge clipboard text costs no more than
    // its reading.
    if (text.empty() || text.length() > Palette::kMaxTextLength)
        return;
    endCellEdit();
    try
    {
        // The archive would keep what it read before an error; a text cut short is refused.
        ulvo::Dom check;
        if (const ulvo::DomXmlParseResult parsed = ulvo::DomXmlFormat().parseText(check, text); !parsed.ok)
            throw ulvo::DomXmlException(parsed);
        ulvo::ArchiveXml archive(ulvo::Archive::kLoading);
        archive.fromString(text);
        // A local palette takes the reading, so an exception inside serialize() leaves the edited
        // one as it was.
        Palette read;
        // Well-formed text without a palette ends here without a message, and the grid is not
        // rebuilt.
        if (!readPaletteArchive(archive, read))
            return;
        palette().takeColoursFrom(read);
    }
    catch (const ulvo::Exception& e)
    {
        ulvo::gui::wx::msgbox::AppWarningBox(ulvo::translate(L"Failed to paste:\n") + e.message(), wxOK,
                                             this);
        return;
    }
    // Reached only after the colours were taken over. The counts may have changed with them, so
    // the boxes and the grid both follow.
    showCounts();
    rebindGrids();
}

// Builds the menu from its arguments alone and reads no clipboard itself. The enabled states are
// quick hints, and the commands check again: "#1234567890" enables Paste Colour, yet pasteColour()
// refuses it as longer than nine characters.
std::unique_ptr<ulvo::gui::wx::MenuPopup> PaletteDialog::contextMenu(const ulvo::ModelIndex& index,
                                                                     const ulvo::String& clipboardText)
{
    using ulvo::gui::wx::MenuPopup;
    auto menu = std::make_unique<MenuPopup>();
    const bool valid = index.isValid();
    // The items capture this copy, since they run after the function has returned and the
    // reference may be gone.
    const ulvo::ModelIndex cell = index;
    menu->Append(ulvo::translate(L"Copy Colour"), [this, cell] { copyColour(cell); })->Enable(valid);
    menu->Append(ulvo::translate(L"Paste Colour"), [this, cell] { pasteColour(cell); })
        ->Enable(valid && clipboardText.StartsWith(L"#"));
    menu->AppendSeparator();
    menu->Append(ulvo::translate(L"Copy Palette"), [this] { copyPalette(); });
    // Looks only for the start of a tag; whether the text is whole and holds a palette is settled
    // in pastePalette().
    menu->Append(ulvo::translate(L"Paste Palette"), [this] { pastePalette(); })
        ->Enable(clipboardText.Find(L"<palette") != wxNOT_FOUND);
    menu->AppendSeparator();
    menu->Append(ulvo::translate(L"Reset to Default"), [this] { palette().resetToDefaults(); });
    return menu;
}

void PaletteDialog::onGridContextMenu(const ulvo::ModelIndex& index, const wxPoint&)
{
    std::unique_ptr<ulvo::gui::wx::MenuPopup> menu = contextMenu(index, readClipboardText());
    // PopupMenu() returns once the menu is dismissed, so the menu outlives its display and is
    // freed at the end of this function.
    PopupMenu(menu.get());
}

ulvo::gui::wx::FileDialogSettings PaletteDialog::loadDialogSettings() const
{
    ulvo::gui::wx::FileDialogSettings settings;
    settings.message = ulvo::translate(L"Load Palette");
    settings.directory = UserSettings::instance().getLastFolder(L"palette");
    settings.wildcard = fileFilter();
    settings.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    return settings;
}

ulvo::gui::wx::FileDialogSettings PaletteDialog::saveDialogSettings() const
{
    ulvo::gui::wx::FileDialogSettings settings;
    settings.message = ulvo::translate(L"Save Palette");
    settings.directory = UserSettings::instance().getLastFolder(L"palette");
    // Proposes the file last loaded or saved; the path is empty until one of them has succeeded.
    settings.path = m_lastPath;
    settings.wildcard = fileFilter();
    settings.style = wxFD_SAVE | wxFD_OVERWRITE_PROMPT;
    return settings;
}

void PaletteDialog::onLoad()
{
    ulvo::gui::wx::FileDialogSettings settings = loadDialogSettings();
    // Cancelling leaves both the remembered folder and the palette untouched.
    if (!settings.show(this))
        return;
    // Remembered before the file is read, so the next dialog opens in this folder even when
    // loading fails.
    UserSettings::instance().setLastFolder(L"palette", settings.directory);
    loadFile(settings.path);
}

void PaletteDialog::onSave()
{
    ulvo::gui::wx::FileDialogSettings settings = saveDialogSettings();
    if (!settings.show(this))
        return;
    UserSettings::instance().setLastFolder(L"palette", settings.directory);
    saveFile(settings.path);
}

void PaletteDialog::reportFileError(const ulvo::String& message)
{
    ulvo::gui::wx::msgbox::AppMessageBox(ulvo::translate(L"An error occurred: ") + message, ulvo::String(),
                                         wxOK | wxICON_INFORMATION, this);
}

void PaletteDialog::saveFile(const ulvo::String& path)
{
    try
    {
        // The archive writes beside the file and puts it in place only once it is complete.
        ulvo::ArchiveXml archive(path, ulvo::Archive::kSaving);
        palette().serialize(archive);
        archive.commit();
    }
    catch (const ulvo::Exception& e)
    {
        reportFileError(e.message());
        return;
    }
    // Reached only when commit() did not throw, so a failed save keeps the earlier path as the
    // next proposal.
    m_lastPath = path;
}

void PaletteDialog::loadFile(const ulvo::String& path)
{
    endCellEdit();
    try
    {
        std::error_code error;
        const auto size = std::filesystem::file_size(std::filesystem::path(path.utf8_string()), error);
        // Checked before the archive opens the file. If the size cannot be found out, the test is
        // passed over and the archive tries the path anyway. The exception is caught below and
        // shown like any other load error.
        if (!error && size > Palette::kMaxTextLength)
            throw ulvo::Exception(ulvo::translate(L"\"%0\" is too large for a palette.").arg(path));
        ulvo::ArchiveXml archive(path, ulvo::Archive::kLoading);
        Palette read;
        if (readPaletteArchive(archive, read))
            palette().takeColoursFrom(read);
    }
    catch (const ulvo::Exception& e)
    {
        reportFileError(e.message());
        return;
    }
    m_lastPath = path;
    showCounts();
    rebindGrids();
}

void PaletteDialog::onGenerate()
{
    // One generator window serves the dialog: the guarded pointer becomes null when that window is
    // destroyed, and the next click makes a new one. Otherwise the existing one is shown and
    // brought to the front.
    if (!m_generator)
        m_generator = new PaletteGeneratorDialog(this, palette());
    m_generator->Show();
    m_generator->Raise();
}

void PaletteDialog::onClose(wxCloseEvent&)
{
    Destroy();
}

} // namespace ryn

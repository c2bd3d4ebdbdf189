/*
 * Edits the plot's background picture. The page keeps its own bitmap and path for the preview and
 * the label, sends each change to the plot panel at once, and takes the panel's state back in
 * reload(). The panel stores the picture's place as a corner with a signed width and height while
 * the fields show two corners, so reload() and applyCorners() convert in opposite directions. A
 * picked file passes the size limit and the picture check before it replaces anything.
 */
#include "graphs_xyplotbackground.h"

#include "graphs_plotbitmap.h"
#include "graphs_xyplotpanel.h"

#include "settings_usersettings.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_msgbox.h"
#include "ulvo_gui_wx_numberedits.h"
#include "ulvo_stringarg.h"

#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>

#include <filesystem>
#include <fstream>

namespace ryn
{

namespace
{

// No picture file the plot accepts comes near this.
constexpr std::uintmax_t kLongestPictureFile = 512u * 1024 * 1024;

// The default for chooseFile. wxFileSelector answers an empty string when cancelled, which
// onPickImage() takes as no choice. The filter alternates descriptions and patterns between bars,
// so a translated description must not contain a bar itself.
ulvo::String pickPictureFile(const ulvo::String& folder, const ulvo::String& file)
{
    return wxFileSelector(ulvo::translate(L"Select Image"), folder, file, L"png",
                          ulvo::translate(L"All Image Files") + L"|*.png;*.jpg;*.jpeg;*.gif;*.bmp|" +
                              ulvo::translate(L"BMP Files (*.bmp)") + L"|*.bmp|" +
                              ulvo::translate(L"GIF Files (*.gif)") + L"|*.gif|" +
                              ulvo::translate(L"JPEG Files (*.jpg)") + L"|*.jpg;*.jpeg|" +
                              ulvo::translate(L"PNG Files (*.png)") + L"|*.png",
                          wxFD_OPEN | wxFD_FILE_MUST_EXIST, nullptr);
}

// Every failure gives an empty vector, so the caller has no separate error to handle.
std::vector<std::uint8_t> readPictureFile(const ulvo::String& path)
{
    std::error_code error;
    const std::filesystem::path file(path.utf8_string());
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // Tested before the buffer is allocated, so that an oversized file costs no memory. On an
    // error the size is not a real length and must not be used.
    if (error || size > kLongestPictureFile)
        return {};
    std::vector<std::uint8_t> bytes(size);
    std::ifstream in(file, std::ios::binary);
    // A read that delivers fewer bytes than asked for sets the stream's fail state, so a file that
    // shrank after its size was taken is dropped and not passed on half filled.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size)))
        return {};
    return bytes;
}

} // namespace

// chooseFile starts as the ordinary file dialog and is a public member, so a caller can put
// another chooser in its place before onPickImage() runs.
XYPlotConfigBackround::XYPlotConfigBackround(wxWindow* parent, XYPlotConfigDialog& dialog)
    : XYPlotConfigPanel(parent, dialog.panel()), chooseFile(&pickPictureFile)
{
    const int spacing = ulvo::gui::wx::StandardSpacing();
    m_preview = new ulvo::gui::wx::Panel(this, 0);
    m_preview->SetMinSize(
        wxSize(int(ulvo::gui::wx::ScaleForDpi(this, 200)), int(ulvo::gui::wx::ScaleForDpi(this, 150))));
    m_top = new ulvo::gui::wx::DoubleEdit(this, 0);
    m_left = new ulvo::gui::wx::DoubleEdit(this, 0);
    m_right = new ulvo::gui::wx::DoubleEdit(this, 1);
    m_bottom = new ulvo::gui::wx::DoubleEdit(this, 1);
    m_pick = new ulvo::gui::wx::Button(this, ulvo::translate(L"Pick Image..."));
    m_clear = new ulvo::gui::wx::Button(this, ulvo::translate(L"Clear"));
    m_setCorners = new ulvo::gui::wx::Button(this, ulvo::translate(L"Set Corners to View"));
    m_label = new ulvo::gui::wx::Label(this, ulvo::translate(L"[No Image]"));
    m_overGrid = new ulvo::gui::wx::CheckBox(this, ulvo::translate(L"Draw over Grid"));

    const auto caption = [this](const wchar_t* text) { return new ulvo::gui::wx::Label(this, text); };
    auto* topRow = new wxBoxSizer(wxHORIZONTAL);
    topRow->Add(caption(L"x"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    topRow->Add(m_left, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    topRow->Add(caption(L"y"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    topRow->Add(m_top, 0, wxALIGN_CENTER_VERTICAL);
    topRow->AddStretchSpacer(1);
    topRow->Add(m_setCorners, 0, wxALIGN_CENTER_VERTICAL);
    auto* bottomRow = new wxBoxSizer(wxHORIZONTAL);
    bottomRow->AddStretchSpacer(1);
    bottomRow->Add(caption(L"x"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    bottomRow->Add(m_right, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    bottomRow->Add(caption(L"y"), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    bottomRow->Add(m_bottom, 0, wxALIGN_CENTER_VERTICAL);
    auto* imageRow = new wxBoxSizer(wxHORIZONTAL);
    imageRow->Add(m_label, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    imageRow->Add(m_pick, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, spacing);
    imageRow->Add(m_clear, 0, wxALIGN_CENTER_VERTICAL);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(topRow, 0, wxEXPAND | wxALL, spacing);
    column->Add(m_preview, 1, wxEXPAND | wxLEFT | wxRIGHT, spacing);
    column->Add(bottomRow, 0, wxEXPAND | wxALL, spacing);
    column->Add(imageRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    column->Add(m_overGrid, 0, wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(column);

    m_pick->clicked.connect(this, [this] { onPickImage(); });
    m_clear->clicked.connect(this, [this] { onClear(); });
    m_setCorners->clicked.connect(this, [this] { onSetCornersToView(); });
    // A change in one field sends all four, as the panel takes the corners in one call.
    for (ulvo::gui::wx::DoubleEdit* edit : {m_top, m_left, m_right, m_bottom})
        edit->valueChanged.connect(this, [this](double) { applyCorners(); });
    // The panel is the receiver and the lambda refers to the panel itself, so this connection does
    // not depend on the page.
    XYPlotPanel& target = panel();
    m_overGrid->clicked.connect(&target, [&target](bool on) { target.setDrawOverGrid(on); });
    // The canvas is attached before reload(), which ends by invalidating it.
    m_canvas.attach(m_preview, [this](ulvo::gui::wx::OffscreenBitmap& image) { paintPreview(image); });
    reload();
}

XYPlotConfigBackround::~XYPlotConfigBackround() = default;

// Takes the panel's state over into the page's own copies first, since the label and the preview
// are made from m_bitmap and m_path and not from the panel.
void XYPlotConfigBackround::reload()
{
    m_bitmap = panel().backgroundImage();
    m_path = panel().backgroundPath();
    updateImageText();
    const auto [x, y, w, h] = panel().backgroundCorners();
    // Turns corner and size into two corners: x 10, y 50, width 30 and height -50 show left 10,
    // top 50, right 40 and bottom 0.
    const std::pair<ulvo::gui::wx::DoubleEdit*, double> fields[] = {
        {m_left, x}, {m_top, y}, {m_right, x + w}, {m_bottom, y + h}};
    // A field that already holds the value is not written again, so a reload leaves it untouched.
    for (const auto& [edit, value] : fields)
        if (edit->GetValue() != value)
            edit->SetValue(value);
    m_overGrid->SetValue(panel().drawOverGrid());
    m_canvas.invalidate();
}

// Width and height keep their sign. Left 10, right 40, top 50 and bottom 0 give width 30 and
// height -50, a picture whose top lies at the larger y value. Sorting the corners here would lose
// a flipped picture.
void XYPlotConfigBackround::applyCorners()
{
    const double left = m_left->GetValue(), top = m_top->GetValue();
    panel().setBackgroundCorners(left, top, m_right->GetValue() - left, m_bottom->GetValue() - top);
}

void XYPlotConfigBackround::onSetCornersToView()
{
    const ValueRange x = panel().axis(XYPlotPanel::kX).user_range;
    const ValueRange y = panel().axis(XYPlotPanel::kY).user_range;
    // The picture's top edge takes the y maximum and its bottom edge the minimum, as y values grow
    // upwards while picture rows run downwards. The closing applyCorners() reads the fields once
    // all four are set.
    m_left->SetValue(x.minimum);
    m_right->SetValue(x.maximum);
    m_top->SetValue(y.maximum);
    m_bottom->SetValue(y.minimum);
    applyCorners();
}

void XYPlotConfigBackround::onPickImage()
{
    UserSettings& settings = UserSettings::instance();
    ulvo::String folder, file;
    // With a picture loaded the chooser starts at that file; without one it starts in the folder
    // remembered in the user settings, with no file name.
    if (!m_path.empty())
    {
        const wxFileName name(m_path);
        folder = name.GetPath();
        file = name.GetFullName();
    }
    else
        folder = settings.xyImageFolder();
    const ulvo::String chosen = chooseFile(folder, file);
    if (chosen.empty())
        return;
    // The folder is remembered before the file is loaded, so it is kept even if the picture turns
    // out to be unusable.
    settings.setXyImageFolder(wxFileName(chosen).GetPath());
    loadImageFile(chosen);
}

bool XYPlotConfigBackround::loadImageFile(const ulvo::String& path)
{
    // A failed read arrives here as empty bytes, and the IsOk() test below is the one place where
    // the outcome is judged.
    const wxImage image = checkedPlotPicture(readPictureFile(path));
    if (!image.IsOk())
    {
        ulvo::gui::wx::msgbox::AppWarningBox(ulvo::translate(L"Failed to load image:\n") + path, wxOK, this);
        return false;
    }
    // Nothing is changed before this point, so after a failed load the page and the plot still
    // have their previous picture.
    m_bitmap = wxBitmap(image);
    m_path = path;
    panel().setBackgroundImage(m_bitmap, m_path);
    updateImageText();
    m_canvas.invalidate();
    return true;
}

// An invalid bitmap with an empty path stands for no picture. The corners and the grid choice are
// left as they are, so the next picture takes the same place.
void XYPlotConfigBackround::onClear()
{
    m_bitmap = wxBitmap();
    m_path.clear();
    panel().setBackgroundImage(m_bitmap, m_path);
    updateImageText();
    m_canvas.invalidate();
}

void XYPlotConfigBackround::updateImageText()
{
    if (!m_bitmap.IsOk())
    {
        m_label->SetLabel(ulvo::translate(L"[No Image]"));
        return;
    }
    // Shows the size and the file name without its folder, for example "[640 x 480] map.png".
    m_label->SetLabel(ulvo::String(L"[%0 x %1] %2")
                          .arg(m_bitmap.GetWidth())
                          .arg(m_bitmap.GetHeight())
                          .arg(ulvo::String(wxFileName(m_path).GetFullName())));
}

void XYPlotConfigBackround::paintPreview(ulvo::gui::wx::OffscreenBitmap& image)
{
    // The inner scope ends the memory DC before drawPictureInto() runs, because a bitmap must not
    // be selected into a DC while its pixels are accessed directly.
    wxBitmap& bitmap = image.bitmap();
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
    }
    // The picture's width and height are divisors below, so zero has to be ruled out here; the
    // preview then stays black.
    if (!m_bitmap.IsOk() || m_bitmap.GetWidth() == 0 || m_bitmap.GetHeight() == 0)
        return;
    const wxSize size = image.size();
    // Each direction has its own scale, so the picture fills the preview and its proportions are
    // not kept: 400 x 100 in a preview of 200 x 150 is scaled by 0.5 and 1.5.
    drawPictureInto(bitmap, m_bitmap, double(size.x) / m_bitmap.GetWidth(),
                    double(size.y) / m_bitmap.GetHeight(), 0, 0, wxRect(size));
}

} // namespace ryn

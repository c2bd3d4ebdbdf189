#pragma once
// The "Background" page of the XY plot dialog: a picture behind the points, pinned to data
// coordinates by its top-left and bottom-right corners, with a preview, its size and file name,
// the corners taken from the axes' user ranges and the choice of drawing it over the grid.
#include "graphs_xyplotconfigdialog.h"

#include "ulvo_gui_wx_canvas.h"

#include <functional>

namespace ulvo::gui::wx
{
class Button;
class DoubleEdit;
class Label;
} // namespace ulvo::gui::wx

namespace ryn
{

class XYPlotConfigBackround : public XYPlotConfigPanel
{
public:
    // Asked for the file to open: folder, file name; answers the path, empty when cancelled.
    using FileChooser = std::function<ulvo::String(const ulvo::String& folder, const ulvo::String& file)>;

    XYPlotConfigBackround(wxWindow* parent, XYPlotConfigDialog& dialog);
    ~XYPlotConfigBackround() override;

    void reload() override;
    void onPickImage();
    void onClear();
    void onSetCornersToView();
    void applyCorners();
    void updateImageText();
    void paintPreview(ulvo::gui::wx::OffscreenBitmap& image);
    // Loads the file as the plot's picture; a warning and no change when it is none.
    bool loadImageFile(const ulvo::String& path);

    ulvo::gui::wx::DoubleEdit& leftEdit() { return *m_left; }
    ulvo::gui::wx::DoubleEdit& topEdit() { return *m_top; }
    ulvo::gui::wx::DoubleEdit& rightEdit() { return *m_right; }
    ulvo::gui::wx::DoubleEdit& bottomEdit() { return *m_bottom; }
    ulvo::gui::wx::Label& imageLabel() { return *m_label; }
    ulvo::gui::wx::CheckBox& overGridBox() { return *m_overGrid; }
    ulvo::gui::wx::Canvas& previewCanvas() { return m_canvas; }
    wxWindow& preview() { return *m_preview; }

    FileChooser chooseFile;

private:
    ulvo::gui::wx::Button* m_pick = nullptr;
    ulvo::gui::wx::Button* m_clear = nullptr;
    ulvo::gui::wx::Button* m_setCorners = nullptr;
    ulvo::gui::wx::Panel* m_preview = nullptr;
    wxBitmap m_bitmap;
    ulvo::String m_path;
    ulvo::gui::wx::Canvas m_canvas;
    ulvo::gui::wx::DoubleEdit* m_top = nullptr;
    ulvo::gui::wx::DoubleEdit* m_left = nullptr;
    ulvo::gui::wx::DoubleEdit* m_right = nullptr;
    ulvo::gui::wx::DoubleEdit* m_bottom = nullptr;
    ulvo::gui::wx::Label* m_label = nullptr;
    ulvo::gui::wx::CheckBox* m_overGrid = nullptr;
};

} // namespace ryn

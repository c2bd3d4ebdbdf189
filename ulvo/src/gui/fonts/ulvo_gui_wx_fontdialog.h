#pragma once
// The program's font chooser: faces listed in their own look, the four styles drawn in the
// chosen face, and a preview at an adjustable size that is not part of the result. GUI thread
// only.
#include "ulvo_gui_wx_dialog.h"
#include "ulvo_gui_wx_fontlists.h"
#include "ulvo_gui_wx_fontselection.h"
#include "ulvo_modelproxysort.h"

#include <memory>

namespace ulvo::gui::wx
{

class CheckBox;
class Label;
class ModelGridAuto;
class SpinBox;

class FontDialog : public Dialog
{
public:
    FontDialog(wxWindow* parent, const String& title, const FontSelection& selection, const wxFont& baseFont);
    ~FontDialog() override;

    // Read after OK.
    const FontSelection& selection() const { return m_selection; }

    FontFaceModel& faces() { return *m_faces; }
    FontStyleModel& styles() { return *m_styles; }
    ModelGridAuto* faceGrid() const { return m_faceGrid; }
    ModelGridAuto* styleGrid() const { return m_styleGrid; }
    CheckBox* defaultFaceBox() const { return m_defaultFace; }
    CheckBox* defaultStyleBox() const { return m_defaultStyle; }
    SpinBox* sizeBox() const { return m_size; }
    Label* preview() const { return m_preview; }

    void onFaceRow(const ModelIndex& index);
    void onStyleRow(const ModelIndex& index);

private:
    void fillFaces();
    void applySelection(const FontSelection& selection);
    void updatePreview();
    void updateEnabling();
    // The face the style rows are drawn in.
    String currentFace() const;

    FontSelection m_selection;
    wxFont m_baseFont;
    std::unique_ptr<FontFaceModel> m_faces;
    std::unique_ptr<ModelProxySort> m_sortedFaces;
    std::unique_ptr<FontStyleModel> m_styles;
    CheckBox* m_defaultFace;
    ModelGridAuto* m_faceGrid;
    CheckBox* m_defaultStyle;
    ModelGridAuto* m_styleGrid;
    Label* m_preview;
    SpinBox* m_size;
};

} // namespace ulvo::gui::wx

#include "ulvo_gui_wx_fontdialog.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_checkbox.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_modelgrid.h"
#include "ulvo_gui_wx_modeltraitsrenderer.h"
#include "ulvo_gui_wx_spinbox.h"
#include "ulvo_stringarg.h"

#include <wx/fontenum.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace ulvo::gui::wx
{

FontDialog::FontDialog(wxWindow* parent, const String& title, const FontSelection& selection,
                       const wxFont& baseFont)
    : Dialog(parent, title, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER),
      m_baseFont(baseFont), m_faces(std::make_unique<FontFaceModel>()),
      m_sortedFaces(std::make_unique<ModelProxySort>()), m_styles(std::make_unique<FontStyleModel>())
{
    auto* faces = new DivBoxSizer(this, translate("Font Faces"));
    m_defaultFace = new CheckBox(this, translate("Use Default Face"));
    m_faceGrid = new ModelGridAuto(this, wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    faces->Add(m_defaultFace, 0, wxBOTTOM, 4);
    faces->Add(m_faceGrid, 1, wxEXPAND);

    auto* styles = new DivBoxSizer(this, translate("Styles"));
    m_defaultStyle = new CheckBox(this, translate("Use Default Style"));
    m_styleGrid = new ModelGridAuto(this, wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    styles->Add(m_defaultStyle, 0, wxBOTTOM, 4);
    styles->Add(m_styleGrid, 1, wxEXPAND);

    auto* preview = new DivBoxSizer(this, translate("Preview"));
    m_preview = new Label(this, translate("The Quick Brown Fox\nJumps Over The Lazy Dog."));
    m_size = new SpinBox(this, 2, 100, 14, wxBORDER_THEME | wxSP_ARROW_KEYS | wxALIGN_RIGHT);
    auto* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    sizeRow->Add(new Label(this, translate("Size")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 5);
    sizeRow->Add(m_size, 0);
    preview->Add(m_preview, 1, wxEXPAND);
    preview->Add(sizeRow, 0, wxTOP, 4);

    Button* ok = CreateOkButton(this);
    Button* cancel = CreateCancelButton(this);
    ok->clicked.connect(this, [this] { accept(); });
    cancel->clicked.connect(this, [this] { reject(); });
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok, 0, wxRIGHT, 5);
    buttons->Add(cancel, 0);

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(faces, 3, wxEXPAND | wxALL, 5);
    top->Add(styles, 2, wxEXPAND | wxLEFT | wxRIGHT, 5);
    top->Add(preview, 1, wxEXPAND | wxALL, 5);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    SetSizer(top);
    SetSize(400, 500);
    Centre(wxBOTH);

    fillFaces();
    for (const FontStyle style :
         {FontStyle{90, 400}, FontStyle{90, 700}, FontStyle{93, 400}, FontStyle{93, 700}})
        m_styles->append(style);
    m_styles->traits().setFaceSource([this] { return currentFace(); });

    m_sortedFaces->setSourceModel(m_faces.get());
    m_sortedFaces->setSort(0, ModelSortMode::Ascending);
    m_faceGrid->setModel(m_sortedFaces.get());
    m_styleGrid->setModel(m_styles.get());
    m_faceGrid->setCellRenderer(RCPtr<IGridCellRenderer>(new ModelTraitsRenderer<FontFaceModel>(*m_faces)));
    m_styleGrid->setCellRenderer(
        RCPtr<IGridCellRenderer>(new ModelTraitsRenderer<FontStyleModel>(*m_styles)));

    applySelection(selection);

    m_defaultFace->clicked.connect(this,
                                   [this](bool checked)
                                   {
                                       m_selection.defaultFace = checked;
                                       m_styles->notifyAllChanged();
                                       updatePreview();
                                       updateEnabling();
                                   });
    m_defaultStyle->clicked.connect(this,
                                    [this](bool checked)
                                    {
                                        m_selection.defaultStyle = checked;
                                        updatePreview();
                                        updateEnabling();
                                    });
    m_faceGrid->selectionChanged.connect(this, [this](ModelSelection& s) { onFaceRow(s.current()); });
    m_styleGrid->selectionChanged.connect(this, [this](ModelSelection& s) { onStyleRow(s.current()); });
    m_styleGrid->activated.connect(this,
                                   [this](ModelIndex index)
                                   {
                                       onStyleRow(index);
                                       accept();
                                   });
    m_size->valueChanged.connect(this, [this] { updatePreview(); });
}

// The grids and renderers refer to the lists: they go first, then the lists in reverse order.
FontDialog::~FontDialog()
{
    m_faceGrid->setModel(nullptr);
    m_styleGrid->setModel(nullptr);
}

void FontDialog::fillFaces()
{
    const wxBusyCursor busy;
    const wxArrayString names = wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, false);
    m_faces->clear();
    m_faces->assign(std::vector<String>(names.begin(), names.end()));
}

void FontDialog::applySelection(const FontSelection& selection)
{
    m_selection = selection;
    m_defaultFace->SetValue(selection.defaultFace);
    m_defaultStyle->SetValue(selection.defaultStyle);
    if (selection.font.IsOk())
    {
        const ModelIndex face = m_sortedFaces->find(selection.font.GetFaceName(), RoleText, true);
        if (face.isValid())
        {
            const ModelIndex shown = m_sortedFaces->mapFromSource(face);
            m_faceGrid->setSelection(ModelSelection(shown));
            m_faceGrid->scrollToIndex(shown);
        }
    }
    const FontStyle wanted{selection.style, selection.weight};
    m_styleGrid->setSelection(ModelSelection());
    for (int row = 0; row < m_styles->count(); ++row)
    {
        if (m_styles->element(row) == wanted)
        {
            m_styleGrid->setSelection(ModelSelection(m_styles->index(row, 0)));
            break;
        }
    }
    m_selection = selection;
    updatePreview();
    updateEnabling();
}

void FontDialog::onFaceRow(const ModelIndex& index)
{
    if (!index.isValid() || index.row() >= m_sortedFaces->rowCount())
        return;
    wxFont font = m_selection.font.IsOk() ? m_selection.font : m_baseFont;
    font.SetFaceName(m_sortedFaces->text(index, RoleText));
    m_selection.font = font;
    onStyleRow(m_styleGrid->cursorIndex());
    updatePreview();
    updateEnabling();
    m_styles->notifyAllChanged();
}

void FontDialog::onStyleRow(const ModelIndex& index)
{
    if (!index.isValid() || index.row() >= m_styles->count())
        return;
    const FontStyle style = m_styles->element(index.row());
    m_selection.style = style.style;
    m_selection.weight = style.weight;
    updatePreview();
    updateEnabling();
}

void FontDialog::updatePreview()
{
    wxFont font = m_selection.resolve(m_baseFont);
    if (font.IsOk())
        font.SetPointSize(m_size->GetValue());
    m_preview->SetFont(font);
    Layout();
}

void FontDialog::updateEnabling()
{
    m_faceGrid->Enable(!m_defaultFace->GetValue());
    m_styleGrid->Enable(!m_defaultStyle->GetValue());
}

String FontDialog::currentFace() const
{
    return m_selection.font.IsOk() ? String(m_selection.font.GetFaceName()) : String();
}

} // namespace ulvo::gui::wx

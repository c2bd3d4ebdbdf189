/*
 * Shows one layer's user offset as either a time or a distance and writes each edit straight back
 * to the layer. Edits and radio clicks run through applyToLayer, while offset changes announced by
 * the project come back through loadFromLayer; m_updating keeps the first from triggering the
 * second. A process-wide pointer names the current dialog, and the destructor uses it to decide
 * whether the project's drag layer is still its own to clear. Project and layer are held by
 * guarded pointers, so the methods test them before use.
 */
#include "tools_layeroffsetdialog.h"

#include "tools_layeroffset.h"
#include "views_doubleeditvalue.h"

#include "log_layer.h"
#include "project_appproject.h"
#include "project_itemviews.h"

#include "ulvo_gui_wx_button.h"
#include "ulvo_gui_wx_dpi.h"
#include "ulvo_gui_wx_knobedit.h"
#include "ulvo_gui_wx_label.h"
#include "ulvo_gui_wx_radiobutton.h"
#include "ulvo_stringarg.h"

#include <wx/app.h>
#include <wx/sizer.h>

namespace
{

// Not owned. The constructor sets it, and the destructor clears it only if it still points to the
// dialog being destroyed.
LayerOffsetDialog* g_openOffsetDialog = nullptr;

// The lowest value and the width of an edit's range: origin -100000 with span 200000 reaches from
// -100000 to 100000.
struct OffsetEditTable
{
    double origin;
    double span;
};

ulvo::RCPtr<ryn::DoubleEditValue> makeOffsetValue(const OffsetEditTable& table)
{
    ulvo::RCPtr<ryn::DoubleEditValue> value(new ryn::DoubleEditValue);
    value->stepSize = 1.0;
    value->origin = table.origin;
    value->scale = table.span;
    value->minimum = table.origin;
    value->maximum = table.origin + table.span;
    value->decimals = 3;
    value->clamp = false;
    return value;
}

ulvo::String offsetDialogTitle(AppProject* project, ryn::Layer* layer)
{
    // -1 stands for a missing project or layer as well as for a layer the project does not list;
    // each gets the title without a number.
    const int index = project != nullptr && layer != nullptr ? project->getLayers().indexOfLayer(layer) : -1;
    if (index < 0)
        return ulvo::translate(L"Set offset");
    // Layers are counted from 1 for the user: index 0 reads "Layer 1".
    return ulvo::String(ulvo::translate(L"Set offset for Layer %1")).arg(ulvo::String::number(index + 1));
}

} // namespace

LayerOffsetDialog::LayerOffsetDialog(wxWindow* parent, AppProject* project, ryn::Layer* layer)
    : Dialog(parent, offsetDialogTitle(project, layer), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_project(project), m_layer(layer)
{
    setDestroyOnClose(true);
    g_openOffsetDialog = this;
    if (project != nullptr && layer != nullptr)
        project->setOffsetDragLayer(project->getLayers().indexOfLayer(layer));
    connectProject();
    buildControls();
    // loadFromLayer returns early without a project or layer, so Time is chosen first to leave the
    // buttons and edits in a consistent state even then.
    m_timeButton->SetValue(true);
    updateEnabling();
    loadFromLayer();
}

LayerOffsetDialog::~LayerOffsetDialog()
{
    // The signals belong to the layer and the project and may outlive this dialog, so their
    // lambdas, which hold this, have to be disconnected here.
    if (ryn::Layer* layer = m_layer.get())
        layer->changeSignal().disconnectReceiver(this);
    AppProject* project = m_project.get();
    if (project != nullptr)
    {
        project->logClosed.disconnectReceiver(this);
        project->offsetsChanged.disconnectReceiver(this);
    }
    // A newer dialog has taken over the drag layer already.
    if (g_openOffsetDialog != this)
        return;
    g_openOffsetDialog = nullptr;
    if (project != nullptr)
        project->setOffsetDragLayer(-1);
}

LayerOffsetDialog* LayerOffsetDialog::current()
{
    return g_openOffsetDialog;
}

void LayerOffsetDialog::connectProject()
{
    AppProject* project = m_project.get();
    ryn::Layer* layer = m_layer.get();
    if (project == nullptr || layer == nullptr)
        return;
    // The project's signals speak for all its logs, so this filter lets through only the one the
    // layer uses. It asks the layer at the time of the call, and the handlers copy it because this
    // local is gone once the method returns.
    const auto ownLog = [this](ryn::LogFile* log)
    {
        ryn::Layer* mine = m_layer.get();
        return mine != nullptr && log != nullptr && mine->getLogFile() == log;
    };
    project->logClosed.connect(this,
                               [this, ownLog](ryn::LogFile* log)
                               {
                                   if (ownLog(log))
                                       Destroy();
                               });
    project->offsetsChanged.connect(this,
                                    [this, ownLog](ryn::LogFile* log)
                                    {
                                        if (ownLog(log))
                                            loadFromLayer();
                                    });
    layer->changeSignal().connect(this,
                                  [this](ryn::Layer* gone)
                                  {
                                      if (gone == m_layer.get())
                                          Close();
                                  });
}

void LayerOffsetDialog::buildControls()
{
    using ulvo::gui::wx::Label;
    // wxRB_GROUP opens a group that the distance button, created next without the flag, joins;
    // checking one then clears the other. Another radio button created between them would join the
    // group too.
    m_timeButton = new ulvo::gui::wx::RadioButton(this, ulvo::translate(L"Time"), wxRB_GROUP);
    m_distanceButton = new ulvo::gui::wx::RadioButton(this, ulvo::translate(L"Distance"));
    m_timeButton->SetName(L"radioButton");
    m_distanceButton->SetName(L"radioButton");
    m_timeEdit = new ulvo::gui::wx::SpinKnobEdit(this, 0);
    m_distanceEdit = new ulvo::gui::wx::SpinKnobEdit(this, 0);
    m_timeValue = makeOffsetValue({-100000.0, 200000.0});
    m_distanceValue = makeOffsetValue({-10000.0, 20000.0});
    m_timeEdit->setValueModel(m_timeValue);
    m_distanceEdit->setValueModel(m_distanceValue);
    m_resetButton = new ulvo::gui::wx::Button(this, ulvo::translate(L"Reset"));

    const int spacing = ulvo::gui::wx::StandardSpacing();
    auto* group = new ulvo::gui::wx::DivBoxSizer(this, ulvo::translate(L"Offset"));
    auto* grid = new wxFlexGridSizer(3, spacing, spacing);
    // Column 1 holds the edits, so they take the extra width while the buttons and unit labels
    // keep theirs.
    grid->AddGrowableCol(1, 1);
    grid->Add(m_timeButton, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_timeEdit, 1, wxEXPAND);
    grid->Add(new Label(this, ulvo::translate(L"ms")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_distanceButton, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_distanceEdit, 1, wxEXPAND);
    grid->Add(new Label(this, ulvo::translate(L"m")), 0, wxALIGN_CENTER_VERTICAL);
    group->Add(grid, 0, wxEXPAND);
    auto* hint =
        new Label(this, ulvo::translate(L"You can drag trace/graph windows with the\nleft mouse button to "
                                        L"adjust the offset."));
    hint->SetFont(GetFont().Italic());
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_resetButton);
    buttons->AddStretchSpacer(1);
    buttons->Add(ulvo::gui::wx::CreateOkButton(this));
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(group, 0, wxEXPAND);
    column->Add(hint, 0, wxEXPAND | wxTOP, spacing);
    column->Add(buttons, 0, wxEXPAND | wxTOP, spacing);
    auto* border = new wxBoxSizer(wxVERTICAL);
    border->Add(column, 1, wxEXPAND | wxALL, spacing);
    SetSizerAndFit(border);

    // Changing the unit also writes to the layer: the value in the newly chosen edit applies and
    // the other unit's offset becomes zero.
    for (ulvo::gui::wx::RadioButton* button : {m_timeButton, m_distanceButton})
        button->clicked.connect(this,
                                [this]
                                {
                                    updateEnabling();
                                    applyToLayer();
                                });
    // The value passed by the signal is ignored; applyToLayer reads the edit of the chosen unit
    // itself, so buttons and edits share one path.
    for (ulvo::gui::wx::SpinKnobEdit* edit : {m_timeEdit, m_distanceEdit})
        edit->valueChanged.connect(this, [this](double) { applyToLayer(); });
    m_resetButton->clicked.connect(this, [this] { resetOffset(); });
}

void LayerOffsetDialog::updateEnabling()
{
    const bool time = m_timeButton->GetValue();
    m_timeEdit->Enable(time);
    m_distanceEdit->Enable(!time);
}

void LayerOffsetDialog::loadFromLayer()
{
    ryn::Layer* layer = m_layer.get();
    // While applyToLayer is writing, a reload is refused. Otherwise choosing Distance with 0 in
    // its edit could store a zero offset and, if the change is announced during the write, jump
    // straight back to Time.
    if (m_updating || !m_project || layer == nullptr)
        return;
    // Distance is chosen only for a nonzero distance offset, so a layer without any offset shows
    // as Time.
    const bool time = layer->getUserDistanceOffset() == 0.0;
    m_timeButton->SetValue(time);
    m_distanceButton->SetValue(!time);
    m_timeValue->setValue(ryn::offsetMillisecondsFromNanoseconds(layer->getUserTimeOffset()));
    m_distanceValue->setValue(layer->getUserDistanceOffset());
    m_timeEdit->SetValue(m_timeValue->value());
    m_distanceEdit->SetValue(m_distanceValue->value());
    updateEnabling();
}

void LayerOffsetDialog::applyToLayer()
{
    ryn::Layer* layer = m_layer.get();
    if (!m_project || layer == nullptr)
        return;
    // The unit that is not chosen stays at zero and is written along, so an offset set here is
    // never a mix of both.
    std::int64_t time = 0;
    double distance = 0.0;
    if (m_timeButton->GetValue())
    {
        // A number that cannot be converted leaves the layer's offset as it was.
        const std::optional<std::int64_t> typed = ryn::offsetNanosecondsFromMilliseconds(m_timeEdit->value());
        if (!typed)
            return;
        time = *typed;
    }
    else
    {
        distance = m_distanceEdit->value();
        // NaN equals nothing, itself included, so it would pass the comparison below as a change
        // and be stored.
        if (!std::isfinite(distance))
            return;
    }
    if (time == layer->getUserTimeOffset() && distance == layer->getUserDistanceOffset())
        return;
    // The earlier value is kept rather than assuming false, so a nested call does not lift the
    // block while the outer one is still writing.
    const bool previous = std::exchange(m_updating, true);
    try
    {
        layer->setUserOffset(time, distance);
    }
    catch (...)
    {
        // Left set after an exception, the flag would make loadFromLayer ignore every later
        // change.
        m_updating = previous;
        throw;
    }
    m_updating = previous;
}

void LayerOffsetDialog::resetOffset()
{
    ryn::Layer* layer = m_layer.get();
    if (layer == nullptr || (layer->getUserTimeOffset() == 0 && layer->getUserDistanceOffset() == 0.0))
        return;
    // Unlike applyToLayer this leaves m_updating alone, so the project's offsetsChanged can reload
    // the edits with the new zeros.
    layer->setUserOffset(0, 0.0);
}

LayerOffsetDialog* showLayerOffsetDialog(wxWindow* parent, AppProject* project, ryn::Layer* layer)
{
    // wxWidgets normally puts off deleting a top-level window until idle time, so the old dialog
    // may still exist while the new one is built; its destructor therefore checks which of the two
    // is current.
    if (LayerOffsetDialog* open = LayerOffsetDialog::current())
        open->Destroy();
    auto* dialog = new LayerOffsetDialog(parent, project, layer);
    dialog->Show();
    return dialog;
}

void registerLayerOffsetDialog()
{
    projectItemViews().editLayerOffset = [](AppProject& project, unsigned layerIndex)
    {
        // An index without a layer opens nothing.
        if (ryn::Layer* layer = project.getLayers().getLayer(layerIndex))
            showLayerOffsetDialog(wxTheApp->GetTopWindow(), &project, layer);
    };
}

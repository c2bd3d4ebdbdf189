#pragma once
// The address bar's drop-down tree: a pop-up frame with one grid of the folders around the bar's
// location. The pointer and the arrow and page keys pick a row; a release or Enter hands it over.
#include "ulvo_gui_wx_transientwindow.h"
#include "ulvo_modelindex.h"
#include "ulvo_signal.h"

namespace ulvo::gui::wx
{

class ModelGrid;

class FileAddressBarDropWindow : public TransientFrame
{
public:
    explicit FileAddressBarDropWindow(wxWindow* parent);

    ModelGrid* grid() const { return m_grid; }
    // Up to twelve rows, at least one, and the frame.
    int preferredHeight() const;
    int hoveredRow() const { return m_hoveredRow; }
    const ModelIndex& currentIndex() const { return m_currentIndex; }

    int onMouseEvent(wxMouseEvent& event) override;
    int onKeyDown(wxKeyEvent& event) override;
    int onKeyUp(wxKeyEvent& event) override;

    // Invalid when Enter came before any row was picked.
    Signal<ModelIndex> activated;

private:
    void moveCurrent(int delta);
    void activateHovered();
    void activateCurrent();

    ModelGrid* m_grid;
    int m_hoveredRow = -1;
    ModelIndex m_currentIndex;
};

} // namespace ulvo::gui::wx

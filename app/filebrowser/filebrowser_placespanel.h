#pragma once
// The file browser's side list of places: folders reached with one click. Places added without a
// picture show the folder picture at once and get their own from the icon thread later.
#include "filebrowser_placesiconthread.h"

#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_modelgrid.h"

// One column: the place's name, else the folder's address-bar name; the folder's path as tip.
class FilePlaceItemTraits : public ulvo::ModelTraits<FilePlaceItemPtr>
{
public:
    FilePlaceItemTraits();
    ulvo::String getDisplayText(const FilePlaceItemPtr& item, int column) const override;
};

class FilePlacesModel : public ulvo::DequeModel<FilePlaceItemPtr, FilePlaceItemTraits>
{
public:
    ulvo::String columnHeaderText(int column,
                                  const ulvo::ModelIndex& parent = ulvo::ModelIndex::invalid) const override;
};

class FilePlacesPanel : public ulvo::gui::wx::AbstractModelGrid
{
public:
    explicit FilePlacesPanel(wxWindow* parent);
    ~FilePlacesPanel() override;

    void addPlace(const FilePlaceItemPtr& item);
    FilePlacesModel& places() { return m_places; }
    // Null once the thread has shut down.
    FilePlacesIconThread* iconThread() const { return m_iconThread.get(); }

    // The chosen place's folder.
    ulvo::Signal<ulvo::ShellPath> placeChosen;

protected:
    void onCellClick(ulvo::gui::wx::GridCellEvent& event) override;
    void onKeyDown(wxKeyEvent& event) override;

private:
    void activate(const ulvo::ModelIndex& index);

    FilePlacesModel m_places;
    ulvo::GuardedPtr<FilePlacesIconThread> m_iconThread;
};

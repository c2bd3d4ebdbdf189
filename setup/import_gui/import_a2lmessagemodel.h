#pragma once
// The list of an A2L import's errors and warnings, in arrival order, shared by the import
// dialog, its import models and the messages dialog.
#include "a2limport_messages.h"

#include "ulvo_elementmodel.h"
#include "ulvo_gui_wx_gridcellrenderer.h"

class A2LMessageModelTraits : public ulvo::ModelTraits<A2LMessage>
{
public:
    A2LMessageModelTraits();
    ulvo::String getDisplayText(const A2LMessage& message, int column) const override;

    static ulvo::String description(const A2LMessage& message);
};

class A2LMessageModel : public ulvo::DequeModel<A2LMessage, A2LMessageModelTraits>, public IA2LMessageSink
{
public:
    // Appends the row, announcing it, then that the list changed.
    void addMessage(const A2LMessage& message) override;

    // Made by the first messages dialog and kept for the later ones.
    ulvo::RCPtr<ulvo::gui::wx::IGridCellRenderer> renderer;
};

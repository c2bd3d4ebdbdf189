#pragma once
// The lookup-table editor the maths manager opens on a lookup-table row: loaded with the function
// and the UUID of its library, it reports each applied edit. The program registers a factory;
// without one a lookup-table edit does nothing.
#include "maths_function.h"

#include "ulvo_signal.h"
#include "ulvo_uuid.h"

#include <functional>

class wxWindow;

class MathLutEditorDialog
{
public:
    using Factory = std::function<MathLutEditorDialog*(wxWindow* parent)>;

    virtual ~MathLutEditorDialog() = default;

    // The editor made by the registered factory, or null without one.
    static MathLutEditorDialog* create(wxWindow* parent);
    static void setFactory(Factory factory);

    virtual void load(const ryn::MathFunction& function, const ulvo::Uuid& libraryUuid) = 0;
    virtual const ryn::MathFunction& function() const = 0;
    virtual const ulvo::Uuid& libraryUuid() const = 0;
    // Modeless.
    virtual void show() = 0;

    // After each applied edit.
    ulvo::Signal<MathLutEditorDialog*> applied;
};

#pragma once
// The columns of the CAN transmit page's two grids: messages (identifier, length, rate, signal
// names) and the signals of one message (signal, start byte, length, status bits). Widths are
// measured once, in the font of the window given.
#include "setup_cantxsetup.h"

#include "ulvo_fieldtraits.h"
#include "ulvo_modeleditor.h"

#include <functional>
#include <memory>

class wxWindow;

namespace ryn
{

using CanTxMessagePtr = std::shared_ptr<CanTxMessage>;
using CanTxSignalPtr = std::shared_ptr<CanTxSignal>;

// The width the page gives a column fitted to a text: the text and "XXXX", plus 8 pixels.
int canPageFittedWidth(wxWindow* window, const ulvo::String& text);

class CanTxMessageTraitsRK3 : public ulvo::ModelTraits<CanTxMessagePtr>
{
public:
    explicit CanTxMessageTraitsRK3(wxWindow* measure = nullptr);
    ulvo::String getDisplayText(const CanTxMessagePtr& row, int column) const override;
};

class CanTxSignalTraitsRK3 : public ulvo::ModelTraits<CanTxSignalPtr>
{
public:
    using SignalEditor = std::function<wxWindow*(CanTxSignalPtr&, const ulvo::FieldTraitsEditorParams&)>;

    explicit CanTxSignalTraitsRK3(wxWindow* measure = nullptr, SignalEditor signalEditor = {});
    ulvo::String getDisplayText(const CanTxSignalPtr& row, int column) const override;
};

} // namespace ryn

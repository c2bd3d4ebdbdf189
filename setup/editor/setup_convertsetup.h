#pragma once
// Converting a KVT setup file for another logger type: pick the file, pick the type, convert,
// save under a new name. Every failure is reported to the user and ends the flow.
#include "ulvo_string.h"

#include <functional>
#include <memory>

class wxWindow;

namespace ryn
{

class LoggerSetupKvt;
class SetupEditorHost;

// The "Save Setup" prompt: the chosen path, empty on cancel, and the notes and notes metadata
// entered there.
using SetupSavePrompt = std::function<ulvo::String(wxWindow* parent, const ulvo::String& suggestedName,
                                                   ulvo::String& notes, ulvo::String& meta)>;

// Null on cancel or failure; a loaded file goes into the host's recent setups.
std::unique_ptr<LoggerSetupKvt> openSetupForConversion(wxWindow* parent, SetupEditorHost& host);
// The saved path; empty on cancel or failure.
ulvo::String saveConvertedSetup(wxWindow* parent, LoggerSetupKvt& setup, const ulvo::String& suggestedName,
                                const SetupSavePrompt& prompt);
// The path the converted setup was saved to, for the caller to open; empty when nothing was saved.
ulvo::String convertLoggerSetup(wxWindow* parent, SetupEditorHost& host, const SetupSavePrompt& prompt);

} // namespace ryn

#pragma once
// The "Save Log", "Save CSV Log" and "Save Setup" prompts: the browse log file dialog in save
// mode, answering the chosen path (empty when cancelled) and, only after OK, the folder the user
// ended in and the notes typed there.
#include "ulvo_string.h"

#include <cstdint>

class wxWindow;

// A relative `startPath` is taken inside `folder`. Types other than comma-separated values show
// the notes panes; an unknown type throws "File type not supported" before any window shows.
ulvo::String browseSaveLogOfType(wxWindow* parent, const ulvo::String& title, std::int32_t fileType,
                                 const ulvo::String& startPath, ulvo::String& folder, ulvo::String& notes,
                                 ulvo::String& meta);
ulvo::String browseSaveCsvLog(wxWindow* parent, const ulvo::String& title, const ulvo::String& startPath,
                              ulvo::String& folder);
// Starts in the last setups folder and remembers the folder only when a path was chosen.
ulvo::String browseSaveSetup(wxWindow* parent, std::int32_t fileType, ulvo::String& notes, ulvo::String& meta,
                             const ulvo::String& startPath);

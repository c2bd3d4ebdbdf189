#pragma once
// The notes of a log kept inside its storage-library document: a free text and the notes
// metadata XML, read and written without opening the log as a log file.
#include "ulvo_string.h"

// Both emptied first; a file that cannot be read leaves them empty.
void readLogNotes(const ulvo::String& path, ulvo::String& text, ulvo::String& meta);
// False, with a warning in the program log, when the file cannot be opened, its notes item is
// detached or the save fails; true when written or when nothing had changed.
bool writeLogNotes(const ulvo::String& path, const ulvo::String& text, const ulvo::String& meta);

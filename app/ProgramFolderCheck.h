// At start: whether the program folder takes new files. Unzipped under Program Files it does not,
// and every settings file beside the executable would fail to save one by one.
#pragma once

#include <windows.h>

#include <string>

namespace pelmo {

// Creates and removes a file of its own in the folder; false when the folder refuses it.
bool CanCreateFilesIn(const std::wstring& folder);

// Whether the program folder takes new files (traced when it does not).
bool ProgramFolderWritable();

// Tells the user, through the main window's message box, which folder cannot be written and what
// to do.
void TellProgramFolderNotWritable(HWND mainWindow);

}  // namespace pelmo

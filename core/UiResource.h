// Resources in the language chosen for the process (core/UiLanguage.h). Every dialog, menu and
// string is looked up here, by its language tag, rather than left to the system's own choice:
// that follows the thread's UI language on Windows and the thread locale on Wine, and neither
// reaches every thread.
#pragma once

#include <windows.h>

namespace pelmo {

struct UiResourceData {
  const void* data = nullptr;
  DWORD size = 0;
  explicit operator bool() const { return data != nullptr; }
};

// The resource in the process's language; else its Japanese block; else any language.
UiResourceData FindUiResource(HMODULE module, LPCWSTR type, LPCWSTR name);

// The same for an explicit language, without falling back (empty when that block is missing).
UiResourceData FindResourceInLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD langId);

}  // namespace pelmo

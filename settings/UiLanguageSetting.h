// The language setting in common.ini, shared by all profiles: read once at start (the texts do
// not change while the program runs) and written by the options page.
#pragma once

#include <string>

#include "core/UiLanguage.h"

namespace pelmo {

inline constexpr wchar_t kUiLanguageSection[] = L"COMMON_OTHER";
inline constexpr wchar_t kUiLanguageKey[] = L"Language";

// The choice stored in the program folder's common.ini; following Windows when the key is
// missing, empty or unknown, or the file cannot be read.
UiLanguageChoice ReadUiLanguageChoice();
// Following Windows is stored as an empty value. False when common.ini could not be written.
bool WriteUiLanguageChoice(UiLanguageChoice choice);

}  // namespace pelmo

// The language of the program's texts: Japanese or English, chosen once at start for the whole
// process from the user's setting in common.ini, else from the Windows display language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pelmo {

// The setting on the options page. Stored as text so that more languages can follow without
// renumbering; anything not recognised counts as following Windows.
enum class UiLanguageChoice { kFollowWindows = 0, kJapanese = 1, kEnglish = 2 };

inline constexpr uint16_t kLangIdJapanese = 0x0411;  // ja-JP
inline constexpr uint16_t kLangIdEnglish = 0x0409;   // en-US

// "ja" and "en" (letter case and surrounding blanks ignored); anything else follows Windows.
UiLanguageChoice ParseUiLanguageChoice(std::wstring_view text);
// The stored text of a choice; empty for following Windows.
std::wstring UiLanguageChoiceText(UiLanguageChoice choice);

// The language the texts are shown in: the choice when it names one, otherwise Japanese when the
// Windows display language (a LANGID) is Japanese in any sublanguage, English for every other.
uint16_t ChooseUiLangId(UiLanguageChoice choice, uint16_t windowsUiLangId);

// The language chosen for this process; Japanese until SetProcessUiLangId is called.
uint16_t ProcessUiLangId();
void SetProcessUiLangId(uint16_t langId);
inline bool ProcessUiIsEnglish() { return ProcessUiLangId() == kLangIdEnglish; }

}  // namespace pelmo

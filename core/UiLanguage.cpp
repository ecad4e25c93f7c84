#include "UiLanguage.h"

#include <atomic>

namespace pelmo {
namespace {

std::atomic<uint16_t> g_langId{kLangIdJapanese};

std::wstring_view Trim(std::wstring_view s) {
  while (!s.empty() && (s.front() == L' ' || s.front() == L'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == L' ' || s.back() == L'\t')) s.remove_suffix(1);
  return s;
}

bool SameLetters(std::wstring_view a, std::wstring_view lowerAscii) {
  if (a.size() != lowerAscii.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    wchar_t c = a[i];
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    if (c != lowerAscii[i]) return false;
  }
  return true;
}

}  // namespace

UiLanguageChoice ParseUiLanguageChoice(std::wstring_view text) {
  const std::wstring_view t = Trim(text);
  if (SameLetters(t, L"ja")) return UiLanguageChoice::kJapanese;
  if (SameLetters(t, L"en")) return UiLanguageChoice::kEnglish;
  return UiLanguageChoice::kFollowWindows;
}

std::wstring UiLanguageChoiceText(UiLanguageChoice choice) {
  switch (choice) {
    case UiLanguageChoice::kJapanese: return L"ja";
    case UiLanguageChoice::kEnglish: return L"en";
    default: return {};
  }
}

uint16_t ChooseUiLangId(UiLanguageChoice choice, uint16_t windowsUiLangId) {
  if (choice == UiLanguageChoice::kJapanese) return kLangIdJapanese;
  if (choice == UiLanguageChoice::kEnglish) return kLangIdEnglish;
  // The primary language is the low 10 bits of a LANGID.
  return (windowsUiLangId & 0x3FF) == (kLangIdJapanese & 0x3FF) ? kLangIdJapanese : kLangIdEnglish;
}

uint16_t ProcessUiLangId() { return g_langId.load(std::memory_order_relaxed); }

void SetProcessUiLangId(uint16_t langId) {
  g_langId.store(langId == kLangIdEnglish ? kLangIdEnglish : kLangIdJapanese, std::memory_order_relaxed);
}

}  // namespace pelmo

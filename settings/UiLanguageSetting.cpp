#include "UiLanguageSetting.h"

#include "EventProfile.h"
#include "IniStore.h"
#include "core/AppDirectory.h"

namespace pelmo {

UiLanguageChoice ReadUiLanguageChoice() {
  return ParseUiLanguageChoice(
      IniStore::ReadString(GetAppDirectory() + kCommonFileName, kUiLanguageSection, kUiLanguageKey, L"", 64));
}

bool WriteUiLanguageChoice(UiLanguageChoice choice) {
  return IniStore::WriteString(GetAppDirectory() + kCommonFileName, kUiLanguageSection, kUiLanguageKey,
                               UiLanguageChoiceText(choice));
}

}  // namespace pelmo

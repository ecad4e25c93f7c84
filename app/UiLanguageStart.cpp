#include "UiLanguageStart.h"

#include <windows.h>

#include "core/UiLanguage.h"
#include "settings/UiLanguageSetting.h"

namespace pelmo {

void ApplyUiLanguageAtStart() {
  const uint16_t lang = ChooseUiLangId(ReadUiLanguageChoice(), GetUserDefaultUILanguage());
  SetProcessUiLangId(lang);
  // The system's own texts on this thread (message-box buttons, common dialogs) follow where
  // Windows has that language; our resources are chosen by their tags in any case.
  SetThreadUILanguage(lang);
}

}  // namespace pelmo

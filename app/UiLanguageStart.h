// Chooses the language of the program's texts once, before the first window: every later
// dialog, menu and string of the process is loaded in it.
#pragma once

namespace pelmo {

void ApplyUiLanguageAtStart();

}  // namespace pelmo

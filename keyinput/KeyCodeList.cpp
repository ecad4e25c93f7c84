#include "KeyCodeList.h"

#include "core/Strings.h"
#include "core/resource.h"

#include <algorithm>

#include "KeyNames.h"

namespace pelmo {

void KeyCodeList::AddCode(int32_t code) {
  if (code == 0) return;
  if (static_cast<int64_t>(codes_.size()) >= maximum_) return;
  codes_.push_back(code);
  std::sort(codes_.begin(), codes_.end());
  codes_.erase(std::unique(codes_.begin(), codes_.end()), codes_.end());
}

bool KeyCodeList::OnKeyDown(int32_t code, const std::function<bool(int32_t)>& isHeld, bool cursorInside) {
  if (code == 1) return false;
  // Released keys are dropped only when a key is recorded: a key-down that records nothing (a
  // click outside the field, a key past the maximum) must not empty the field, since the page
  // writes whatever the field shows into the binding.
  std::vector<int32_t> kept = codes_;
  const auto released = [&](int32_t c) { return c >= 0 && c <= 254 && !isHeld(c); };
  kept.erase(std::remove_if(kept.begin(), kept.end(), released), kept.end());
  if (static_cast<int64_t>(kept.size()) >= maximum_) return false;
  if ((code == 2 || code == 4 || code == 5 || code == 6) && !cursorInside) return false;
  // A key already in the combination (a held key repeating) records nothing new either.
  if (code == 0 || std::find(kept.begin(), kept.end(), code) != kept.end()) return false;
  codes_ = std::move(kept);
  AddCode(code);
  return true;
}

std::wstring KeyFieldPrompt() {
  std::wstring text = LoadResString(IDS_KEY_FIELD_PROMPT);
  return text.empty() ? std::wstring(kKeyFieldPrompt) : text;
}

std::wstring KeyCodeList::Text() const {
  if (codes_.empty()) return KeyFieldPrompt();
  std::wstring text;
  for (size_t i = 0; i < codes_.size(); ++i) {
    if (i) text += L" & ";
    text += KeyDisplayName(codes_[i]);
  }
  return text;
}

}  // namespace pelmo

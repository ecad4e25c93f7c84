#include "ColorDepthList.h"

#include "core/Strings.h"
#include "core/resource.h"

namespace pelmo {

std::vector<std::wstring> ColorDepthEntries() {
  std::vector<std::wstring> entries;
  for (int i = 0; i < 4; ++i) entries.push_back(LoadResString(IDS_COLOR_DEPTH_FIRST + i));
  return entries;
}

void FillColorDepthList(HWND combo) {
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  for (const std::wstring& e : ColorDepthEntries()) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.c_str()));
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

}  // namespace pelmo

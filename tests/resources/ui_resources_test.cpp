// The English resources beside the Japanese ones: every dialog, menu and string has both, the
// English dialogs hold the same controls, and the loader answers in the language chosen for the
// process, falling back to Japanese for what English lacks.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <set>
#include <string>
#include <vector>

#include "core/Strings.h"
#include "core/UiLanguage.h"
#include "core/UiResource.h"
#include "core/resource.h"
#include "keyinput/KeyNames.h"

namespace pelmo {
namespace {

constexpr WORD kJa = kLangIdJapanese, kEn = kLangIdEnglish;

struct LangGuard {
  ~LangGuard() { SetProcessUiLangId(kLangIdJapanese); }
};

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD lang, LONG_PTR out) {
  reinterpret_cast<std::set<WORD>*>(out)->insert(lang);
  return TRUE;
}

BOOL CALLBACK CollectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR out) {
  if (IS_INTRESOURCE(name)) reinterpret_cast<std::vector<WORD>*>(out)->push_back(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)));
  return TRUE;
}

std::vector<WORD> Names(LPCWSTR type) {
  std::vector<WORD> names;
  EnumResourceNamesW(GetModuleHandleW(nullptr), type, CollectName, reinterpret_cast<LONG_PTR>(&names));
  return names;
}

std::set<WORD> Languages(LPCWSTR type, WORD name) {
  std::set<WORD> langs;
  EnumResourceLanguagesW(GetModuleHandleW(nullptr), type, MAKEINTRESOURCEW(name), CollectLanguage,
                         reinterpret_cast<LONG_PTR>(&langs));
  return langs;
}

// The sixteen counted strings of a string-table block.
std::vector<std::wstring> BlockEntries(WORD block, WORD lang) {
  std::vector<std::wstring> entries;
  const UiResourceData d = FindResourceInLanguage(GetModuleHandleW(nullptr), RT_STRING, MAKEINTRESOURCEW(block), lang);
  if (!d) return entries;
  const auto* p = static_cast<const WCHAR*>(d.data);
  const WCHAR* end = p + d.size / sizeof(WCHAR);
  for (int i = 0; i < 16 && p < end; ++i) {
    entries.emplace_back(p + 1, *p);
    p += 1 + *p;
  }
  return entries;
}

INT_PTR CALLBACK QuietProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? FALSE : FALSE; }

// The controls of a dialog template as the system creates them: id and class, in order.
std::vector<std::pair<int, std::wstring>> Controls(WORD dialog, WORD lang, HWND host) {
  std::vector<std::pair<int, std::wstring>> controls;
  const UiResourceData d = FindResourceInLanguage(GetModuleHandleW(nullptr), RT_DIALOG, MAKEINTRESOURCEW(dialog), lang);
  if (!d) return controls;
  HWND w = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), static_cast<LPCDLGTEMPLATEW>(d.data), host, QuietProc, 0);
  if (!w) return controls;
  for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    wchar_t cls[64] = {};
    GetClassNameW(c, cls, 64);
    controls.emplace_back(GetDlgCtrlID(c), cls);
  }
  DestroyWindow(w);
  return controls;
}

bool IsAscii(const std::wstring& s) {
  for (wchar_t c : s) {
    if (c > 0x7E && c != 0x2190 && c != 0x2191 && c != 0x2192 && c != 0x2193) return false;
  }
  return true;
}

TEST(UiResources, EveryDialogMenuAndStringBlockHasBothLanguages) {
  for (LPCWSTR type : {RT_DIALOG, RT_MENU, RT_STRING}) {
    const std::vector<WORD> names = Names(type);
    ASSERT_FALSE(names.empty());
    for (WORD name : names) {
      EXPECT_EQ(Languages(type, name), (std::set<WORD>{kJa, kEn}))
          << "type " << reinterpret_cast<ULONG_PTR>(type) << " resource " << name;
    }
  }
}

TEST(UiResources, EveryJapaneseStringHasAnEnglishOneWithoutJapaneseCharacters) {
  int compared = 0;
  for (WORD block : Names(RT_STRING)) {
    const std::vector<std::wstring> ja = BlockEntries(block, kJa), en = BlockEntries(block, kEn);
    ASSERT_EQ(ja.size(), 16u) << block;
    ASSERT_EQ(en.size(), 16u) << block;
    for (int i = 0; i < 16; ++i) {
      const int id = (block - 1) * 16 + i;
      EXPECT_EQ(ja[i].empty(), en[i].empty()) << "string " << id;
      EXPECT_TRUE(IsAscii(en[i])) << "string " << id << " " << testing::PrintToString(en[i]);
      // Placeholders survive the translation.
      EXPECT_EQ(ja[i].find(L"%s") != std::wstring::npos, en[i].find(L"%s") != std::wstring::npos) << "string " << id;
      if (!ja[i].empty()) ++compared;
    }
  }
  EXPECT_GT(compared, 150);
}

TEST(UiResources, EnglishDialogsHoldTheSameControlsAsTheJapaneseOnes) {
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);
  HWND host = CreateWindowExW(0, L"STATIC", L"host", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(host, nullptr);
  int withControls = 0;
  for (WORD dialog : Names(RT_DIALOG)) {
    const auto ja = Controls(dialog, kJa, host), en = Controls(dialog, kEn, host);
    EXPECT_EQ(en, ja) << "dialog " << dialog;
    if (!ja.empty()) ++withControls;
  }
  DestroyWindow(host);
  EXPECT_GE(withControls, 20) << "the templates were created";
}

TEST(UiResources, TheLoaderAnswersInTheProcessLanguage) {
  LangGuard guard;
  struct Case {
    WORD lang;
    int id;
    const wchar_t* text;
  };
  const Case cases[] = {
      {kJa, IDS_PROFILE_SAVED, L"現在のプロファイルを保存しました。"},
      {kEn, IDS_PROFILE_SAVED, L"The current profile has been saved."},
      {kJa, IDS_PAGE_NAME_FIRST + 9, L"スクリーンカット"},
      {kEn, IDS_PAGE_NAME_FIRST + 9, L"Screen cut"},
      {kJa, IDS_COLOR_DEPTH_FIRST + 1, L"24ビットカラー"},
      {kEn, IDS_COLOR_DEPTH_FIRST + 1, L"24-bit colour"},
      {kEn, IDS_EVENT_FIRST + 16, L"[Common] Switch to the previous profile"},
      {kEn, IDS_FORMAT_PNG, L"PNG"},
      // No entry in either language: empty.
      {kEn, 65000, L""},
      {kJa, 65000, L""},
  };
  for (const Case& c : cases) {
    SetProcessUiLangId(c.lang);
    EXPECT_EQ(LoadResString(c.id), c.text) << c.id << " in " << std::hex << c.lang;
  }
  // Key names: the English table where the Japanese one would show Japanese, arrows as they are.
  SetProcessUiLangId(kEn);
  EXPECT_EQ(FormatBindingText({0xA3, 0, 0x27}), L"Ctrl(right) & \u2192");
  EXPECT_EQ(KeyDisplayName(0x01), L"Left mouse button");
  SetProcessUiLangId(kJa);
  EXPECT_EQ(FormatBindingText({0xA3, 0, 0x27}), L"Ctrl(右) & →");
  EXPECT_EQ(KeyDisplayName(0x01), std::wstring(KeyName(0x01)));
}

TEST(UiResources, DialogsAndMenusLoadInTheProcessLanguage) {
  LangGuard guard;
  for (WORD lang : {kJa, kEn}) {
    SetProcessUiLangId(lang);
    const UiResourceData menu = FindUiResource(GetModuleHandleW(nullptr), RT_MENU, MAKEINTRESOURCEW(IDR_TRAYMENU));
    ASSERT_TRUE(menu);
    HMENU m = LoadMenuIndirectW(menu.data);
    ASSERT_NE(m, nullptr);
    wchar_t text[128] = {};
    GetMenuStringW(m, IDM_APP_EXIT, text, 128, MF_BYCOMMAND);
    EXPECT_STREQ(text, lang == kEn ? L"Exit" : L"終了");
    DestroyMenu(m);
  }
}

}  // namespace
}  // namespace pelmo

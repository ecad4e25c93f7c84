#include "Strings.h"

#ifdef _WIN32
#include <windows.h>

#include "UiResource.h"
#endif

#include "UiLanguage.h"
#include "resource.h"

namespace pelmo {
namespace {

struct Text {
  int id;
  const wchar_t* text;
};

// The same texts as the resource script: the ones the portable settings and file-name code report.
constexpr Text kBuiltIn[] = {
    {IDS_PROFILE_SAVED, L"現在のプロファイルを保存しました。"},
    {IDS_NAME_TOO_LONG, L"プロファイル名が長すぎます。"},
    {IDS_NAME_FORBIDDEN, L"プロファイル名に使用できない文字列が含まれています。"},
    {IDS_NAME_EMPTY, L"プロファイル名が入力されていません。"},
    {IDS_NAME_IN_USE, L"そのプロファイル名は既に使用されています。"},
    {IDS_PROFILE_MISSING, L"選択されたプロファイルが存在しないため削除しました。"},
    {IDS_ASK_SAVE_PROFILE, L"プロファイルが変更されています。現在のプロファイルを保存しますか？"},
    {IDS_ASK_DELETE_PROFILE, L"現在のプロファイルを削除しますか？"},
    {IDS_ASK_OVERWRITE, L"既に同名のファイルが存在します。上書きしますか？"},
    {IDS_NO_SAVE_FOLDER, L"保存フォルダが存在しません。"},
    {IDS_MKDIR_FAILED, L"ディレクトリの作成に失敗しました。"},
    {IDS_BAD_FILE_NAME, L"ファイル名が指定されていないか、使用できない文字列が含まれています。"},
    {IDS_SAVE_FAILED, L"画像ファイルの保存に失敗しました。"},
    {IDS_DESKTOP_WINDOW_NAME, L"スクロールキャプチャ"},
    // The conversion tool's log lines (its engine is portable).
    {IDS_PATH_TOO_LONG, L"パスが長すぎます。"},
    {IDS_FILE_MISSING, L"対象ファイルがファイルが存在しません。"},
    {IDS_FILE_EXISTS, L"同名のファイルが既に存在します"},
    {IDS_NO_FILE_NAME, L"対象ファイルのファイル名が存在しません。"},
    {IDS_CONVERT_BAD_TYPE, L"画像形式の設定が正しくありません。"},
    {IDS_CONVERT_DAMAGED, L"ファイルが壊れているため読み込めません（チェックサムが合わないか、画像データの途中で終わっています）。"},
    {IDS_CONVERT_UNREADABLE, L"画像ファイルを読み込めません。"},
    // Texts of the portable settings and display code.
    {IDS_PRIORITY_FIRST + 0, L"低"},
    {IDS_PRIORITY_FIRST + 1, L"通常以下"},
    {IDS_PRIORITY_FIRST + 2, L"通常"},
    {IDS_PRIORITY_FIRST + 3, L"通常以上"},
    {IDS_PRIORITY_FIRST + 4, L"高"},
    {IDS_NO_DISPLAY_SELECTED, L"（ディスプレイ未選択）"},
    {IDS_KEY_FIELD_PROMPT, L"ここを左クリックしてキーを入力"},
};

#ifdef _WIN32
// Entry id of a string table: block id / 16 + 1 holds sixteen counted strings, empty ones as a
// zero count.
std::wstring FromStringBlock(HMODULE module, int id, WORD lang) {
  const UiResourceData block =
      FindResourceInLanguage(module, RT_STRING, MAKEINTRESOURCEW(id / 16 + 1), lang);
  if (!block) return {};
  const auto* p = static_cast<const WCHAR*>(block.data);
  const WCHAR* end = p + block.size / sizeof(WCHAR);
  for (int i = 0; i < id % 16; ++i) {
    if (p >= end) return {};
    p += 1 + *p;
  }
  if (p >= end || p + 1 + *p > end) return {};
  return std::wstring(p + 1, *p);
}
#endif

}  // namespace

std::wstring LoadResString(int id) {
#ifdef _WIN32
  if (id >= 0 && id < 0x10000) {
    HMODULE module = GetModuleHandleW(nullptr);
    // The entry in the process's language; a missing or empty one falls back to Japanese.
    for (WORD lang : {ProcessUiLangId(), kLangIdJapanese}) {
      std::wstring text = FromStringBlock(module, id, lang);
      if (!text.empty()) return text;
    }
  }
#endif
  for (const auto& t : kBuiltIn) {
    if (t.id == id) return t.text;
  }
  return {};
}

}  // namespace pelmo

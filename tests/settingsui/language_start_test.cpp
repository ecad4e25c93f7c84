// The language of the running program: it follows the Windows display language unless common.ini
// names one, in both directions, and a new user on English Windows gets from the first start to a
// capture in English. Run twice: as on English Windows (the prefix's default locale) and, with
// LC_ALL=ja_JP.UTF-8 for the Wine session, as on Japanese Windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <shlobj.h>

#include <string>
#include <vector>

#include "settings_driver.h"
#include "wine_test_support.h"

namespace {

using pelmo::test::Answer;
using pelmo::test::DebugMonitor;
using pelmo::test::PelmoProcess;
using pelmo::test::SettingsDriver;
using pelmo::test::WaitForDialog;
using pelmo::test::WaitForMessageBox;
using pelmo::test::WaitUntil;
using pelmo::test::WindowText;

constexpr int kNew = 1000, kSave = 1001, kOk = 1015, kQuickStart = 1161, kQuickStartTitle = 1044;
constexpr int kBanner = 1117, kNewName = 1017, kGlobalHook = 1149, kLanguage = 1180;

bool JapaneseWindows() { return (GetUserDefaultUILanguage() & 0x3FF) == 0x11; }

std::vector<std::wstring> ChildTexts(HWND parent) {
  std::vector<std::wstring> texts;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) texts.push_back(WindowText(c));
  return texts;
}

bool HasText(HWND parent, const std::wstring& text) {
  for (const std::wstring& t : ChildTexts(parent)) {
    if (t == text) return true;
  }
  return false;
}

std::vector<std::wstring> FilesIn(const std::wstring& dir) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(fd.cFileName);
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return names;
}

class LanguageStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::printf("Windows display language %04x\n", GetUserDefaultUILanguage());
    // These tests choose what common.ini says themselves.
    pelmo::test::SetPinnedProgramLanguage(L"");
  }
  void TearDown() override { pelmo::test::SetPinnedProgramLanguage(L"ja"); }

  // common.ini with the window shown at start and, unless empty, the language key.
  void WriteCommon(const std::wstring& language) {
    std::wstring text = L"[COMMON_OTHER]\r\nShow=1\r\n";
    if (!language.empty()) text += L"Language=" + language + L"\r\n";
    ASSERT_TRUE(pelmo::test::WriteUnicodeFile(pelmo_.path(L"common.ini"), text));
  }
  void Start() { ASSERT_TRUE(driver_.Start(true)) << "the settings window did not appear"; }
  std::wstring NewButtonText() { return WindowText(driver_.Item(kNew)); }

  PelmoProcess pelmo_;
  SettingsDriver driver_{pelmo_};
};

TEST_F(LanguageStartTest, WithoutTheKeyTheTextsFollowWindows) {
  WriteCommon(L"");
  Start();
  if (JapaneseWindows()) {
    EXPECT_EQ(NewButtonText(), L"新規作成");
    EXPECT_EQ(WindowText(driver_.PageItem(kQuickStart, kQuickStartTitle)), L"プロファイルを作成してください。");
  } else {
    EXPECT_EQ(NewButtonText(), L"New");
    EXPECT_EQ(WindowText(driver_.PageItem(kQuickStart, kQuickStartTitle)), L"Please create a profile.");
  }
}

TEST_F(LanguageStartTest, TheKeyOverridesWindowsInBothDirections) {
  struct Case {
    const wchar_t* key;
    const wchar_t* newButton;
    const wchar_t* quickStart;
  };
  // The language Windows does not have: Japanese Windows with "en", English Windows with "ja".
  const Case c = JapaneseWindows() ? Case{L"en", L"New", L"Quick start"} : Case{L"ja", L"新規作成", L"クイックスタート"};
  WriteCommon(c.key);
  Start();
  EXPECT_EQ(NewButtonText(), c.newButton);
  EXPECT_EQ(WindowText(driver_.PageItem(kQuickStart, kQuickStart)), c.quickStart);
  // The quick-start profile takes the name in that language; its keys and file are the same.
  driver_.Click(driver_.PageItem(kQuickStart, kQuickStart));
  ASSERT_TRUE(WaitUntil([&] { return pelmo::test::FileExists(driver_.ProfileFile(c.quickStart)); }));
  ASSERT_TRUE(WaitUntil([&] { return driver_.PageVisible(kBanner); }));
  EXPECT_EQ(driver_.Entries(), std::vector<std::wstring>{c.quickStart});
}

// The options page stores the choice in common.ini at once; the texts change at the next start.
TEST_F(LanguageStartTest, TheOptionsPageStoresTheChoiceAndTheNextStartUsesIt) {
  WriteCommon(L"");
  // An ASCII name: the Japanese-Windows session cannot create other file names (see wine-notes).
  pelmo::test::TestProfile profile;
  profile.name = L"plain";
  profile.saveFolder = pelmo_.path(L"out");
  ASSERT_TRUE(pelmo::test::InstallProfile(pelmo_.folder().path(), profile));
  Start();
  ASSERT_TRUE(WaitUntil([&] { return driver_.Page(kGlobalHook) != nullptr && driver_.PageVisible(kBanner); }))
      << "box: " << testing::PrintToString(pelmo::test::FindMessageBox(driver_.pid()).text);
  HWND combo = driver_.PageItem(kGlobalHook, kLanguage);
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(driver_.Send(combo, CB_GETCOUNT), 3);
  EXPECT_EQ(driver_.Send(combo, CB_GETCURSEL), 0) << "no key: following Windows";
  const std::wstring common = pelmo_.path(L"common.ini");
  auto stored = [&] { return driver_.IniValue(common, L"COMMON_OTHER", L"Language"); };
  const std::wstring before = NewButtonText();
  struct Step {
    int index;
    const wchar_t* value;
  };
  for (const Step& step : {Step{2, L"en"}, Step{0, L""}, Step{1, L"ja"}}) {
    driver_.ChooseInCombo(combo, step.index);
    EXPECT_TRUE(WaitUntil([&] { return stored() == step.value; })) << step.index << ": " << testing::PrintToString(stored());
    EXPECT_EQ(NewButtonText(), before) << "the texts stay until the next start";
  }
  // The language Windows does not have, then a new start shows it, with the page showing the choice.
  const bool japaneseWindows = JapaneseWindows();
  driver_.ChooseInCombo(combo, japaneseWindows ? 2 : 1);
  ASSERT_TRUE(WaitUntil([&] { return stored() == (japaneseWindows ? L"en" : L"ja"); }));
  pelmo_.process().terminate();
  Start();
  EXPECT_EQ(NewButtonText(), japaneseWindows ? L"New" : L"新規作成");
  EXPECT_EQ(driver_.Send(driver_.PageItem(kGlobalHook, kLanguage), CB_GETCURSEL), japaneseWindows ? 2 : 1);
}

// A user who does not read Japanese, on English Windows: quick start, a new profile of their own,
// the save message, then a capture with the default desktop key (PRINT SCREEN).
TEST_F(LanguageStartTest, FirstStartInEnglishQuickStartNewAndACapture) {
  const bool japaneseWindows = JapaneseWindows();
  WriteCommon(japaneseWindows ? L"en" : L"");
  DebugMonitor monitor;
  ASSERT_TRUE(monitor.ok());
  Start();
  ASSERT_TRUE(driver_.PageVisible(kQuickStart));
  EXPECT_EQ(NewButtonText(), L"New");
  EXPECT_EQ(WindowText(driver_.Item(kSave)), L"Save");

  driver_.Click(driver_.PageItem(kQuickStart, kQuickStart));
  ASSERT_TRUE(WaitUntil([&] { return pelmo::test::FileExists(driver_.ProfileFile(L"Quick start")); }));
  ASSERT_TRUE(WaitUntil([&] { return driver_.PageVisible(kBanner); }));
  EXPECT_TRUE(HasText(driver_.Page(kBanner), L"Save folder")) << "the general page is in English";
  EXPECT_TRUE(HasText(driver_.Page(kBanner), L"Copy to clipboard"));

  const std::wstring name = L"Mine" + std::to_wstring(GetTickCount() % 100000);
  driver_.Click(driver_.Item(kNew));
  HWND dialog = WaitForDialog(driver_.pid(), L"New profile");
  ASSERT_NE(dialog, nullptr) << "no dialog captioned \"New profile\"";
  EXPECT_TRUE(HasText(dialog, L"Enter the name of the new profile."));
  EXPECT_EQ(WindowText(GetDlgItem(dialog, IDCANCEL)), L"Cancel");
  driver_.Type(GetDlgItem(dialog, kNewName), name);
  driver_.Click(GetDlgItem(dialog, IDOK));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
  ASSERT_TRUE(WaitUntil([&] { return driver_.SelectedName() == name; }));
  EXPECT_TRUE(pelmo::test::FileExists(driver_.ProfileFile(name)));

  driver_.Click(driver_.Item(kSave));
  const auto box = WaitForMessageBox(driver_.pid());
  EXPECT_EQ(box.text, L"The current profile has been saved.");
  Answer(box, IDOK);

  driver_.Click(driver_.Item(kOk));
  ASSERT_TRUE(WaitUntil([&] { return !IsWindowVisible(driver_.frame()); }));
  driver_.Settle(500);
  wchar_t documents[MAX_PATH] = {};
  ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, documents), S_OK);
  const std::wstring folder = std::wstring(documents) + L"\\screenshot\\" + name;
  pelmo::test::PressKey(VK_SNAPSHOT, 80);
  EXPECT_FALSE(monitor.WaitFor(L"event 0 done", 1, 15000, driver_.pid()).empty());
  EXPECT_TRUE(WaitUntil([&] { return !FilesIn(folder).empty(); }, 15000)) << "no capture in the default save folder";
  const auto files = FilesIn(folder);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].substr(files[0].size() - 4), L".jpg");
  for (const auto& f : files) DeleteFileW((folder + L"\\" + f).c_str());
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

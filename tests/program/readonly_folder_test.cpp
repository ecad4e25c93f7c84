// PELMO started from a program folder it cannot write, as under Program Files: one notice naming
// the folder, then it keeps running and captures with the profile it finds, or, freshly unzipped,
// with the defaults. Run through
// run-readonly-folder, which mounts the folder read-only between the two steps.
#include <gtest/gtest.h>
#include <windows.h>

#include <shlobj.h>

#include <cstdlib>
#include <set>
#include <string>

#include "wine_test_support.h"

namespace pelmo::test {
namespace {

std::string Folder() {
  const char* dir = std::getenv("PELMO_READONLY_FOLDER");
  return dir ? dir : "";
}
std::wstring ProgramFolder() { return ToWinPath(Folder() + "/program"); }
std::wstring ShotsFolder() { return ToWinPath(Folder() + "/shots"); }
std::wstring FreshFolder() { return ToWinPath(Folder() + "/fresh"); }

// Every file under dir, sub-folders included.
std::set<std::wstring> FilesUnder(const std::wstring& dir) {
  std::set<std::wstring> files;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return files;
  do {
    const std::wstring name = fd.cFileName;
    if (name == L"." || name == L"..") continue;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      for (const std::wstring& f : FilesUnder(dir + L"\\" + name)) files.insert(f);
    } else {
      files.insert(dir + L"\\" + name);
    }
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return files;
}

// A Retry/Cancel box: no OK, Yes or No, so the general finder passes it by.
HWND RetryCancelBoxOf(DWORD pid) {
  for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); w; w = FindWindowExW(nullptr, w, L"#32770", nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(w, &owner);
    if (owner == pid && IsWindowVisible(w) && GetDlgItem(w, IDRETRY) && GetDlgItem(w, IDCANCEL)) return w;
  }
  return nullptr;
}

std::wstring DocumentsFolder() {
  wchar_t path[MAX_PATH] = {};
  return SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, 0, path)) ? path : L"";
}

size_t FileCount(const std::wstring& dir) {
  size_t n = 0;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return 0;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return n;
}

TEST(ReadOnlyProgramFolder, Prepare) {
  if (Folder().empty()) GTEST_SKIP() << "run through run-readonly-folder";
  ASSERT_TRUE(CopyProgramFolder(ProgramFolder()));
  TestProfile p;
  p.name = L"ro";
  p.saveFolder = ShotsFolder();
  p.imageType = 0;
  p.fileName = L"shot%r";
  ASSERT_TRUE(InstallProfile(ProgramFolder(), p));
  ASSERT_TRUE(CopyProgramFolder(FreshFolder()));  // as unzipped: no profile, no settings
}

TEST(ReadOnlyProgramFolder, OneNoticeThenItRunsAndCaptures) {
  if (Folder().empty()) GTEST_SKIP() << "run through run-readonly-folder";
  // The stand-in holds: nothing can be created in the folder.
  HANDLE probe = CreateFileW((ProgramFolder() + L"\\probe.tmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  ASSERT_EQ(probe, INVALID_HANDLE_VALUE) << "the folder is not read-only";

  DebugMonitor monitor;
  ASSERT_TRUE(monitor.ok());
  ChildProcess pelmo(ProgramFolder() + L"\\pelmo.exe", L"", ProgramFolder());
  ASSERT_TRUE(pelmo.started());
  ASSERT_FALSE(monitor.WaitFor(L"program folder cannot be written", 1, 15000, pelmo.pid()).empty());
  HWND box = WaitForMessageBoxOf(pelmo.pid(), 10000);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(VisibleMessageBoxes(pelmo.pid()).size(), 1u) << "one notice";
  const std::wstring text = MessageBoxText(box);
  EXPECT_NE(text.find(L"書き込めません"), std::wstring::npos) << text.size();
  EXPECT_NE(text.find(ProgramFolder()), std::wstring::npos) << "the notice names the folder";
  PressMessageBoxButton(box, IDOK);

  HWND main = nullptr;
  for (int i = 0; i < 200 && !main; ++i) {
    PumpFor(50);
    main = FindPelmoMainWindow(pelmo.pid());
  }
  ASSERT_NE(main, nullptr);
  WaitForInputIdle(pelmo.handle(), 10000);
  PumpFor(1500);
  EXPECT_TRUE(VisibleMessageBoxes(pelmo.pid()).empty()) << "the notice came once";
  EXPECT_EQ(monitor.Lines(L"program folder cannot be written", pelmo.pid()).size(), 1u);

  // It still captures, with the polling source and the default PRINT SCREEN binding.
  PressKey(VK_SNAPSHOT, 80);
  EXPECT_FALSE(monitor.WaitFor(L"event 0 done", 1, 15000, pelmo.pid()).empty());
  EXPECT_EQ(FileCount(ShotsFolder()), 1u);
  EXPECT_TRUE(pelmo.running());

  // The running state it cannot write (the last file, the last profile) holds up no exit.
  PostMessageW(main, WM_COMMAND, 32791, 0);
  EXPECT_EQ(pelmo.wait(20000), 0u);
}

// Freshly unzipped into a folder it cannot write: no profile can be made there, so the quick-start
// profile lives in memory, and Print Screen captures into the documents folder at once.
TEST(ReadOnlyProgramFolder, FreshlyUnzippedItCapturesWithTheDefaults) {
  if (Folder().empty()) GTEST_SKIP() << "run through run-readonly-folder";
  const std::wstring documents = DocumentsFolder();
  ASSERT_FALSE(documents.empty());
  const std::set<std::wstring> before = FilesUnder(documents);

  DebugMonitor monitor;
  ASSERT_TRUE(monitor.ok());
  ChildProcess pelmo(FreshFolder() + L"\\pelmo.exe", L"", FreshFolder());
  ASSERT_TRUE(pelmo.started());
  ASSERT_FALSE(monitor.WaitFor(L"quick-start profile in memory only", 1, 15000, pelmo.pid()).empty());
  HWND box = WaitForMessageBoxOf(pelmo.pid(), 10000);
  ASSERT_NE(box, nullptr);
  EXPECT_NE(MessageBoxText(box).find(FreshFolder()), std::wstring::npos) << "the notice names the folder";
  PressMessageBoxButton(box, IDOK);

  // The window opens on the general page of the profile, not on the quick-start page; closing it
  // keeps PELMO in the tray, as with any loaded profile.
  HWND settings = nullptr;
  for (int i = 0; i < 200 && !(settings && IsWindowVisible(settings)); ++i) {
    PumpFor(50);
    settings = FindPelmoSettingsWindow(pelmo.pid());
  }
  ASSERT_TRUE(settings && IsWindowVisible(settings));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(settings, 1005 /* profile selector */)));
  PostMessageW(settings, WM_COMMAND, IDCANCEL, 0);
  for (int i = 0; i < 100 && IsWindowVisible(settings); ++i) PumpFor(50);
  ASSERT_FALSE(IsWindowVisible(settings));
  EXPECT_TRUE(pelmo.running());

  PressKey(VK_SNAPSHOT, 80);
  EXPECT_FALSE(monitor.WaitFor(L"event 0 done", 1, 15000, pelmo.pid()).empty());
  std::set<std::wstring> added;
  for (const std::wstring& f : FilesUnder(documents)) {
    if (!before.count(f)) added.insert(f);
  }
  EXPECT_EQ(added.size(), 1u) << "one capture in the documents folder";
  EXPECT_TRUE(pelmo.running());

  // Nothing it could not write is reported as saved: the exit says the settings could not be
  // written (Retry/Cancel); Cancel ends it.
  HWND main = FindPelmoMainWindow(pelmo.pid());
  ASSERT_NE(main, nullptr);
  PostMessageW(main, WM_COMMAND, 32791, 0);
  int told = 0;
  DWORD code = WAIT_TIMEOUT;
  for (int i = 0; i < 80 && code == WAIT_TIMEOUT; ++i) {
    if (HWND box = RetryCancelBoxOf(pelmo.pid())) {
      ++told;
      PressMessageBoxButton(box, IDCANCEL);
    }
    code = pelmo.wait(250);
  }
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(told, 1);
  for (const std::wstring& f : added) DeleteFileW(f.c_str());
}

}  // namespace
}  // namespace pelmo::test

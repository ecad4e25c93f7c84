#include "TessikApp.h"

#include <commctrl.h>

#include <memory>

#include "app/TessikDlg.h"
#include "app/UiLanguageStart.h"
#include "capture/SystemCursors.h"
#include "core/AppMessages.h"
#include "core/resource.h"

namespace pelmo {
namespace {

struct MainWindowSearch {
  const wchar_t* caption;
  HWND found = nullptr;
};

// The hidden main window: a dialog captioned exactly like ours (the settings window's caption
// differs only in letter case).
BOOL CALLBACK FindMainWindow(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<MainWindowSearch*>(param);
  wchar_t className[16] = {}, caption[16] = {};
  GetClassNameW(window, className, 16);
  GetWindowTextW(window, caption, 16);
  if (wcscmp(className, L"#32770") == 0 && wcscmp(caption, search->caption) == 0) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

void CTessikApp::ShowRunningInstance() {
  MainWindowSearch search{L"Pelmo"};
  EnumWindows(&FindMainWindow, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return;  // still starting, or ending
  DWORD pid = 0;
  GetWindowThreadProcessId(search.found, &pid);
  // This start came from the user, so it may hand the foreground on.
  AllowSetForegroundWindow(pid);
  PostMessageW(search.found, RegisterWindowMessageW(kShowRunningInstanceMessage), 0, 0);
}

BOOL CTessikApp::InitInstance() {
  INITCOMMONCONTROLSEX icc{sizeof(icc), 0xFF};
  InitCommonControlsEx(&icc);

  // A second start finds the mutex held and ends silently, leaving the first one alone.
  mutex_.reset(CreateMutexW(nullptr, FALSE, appName().c_str()));
  if (!mutex_) return FALSE;
  const DWORD wait = WaitForSingleObject(mutex_.get(), 0);
  // WAIT_ABANDONED: an earlier instance died holding it; the mutex is ours now.
  if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
    mutex_.reset();
    // With its icon hidden in the overflow area, the running one would seem dead: show it.
    ShowRunningInstance();
    return FALSE;
  }

  ApplyUiLanguageAtStart();

  // The last run may have been killed inside a screen cut, with every cursor a cross-hair.
  RestoreCursorsAfterInterruptedCut();

  {
    auto mainWnd = std::make_unique<CTessikDlg>();
    if (mainWnd->Create(nullptr)) {
      SetMainWnd(mainWnd.get());
      // Hidden for good: no MLF_SHOWONIDLE.
      mainWnd->RunModalLoop(fw::MLF_NOKICKIDLE);
    }
    SetMainWnd(nullptr);
    ReleaseMutex(mutex_.get());
    mainWnd->Destroy();
  }
  mutex_.reset();
  return FALSE;
}

}  // namespace pelmo

#include "TessikDlg.h"

#include "app/MessageFilter.h"
#include "app/ProgramFolderCheck.h"

#include <windowsx.h>

#include "capture/SystemCursors.h"
#include "core/BalloonFlags.h"
#include "core/AppMessages.h"
#include "core/MessageBoxService.h"
#include "core/Trace.h"
#include "framework/App.h"
#include "keyinput/KeyInput.h"
#include "keyinput/KeySource.h"
#include "core/Strings.h"
#include "core/resource.h"
#include "core/AppDirectory.h"
#include "settings/SessionNotice.h"
#include "settingsui/ProfileStep.h"
#include "settingsui/SnippingKeyQuestion.h"

namespace pelmo {
namespace {

const std::wstring* StringAt(WPARAM address) { return reinterpret_cast<const std::wstring*>(address); }
const std::wstring* StringAt(LPARAM address) { return reinterpret_cast<const std::wstring*>(address); }

// A key message's wParam as a key code. A value beyond any key code is no key, not the key its low
// 32 bits name, which a plain cast to int would make of it in the 64-bit build.
int KeyCodeOf(WPARAM code) { return code <= 0xFF ? static_cast<int>(code) : -1; }

HWND g_filteredWindow = nullptr;

// Timers of the main window besides automatic capture's (id 0).
constexpr UINT_PTR kDeferredCloseTimer = 0x5E01;  // a close request that came while busy
constexpr UINT_PTR kStartNoticeTimer = 0x5E02;    // told once the message loop runs
constexpr UINT kDeferredCloseMs = 250;

std::wstring UnsavedSessionNotePath() {
  wchar_t temp[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  std::wstring path = (n > 0 && n <= MAX_PATH) ? std::wstring(temp, n) : std::wstring(L".\\");
  if (path.back() != L'\\') path += L'\\';
  return path + L"pelmo-unsaved-session.marker";
}

bool CarriesPointers(UINT msg) { return msg == WM_APP_MESSAGEBOX || msg == WM_APP_SHOWERROR; }

// WM_APP_MESSAGEBOX and WM_APP_SHOWERROR carry addresses in this process, so they are honoured
// only for the addresses this thread is sending (IsAddressBeingSent); a posted one is turned into
// WM_NULL here, before any message loop of this thread (nested ones included) dispatches it.
LRESULT CALLBACK FilterPostedPointers(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) {
    MSG* msg = reinterpret_cast<MSG*>(lParam);
    if (msg->hwnd == g_filteredWindow && CarriesPointers(msg->message)) {
      msg->message = WM_NULL;
      msg->wParam = 0;
      msg->lParam = 0;
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

CTessikDlg::CTessikDlg() : fw::Dialog(IDD_MAIN), settings_(*this) {}

BOOL CTessikDlg::OnInitDialog() {
  engine_ = &settings_.engine();
  SetMessageBoxWindow(hwnd_);
  g_filteredWindow = hwnd_;
  messageFilter_.reset(SetWindowsHookExW(WH_GETMESSAGE, FilterPostedPointers, nullptr, GetCurrentThreadId()));
  // Creating the settings window starts the profile's key source, which may fall back.
  KeyInputSetFallbackHandler(&CTessikDlg::OnHookFallback, this);
  // Explorer broadcasts this after it restarts; every tray icon must then be added again.
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
  showRunningInstance_ = RegisterWindowMessageW(kShowRunningInstanceMessage);
  settings_.Create(hwnd_);
  // Unzipped where it cannot write (Program Files): no profile can be made there, so a first start
  // would capture nothing. The quick-start profile then lives in memory, before the menus list it.
  const bool folderWritable = ProgramFolderWritable();
  if (!folderWritable && settings_.UseUnsavedQuickStart()) Trace(L"quick-start profile in memory only");
  // Elevated, the filter would drop the hook library's keys, Explorer's restart notice, a second
  // start's request and files dropped from Explorer.
  const bool elevated = IsProcessElevated();
  const RegisteredMessages registered{taskbarCreated_, showRunningInstance_};
  AllowMessagesFromNormalPrograms(hwnd_, FilteredWindow::kMainWindow, registered, elevated);
  AllowMessagesFromNormalPrograms(settings_.hwnd(), FilteredWindow::kSettingsWindow, registered, elevated);

  trayMenu_.Load();
  trayMenu_.BuildImageTypeMenu();
  trayMenu_.BuildProfileMenu(settings_.ProfileNames());

  tray_.Add(hwnd_, CurrentTrayStatus());
  if (hookFallbackPending_) ShowHookFallbackBalloon();
  // Once per start, with the icon in place: what Windows does not let PELMO do.
  if (!folderWritable) TellProgramFolderNotWritable(hwnd_);
  if (settings_.IsProfileLoaded()) {
    AskAboutSnippingKeyIfNeeded(hwnd_, engine_->Current().key.GetBindings(),
                                engine_->Current().key.GetCommonFilePath());
  }

  // The last session ended (log-off) with settings that could not be written: told once.
  if (!tray_.failed() && TakeUnsavedSession(UnsavedSessionNotePath(), GetAppDirectory())) {
    SetTimer(hwnd_, kStartNoticeTimer, 1, nullptr);
  }

  if (settings_.ShowAtStart()) {
    SendMessageW(settings_.hwnd(), WM_APP_SHOWSETTINGS, 0, 0);
  } else {
    BindKeyInput();
  }
  return FALSE;
}

void CTessikDlg::BindKeyInput() {
  engine_->matcher().Reset();
  KeyInputSetMainHwnd(hwnd_);
  KeyInputSetKeyDownMessage(WM_APP_KEYDOWN);
  KeyInputSetKeyUpMessage(WM_APP_KEYUP);
}

void CTessikDlg::OpenSettingsWindow() {
  KeyInputSetMainHwnd(nullptr);
  PostMessageW(settings_.hwnd(), WM_APP_SHOWSETTINGS, 0, 0);
}

bool CTessikDlg::ShutdownController(int atLogoff) {
  exiting_ = true;
  KillTimer(hwnd_, kDeferredCloseTimer);
  if (tray_.added() && tray_.Remove()) Trace(L"tray removed");
  savingOnExit_ = true;
  const bool written = settings_.SaveOnExit(atLogoff);
  savingOnExit_ = false;
  trayMenu_.Destroy();
  KeyInputSetFallbackHandler(nullptr, nullptr);
  KeyInputStopAll();
  return written;
}

void CTessikDlg::ExitProgram() {
  if (exiting_) return;
  ShutdownController(0);
  EndDialog(0);
}

void CTessikDlg::EndAtOnce() {
  if (exiting_) return;
  exiting_ = true;
  Trace(L"exit at once after a tray failure");
  trayMenu_.Destroy();
  KeyInputSetFallbackHandler(nullptr, nullptr);
  KeyInputStopAll();
  EndDialog(IDCANCEL);
}

void CTessikDlg::EndSession() {
  RestoreSystemCursorsIfReplaced();
  if (exiting_) {
    // The session ends while the exit waits on its save question: write now, without it, since
    // the question would hold up the log-off and the edits would be lost with the process.
    if (savingOnExit_ && !sessionWritten_) {
      sessionWritten_ = true;
      if (!settings_.SaveOnExit(1)) RecordUnsavedSession(UnsavedSessionNotePath(), GetAppDirectory());
    }
    return;
  }
  sessionWritten_ = true;
  if (!ShutdownController(1)) RecordUnsavedSession(UnsavedSessionNotePath(), GetAppDirectory());
  EndDialog(0);
}

bool CTessikDlg::Busy() const {
  // A modal step of the settings window (a name dialog, the conversion run, a chooser) disables it.
  const bool settingsModal = settings_.hwnd() && !IsWindowEnabled(settings_.hwnd());
  return inKeyDown_ || questionDepth_ > 0 || menuOpen_ || settingsModal;
}

void CTessikDlg::OnHookFallback(void* self) {
  auto* dlg = static_cast<CTessikDlg*>(self);
  dlg->hookFallbackPending_ = true;
  if (dlg->tray_.added()) dlg->ShowHookFallbackBalloon();
}

void CTessikDlg::ShowHookFallbackBalloon() {
  hookFallbackPending_ = false;
  tray_.ShowBalloon(CurrentTrayStatus(), LoadResString(IDS_HOOK_FALLBACK_TEXT), LoadResString(IDS_HOOK_FALLBACK_TITLE),
                    100, BalloonIconFlags(BalloonKind::kWarning));
}

LRESULT CTessikDlg::OnClose() {
  if (exiting_) return 0;
  // After the icon failed there is nothing to remove and nothing to ask: end at once.
  if (tray_.failed()) {
    EndAtOnce();
    return 0;
  }
  // A close request from outside (a graceful kill, an installer) runs the tray's exit. Inside an
  // event, a question or a menu it waits until that has ended: their code still runs afterwards.
  if (Busy()) {
    SetTimer(hwnd_, kDeferredCloseTimer, kDeferredCloseMs, nullptr);
    return 0;
  }
  Trace(L"close request: exit");
  ExitProgram();
  return 0;
}

TrayStatus CTessikDlg::CurrentTrayStatus() const {
  TrayStatus s;
  wchar_t caption[64] = {};
  GetWindowTextW(hwnd_, caption, static_cast<int>(std::size(caption)));
  s.caption = caption;
  const int sel = settings_.SelectedProfile();
  if (sel >= 0) s.profileName = settings_.ProfileText(sel);
  s.profileLoaded = settings_.IsProfileLoaded();
  s.autoCaptureRunning = engine_ && engine_->IsAutoCaptureRunning();
  s.inputDisabled = engine_ && engine_->IsInputDisabled();
  return s;
}

void CTessikDlg::RefreshTrayMenu() {
  TrayMenuState state;
  if (engine_) {
    state.allSoundOff = engine_->IsAllSoundOff();
    state.imageType = engine_->ImageType();
    state.inputDisabled = engine_->IsInputDisabled();
    state.hasLastSaveFile = !engine_->LastSaveFile().empty();
  }
  state.profiles = settings_.ProfileNames();
  state.selectedProfile = settings_.SelectedProfile();
  trayMenu_.Refresh(state);
  Trace(L"menu sounds-off=" + std::to_wstring(state.allSoundOff) + L" type=" + std::to_wstring(state.imageType) +
        L" profile=" + std::to_wstring(state.selectedProfile) + L"/" + std::to_wstring(state.profiles.size()) +
        L" input-disabled=" + std::to_wstring(state.inputDisabled) +
        L" file-commands=" + (state.hasLastSaveFile ? L"enabled" : L"grey"));
  tray_.Update(CurrentTrayStatus(), true);
}

void CTessikDlg::ShowTrayMenu() {
  POINT pt{};
  GetCursorPos(&pt);
  RefreshTrayMenu();
  SetForegroundWindow(hwnd_);
  menuOpen_ = true;
  trayMenu_.Popup().Track(TPM_RIGHTBUTTON, pt.x, pt.y, hwnd_);
  menuOpen_ = false;
  PostMessageW(hwnd_, WM_NULL, 0, 0);
}

LRESULT CTessikDlg::OnKeyDown(WPARAM code) {
  if (SettingsVisible() || !keyGate_ || inKeyDown_) return 1;
  inKeyDown_ = 1;
  engine_->matcher().SyncSource(KeyInputSourceGeneration());
  const auto events = engine_->OnKeyDown(KeyCodeOf(code));
  for (CaptureEventId id : events) {
    EventRequest request;
    if (!engine_->RunEvent(&request, id)) break;
  }
  keyGate_ = 1;
  inKeyDown_ = 0;
  return 1;
}

LRESULT CTessikDlg::OnKeyUp(WPARAM code) {
  if (!SettingsVisible()) {
    engine_->matcher().SyncSource(KeyInputSourceGeneration());
    engine_->OnKeyUp(KeyCodeOf(code));
  }
  return 1;
}

LRESULT CTessikDlg::OnStepProfile(WPARAM next) {
  const int target = ProfileStepTarget(settings_.SelectedProfile(), settings_.ProfileCount(), next != 0);
  if (target < 0) return 0;
  // Straight to the settings window: the tray's command ids end after 100 profiles.
  SendMessageW(settings_.hwnd(), WM_APP_SELECTPROFILE, static_cast<WPARAM>(target), 0);
  const std::wstring name = settings_.ProfileText(target);
  // A switch cancelled at the save question (or a profile that could not be loaded) is no switch.
  if (settings_.SelectedProfile() != target || !settings_.IsProfileLoaded() || engine_->GetCurrentName() != name) {
    return 0;
  }
  tray_.ShowBalloon(CurrentTrayStatus(), LoadResString(IDS_PROFILE_SWITCHED), name, 100,
                    BalloonIconFlags(BalloonKind::kInformation));
  return 1;
}

LRESULT CTessikDlg::OnMessageBox(WPARAM textAddress, LPARAM type) {
  if (!type || !IsAddressBeingSent(StringAt(textAddress))) return 0;
  idleGate_ = keyGate_ = 0;
  ++questionDepth_;
  const fw::App* app = fw::App::Current();
  const int button = MessageBoxW(settings_.hwnd(), StringAt(textAddress)->c_str(),
                                 app ? app->appName().c_str() : nullptr, static_cast<UINT>(type));
  --questionDepth_;
  idleGate_ = keyGate_ = 1;
  return button;
}

LRESULT CTessikDlg::OnShowError(WPARAM titleAddress, LPARAM textAddress) {
  if (!IsAddressBeingSent(StringAt(titleAddress)) || !IsAddressBeingSent(StringAt(textAddress))) return 0;
  tray_.ShowBalloon(CurrentTrayStatus(), *StringAt(textAddress), *StringAt(titleAddress), 100,
                    BalloonIconFlags(BalloonKind::kError));
  return 1;
}

LRESULT CTessikDlg::OnTrayNotify(LPARAM mouseMessage) {
  switch (static_cast<UINT>(mouseMessage)) {
    case WM_LBUTTONDBLCLK:
      OpenSettingsWindow();
      break;
    case WM_RBUTTONUP:
      if (idleGate_ && !SettingsVisible()) {
        ShowTrayMenu();
      } else {
        tray_.ShowBalloon(CurrentTrayStatus(), LoadResString(IDS_RCLICK_DISABLED_TEXT),
                          LoadResString(IDS_RCLICK_DISABLED_TITLE), 10,
                          BalloonIconFlags(BalloonKind::kInformation));
        SetForegroundWindow(settings_.hwnd());
      }
      break;
    default:
      break;
  }
  return 1;
}

void CTessikDlg::OnTimer(UINT_PTR id) {
  if (id == kDeferredCloseTimer) {
    if (exiting_ || !Busy()) {
      KillTimer(hwnd_, kDeferredCloseTimer);
      if (!exiting_) {
        Trace(L"close request: exit");
        ExitProgram();
      }
    }
    return;
  }
  if (id == kStartNoticeTimer) {
    KillTimer(hwnd_, kStartNoticeTimer);
    SendMessageBox(hwnd_, LoadResString(IDS_LAST_SESSION_UNSAVED), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  if (id != 0 || !idleGate_ || !keyGate_) return;
  if (!SettingsVisible()) {
    engine_->AutoCaptureTick();
  } else if (engine_->IsAutoCaptureRunning()) {
    EventRequest request;
    engine_->ToggleAutoCapture(request);
  }
}

void CTessikDlg::ToggleInputDisabledMode() {
  settings_.ToggleInputDisabledMode();
  trayMenu_.Popup().Check(IDM_INPUT_DISABLED, engine_->IsInputDisabled());
  tray_.Update(CurrentTrayStatus(), true);
}

bool CTessikDlg::OnCommand(UINT id, UINT, HWND) {
  // Ranges first, then the fixed ids.
  if (id >= IDM_SOUNDS_FIRST && id <= IDM_SOUNDS_LAST) {
    settings_.ToggleAllSoundOff();
    trayMenu_.CheckSoundsOff(engine_->IsAllSoundOff());
    return true;
  }
  if (id >= IDM_IMAGETYPE_FIRST && id <= IDM_IMAGETYPE_LAST) {
    settings_.SelectFormat(static_cast<int>(id - IDM_IMAGETYPE_FIRST));
    trayMenu_.CheckImageType(engine_->ImageType());
    return true;
  }
  if (id >= IDM_PROFILE_FIRST && id <= IDM_PROFILE_LAST) {
    SendMessageW(settings_.hwnd(), WM_APP_SELECTPROFILE, id - IDM_PROFILE_FIRST, 0);
    trayMenu_.CheckProfile(settings_.SelectedProfile());
    return true;
  }
  switch (id) {
    case IDM_SETTINGS:
      OpenSettingsWindow();
      return true;
    case IDM_INPUT_DISABLED:
      ToggleInputDisabledMode();
      return true;
    case IDM_COPY_TO_CLIPBOARD:
      engine_->RunHandlerOnly(kEventCopyToClipboard);
      return true;
    case IDM_OPEN_LAST_FILE:
      engine_->RunHandlerOnly(kEventOpenLastFile);
      return true;
    case IDM_OPEN_LAST_FOLDER:
      engine_->RunHandlerOnly(kEventOpenLastFolder);
      return true;
    case IDM_OPEN_SAVE_FOLDER:
      engine_->RunHandlerOnly(kEventOpenSaveFolder);
      return true;
    case IDM_APP_EXIT:
      ExitProgram();
      return true;
    default:
      return false;
  }
}

std::optional<LRESULT> CTessikDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_APP_TRAYNOTIFY:
      return OnTrayNotify(lParam);
    case WM_APP_SETTINGSCLOSED:
      tray_.Update(CurrentTrayStatus(), true);
      BindKeyInput();
      return 1;
    case WM_APP_KEYDOWN:
      return OnKeyDown(wParam);
    case WM_APP_KEYUP:
      return OnKeyUp(wParam);
    case WM_APP_SETINPUTSTATE:
      if (wParam) idleGate_ = keyGate_ = lParam ? 1 : 0;
      return idleGate_;
    case WM_APP_STEPPROFILE:
      return OnStepProfile(wParam);
    case WM_APP_MESSAGEBOX:
      return OnMessageBox(wParam, lParam);
    case WM_APP_SHOWERROR:
      return OnShowError(wParam, lParam);
    case WM_APP_REFRESHICON:
      tray_.Update(CurrentTrayStatus(), true);
      return 1;
    case WM_APP_REFRESHTRAY:
      return tray_.Refresh(CurrentTrayStatus());
    case WM_TIMER:
      OnTimer(wParam);
      return std::nullopt;  // every id goes on to the default handling
    case WM_ENDSESSION:
      // Normally done at the query already; a session ended without one is handled here.
      if (wParam) EndSession();
      return 0;
    case WM_WTSSESSION_CHANGE:
      // Registered for while automatic capture runs: it pauses while the session is locked.
      if (engine_) engine_->OnSessionChange(wParam);
      return std::nullopt;
    case WM_RENDERFORMAT:
      if (engine_) engine_->clipboardPicture().Render(static_cast<UINT>(wParam));
      return 0;
    case WM_RENDERALLFORMATS:
      if (engine_) engine_->clipboardPicture().RenderAll(hwnd_);
      return 0;
    case WM_DESTROYCLIPBOARD:
      if (engine_) engine_->clipboardPicture().Forget();
      return 0;
    case WM_CLOSE:
      return OnClose();
    case WM_QUERYENDSESSION:
      EndSession();
      return TRUE;  // Windows may go on
    default:
      if (showRunningInstance_ && msg == showRunningInstance_) {
        Trace(L"second start: settings window shown");
        OpenSettingsWindow();
        return 0;
      }
      if (taskbarCreated_ && msg == taskbarCreated_) {
        if (tray_.added()) tray_.Readd(CurrentTrayStatus());
        return 0;
      }
      return std::nullopt;
  }
}

}  // namespace pelmo

// The save half of CaptureAndSave and the events that act on saved files (10..13).
#include "ScreenShot.h"

#include "capture/SavePaths.h"
#include "output/Resize.h"
#include "output/RunningNumber.h"
#include "output/SavePath.h"
#include "core/MessageBoxService.h"
#include "core/Strings.h"
#include "core/SystemErrorText.h"
#include "core/resource.h"
#include "framework/Handles.h"

namespace pelmo {

bool CScreenShot::SaveCapture(CaptureJob& job, ImageHandle bitmap) {
  fw::UniqueImage image(bitmap);  // freed on every path below
  ProfileSectionSet& profile = Current();
  const CaptureEventId event = job.kind >= 0 && job.kind <= 7 ? job.kind : kEventDesktop;
  const SavePathResult target =
      BuildSavePath(MakeSavePathRequest(profile.gen, profile.name, GetCurrentName(), event, job.window));
  if (target.status < 0) {
    SetLastErrorText(static_cast<UINT>(target.messageId));
    return false;
  }
  if (job.crop) {
    // The crop frees the whole image and hands back the part (null when it failed).
    ImageHandle whole = image.release();
    codec_.CropImage(whole, job.cropRect);
    image.reset(whole);
  }
  ResizeForSave(codec_, profile.resize, image.get());
  job.saved = profile.other.CheckOverwrite(mainWindow(), target.path) == COtherProfile::kOverwriteDeclined ? 0 : 1;
  // The number is used from here on (also when the overwrite was declined).
  const int32_t nextNumber =
      target.status == 1 ? NextRunningNumber(profile.name.GetCurrentNumber(), profile.name.GetIncreasingNumber(),
                                             profile.name.GetStartNumber())
                         : profile.name.GetCurrentNumber();
  if (job.saved) {
    // The profile file learns the next number and this file before the file is written: a kill,
    // crash or power cut at any later moment then never leads to the next start writing over
    // this capture (or asking about it). At worst a number is skipped. Writing it afterwards,
    // or only at exit, left a window in which an earlier capture was replaced.
    StoreRunningStateAhead(nextNumber, target.path);
    DWORD error = ERROR_SUCCESS;
    const bool ok = image && codec_.SaveImage(image.get(), target.path, profile, nullptr, &error);
    image.reset();
    if (!ok) {
      SetLastErrorText(WithSystemErrorText(LoadResString(IDS_SAVE_FAILED), error));
      return false;
    }
    CleanEarlierFolders(target.path);
    profile.gen.SetLastSaveFile(target.path);
  } else if (target.status == 1) {
    StoreRunningStateAhead(nextNumber, profile.gen.GetLastSaveFile());
  }
  image.reset();
  // Also after a declined overwrite: the number was used for the name.
  if (target.status == 1) AdvanceRunningNumber(profile.name);
  return true;
}

void CScreenShot::StoreRunningStateAhead(int32_t currentNumber, const std::wstring& lastSaveFile) {
  if (StoreRunningState(currentNumber, lastSaveFile) || runningStateWarned_) return;
  runningStateWarned_ = true;
  if (mainWindow_) SendErrorBalloon(mainWindow_, LoadResString(IDS_ERROR_TITLE), LoadResString(IDS_RUNNING_STATE_UNSAVED));
}

void CScreenShot::CleanEarlierFolders(const std::wstring& target) {
  const int64_t now = static_cast<int64_t>(GetTickCount64());
  const std::wstring folder = DirectoryOf(target);
  // The folder of the last file an earlier session wrote: its leftovers are old already.
  const std::wstring earlier = DirectoryOf(LastSaveFile());
  if (!earlier.empty() && earlier != seededFolder_) {
    seededFolder_ = earlier;
    recentFolders_.Used(earlier, now - RecentSaveFolders::kStaleAgeMs);
  }
  recentFolders_.Used(folder, now);
  for (const std::wstring& stale : recentFolders_.Due(folder, now)) codec_.CleanFolder(stale);
}

bool CScreenShot::CopyLastFileToClipboard(EventRequest&) {
  const std::wstring& path = LastSaveFile();
  if (!FileExists(path)) {
    SetLastErrorText(IDS_FILE_MISSING);
    return false;
  }
  // Another program may hold the clipboard open for a moment: try again briefly before failing.
  // The main window owns the data (a clipboard emptied without an owner may refuse it).
  // The picture is announced with the file and decoded only when a program asks for it; a file
  // that cannot be read now gets no picture (the file list alone, as before).
  const std::optional<FileStamp> stamp = mainWindow() ? ClipboardPicture::StampOf(path) : std::nullopt;
  const std::vector<UINT> pictureFormats = stamp ? ClipboardPicture::Formats() : std::vector<UINT>{};
  constexpr int kAttempts = 8;
  constexpr DWORD kPauseMs = 40;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) Sleep(kPauseMs);
    if (CopyFileToClipboard(mainWindow(), path, 1, pictureFormats)) {  // 1: copy, as the shell's "copy"
      if (stamp) clipboardPicture_.Promise(path, *stamp);
      return true;
    }
  }
  SetLastErrorText(IDS_CLIPBOARD_FAILED);
  return false;
}

bool CScreenShot::OpenLastFile(EventRequest&) {
  const std::wstring& path = LastSaveFile();
  if (!FileExists(path)) {
    SetLastErrorText(IDS_FILE_MISSING);
    return false;
  }
  CGenProfile::OpenFile(path);
  return true;
}

bool CScreenShot::OpenLastFolder(EventRequest&) {
  const std::wstring folder = DirectoryOf(LastSaveFile());
  if (!PathExists(folder)) {
    SetLastErrorText(IDS_NO_SAVE_FOLDER);
    return false;
  }
  CGenProfile::OpenFolder(folder);
  return true;
}

bool CScreenShot::OpenSaveFolder(EventRequest&) {
  const std::wstring& folder = Current().gen.GetSaveFolder();
  if (!PathExists(folder)) {
    SetLastErrorText(IDS_NO_SAVE_FOLDER);
    return false;
  }
  CGenProfile::OpenFolder(folder);
  return true;
}

}  // namespace pelmo

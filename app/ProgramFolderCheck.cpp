#include "app/ProgramFolderCheck.h"

#include "core/AppDirectory.h"
#include "core/LongPath.h"
#include "core/MessageBoxService.h"
#include "core/Strings.h"
#include "core/Trace.h"
#include "core/resource.h"
#include "framework/Handles.h"

namespace pelmo {

bool CanCreateFilesIn(const std::wstring& folder) {
  std::wstring dir = folder;
  if (!dir.empty() && dir.back() != L'\\') dir += L'\\';
  // A name no other copy uses at the same moment; the file goes when its handle closes.
  const std::wstring probe =
      dir + L"~pelmo-write-check-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  fw::UniqueHandle<fw::FileHandleTraits> file(
      CreateFileW(ToExtendedPath(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                  FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
  return static_cast<bool>(file);
}

bool ProgramFolderWritable() {
  const std::wstring& folder = GetAppDirectory();
  if (CanCreateFilesIn(folder)) return true;
  Trace(L"program folder cannot be written: " + folder);
  return false;
}

void TellProgramFolderNotWritable(HWND mainWindow) {
  const std::wstring& folder = GetAppDirectory();
  std::wstring text = LoadResString(IDS_FOLDER_NOT_WRITABLE);
  const size_t mark = text.find(L"%s");
  if (mark != std::wstring::npos) text.replace(mark, 2, folder);
  SendMessageBox(mainWindow, text, MB_OK | MB_ICONWARNING);
}

}  // namespace pelmo

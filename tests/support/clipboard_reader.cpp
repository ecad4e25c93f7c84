// A program that pastes: opens the clipboard and writes what it holds into a folder, one file per
// format, so a test can compare them with the file that was copied.
//   clipboard_reader <folder>
//     files.txt   the first name of the file list (UTF-16)
//     dib.bin     CF_DIB, dibv5.bin CF_DIBV5, png.bin the registered "PNG" format
//     formats.txt the formats the clipboard announces, one number a line
//   A format whose data the clipboard does not give has no file. Exit code 0, or 1 when the
//   clipboard could not be opened.
#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

bool WriteBytes(const std::wstring& path, const void* data, size_t size) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(f, data, static_cast<DWORD>(size), &written, nullptr) && written == size;
  CloseHandle(f);
  return ok;
}

void SaveFormat(UINT format, const std::wstring& path) {
  HANDLE data = GetClipboardData(format);
  if (data == nullptr) return;
  const SIZE_T size = GlobalSize(data);
  const void* bytes = GlobalLock(data);
  if (bytes != nullptr) {
    WriteBytes(path, bytes, size);
    GlobalUnlock(data);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  const std::wstring folder = argv[1];
  bool open = false;
  // The program that copied may hold the clipboard for a moment.
  for (int i = 0; i < 50 && !open; ++i) {
    open = OpenClipboard(nullptr) != 0;
    if (!open) Sleep(20);
  }
  if (!open) return 1;
  std::string formats;
  for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) formats += std::to_string(f) + "\n";
  WriteBytes(folder + L"\\formats.txt", formats.data(), formats.size());
  if (HANDLE drop = GetClipboardData(CF_HDROP)) {
    wchar_t name[32768] = {};
    const UINT n = DragQueryFileW(static_cast<HDROP>(drop), 0, name, 32768);
    WriteBytes(folder + L"\\files.txt", name, n * sizeof(wchar_t));
  }
  SaveFormat(CF_DIB, folder + L"\\dib.bin");
  SaveFormat(CF_DIBV5, folder + L"\\dibv5.bin");
  SaveFormat(RegisterClipboardFormatW(L"PNG"), folder + L"\\png.bin");
  CloseClipboard();
  return 0;
}

// The picture that comes with a saved file on the clipboard: announced with the file list and
// decoded from the file only when a program asks for it (delayed rendering through the main
// window, which owns the clipboard data).
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "capture/ClipboardPictureRules.h"
#include "framework/Handles.h"
#include "output/ImageCodec.h"

namespace pelmo {

class ClipboardPicture {
 public:
  explicit ClipboardPicture(ImageCodec& codec) : codec_(codec) {}
  ClipboardPicture(const ClipboardPicture&) = delete;
  ClipboardPicture& operator=(const ClipboardPicture&) = delete;

  // The clipboard formats to announce (without data) together with the file list.
  static std::vector<UINT> Formats();
  // Who the file is now; empty when it cannot be opened for reading.
  static std::optional<FileStamp> StampOf(const std::wstring& path);

  // The file list and Formats() are on the clipboard, owned by our window: the picture is the
  // file as `stamp` describes it.
  void Promise(const std::wstring& path, const FileStamp& stamp);
  // WM_DESTROYCLIPBOARD: the clipboard was emptied; nothing is promised any more.
  void Forget();
  // WM_RENDERFORMAT: puts `format` on the (already open) clipboard, or nothing when the file is
  // gone or no longer the one copied.
  void Render(UINT format);
  // WM_RENDERALLFORMATS: before the owner goes away, puts every format not yet made on the
  // clipboard, if it still holds our data.
  void RenderAll(HWND owner);

 private:
  // Decodes the file once; every format is made from that one picture.
  bool Load();
  HGLOBAL Make(PictureFormat format);
  void DropPicture();

  ImageCodec& codec_;
  std::wstring path_;
  std::optional<FileStamp> promised_;
  std::array<bool, kPictureFormats.size()> made_{};
  bool tried_ = false;  // Load ran: its answer stands for every format
  fw::UniqueImage image_;
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace pelmo

#include "capture/ClipboardPicture.h"

#include <string>

#include "core/LongPath.h"
#include "core/Trace.h"

namespace pelmo {
namespace {

UINT PngFormat() {
  static const UINT format = RegisterClipboardFormatW(L"PNG");
  return format;
}

UINT FormatId(PictureFormat format) {
  switch (format) {
    case PictureFormat::kDib:
      return CF_DIB;
    case PictureFormat::kDibV5:
      return CF_DIBV5;
    case PictureFormat::kPng:
      return PngFormat();
  }
  return 0;
}

const wchar_t* FormatName(PictureFormat format) {
  switch (format) {
    case PictureFormat::kDib:
      return L"DIB";
    case PictureFormat::kDibV5:
      return L"DIBV5";
    case PictureFormat::kPng:
      return L"PNG";
  }
  return L"?";
}

std::optional<size_t> IndexOf(UINT id) {
  for (size_t i = 0; i < kPictureFormats.size(); ++i)
    if (id != 0 && FormatId(kPictureFormats[i]) == id) return i;
  return std::nullopt;
}

std::optional<FileStamp> StampOfHandle(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) return std::nullopt;
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
  FileStamp stamp;
  stamp.size = (uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  stamp.writeTime = (uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) | info.ftLastWriteTime.dwLowDateTime;
  stamp.fileId = (uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  stamp.volume = info.dwVolumeSerialNumber;
  return stamp;
}

// Read access that keeps writers, renames and deletions out while the file is decoded.
fw::UniqueFile OpenPinned(const std::wstring& path) {
  const std::wstring extended = ToExtendedPath(path);
  return fw::UniqueFile(CreateFileW((extended.empty() ? path : extended).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// The packed DIB written straight into a movable block for the clipboard.
HGLOBAL DibBlock(const BgraView& picture, PictureFormat format) {
  const size_t bytes = PackedDibBytes(picture, format);
  if (bytes == 0) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (block == nullptr) return nullptr;
  auto* at = static_cast<uint8_t*>(GlobalLock(block));
  const bool ok = at != nullptr && WritePackedDib(picture, format, at, bytes);
  if (at != nullptr) GlobalUnlock(block);
  if (ok) return block;
  GlobalFree(block);
  return nullptr;
}

}  // namespace

std::vector<UINT> ClipboardPicture::Formats() {
  std::vector<UINT> ids;
  for (PictureFormat format : kPictureFormats)
    if (UINT id = FormatId(format)) ids.push_back(id);
  return ids;
}

std::optional<FileStamp> ClipboardPicture::StampOf(const std::wstring& path) {
  const fw::UniqueFile file = OpenPinned(path);
  if (!file) return std::nullopt;
  return StampOfHandle(file.get());
}

void ClipboardPicture::Promise(const std::wstring& path, const FileStamp& stamp) {
  Forget();
  path_ = path;
  promised_ = stamp;
}

void ClipboardPicture::Forget() {
  promised_.reset();
  path_.clear();
  made_.fill(false);
  tried_ = false;
  DropPicture();
}

void ClipboardPicture::DropPicture() {
  image_.reset();
  pixels_.clear();
  pixels_.shrink_to_fit();
  width_ = height_ = 0;
}

bool ClipboardPicture::Load() {
  if (tried_) return static_cast<bool>(image_);
  tried_ = true;
  if (!promised_) return false;
  // The file stays open (writers and deletions kept out) until the decoder has read it, so the
  // pixels are those of the file that was checked.
  const fw::UniqueFile pinned = OpenPinned(path_);
  const RenderPlan plan = PlanRender(*promised_, pinned ? StampOfHandle(pinned.get()) : std::nullopt);
  if (plan != RenderPlan::kRender) {
    Trace(std::wstring(L"clipboard picture not made: ") + RenderPlanName(plan));
    return false;
  }
  image_.reset(codec_.LoadImageFile(path_));
  if (!image_) Trace(L"clipboard picture not made: file not decoded");
  return static_cast<bool>(image_);
}

HGLOBAL ClipboardPicture::Make(PictureFormat format) {
  if (!Load()) return nullptr;
  if (format == PictureFormat::kPng) return codec_.EncodePngBlock(image_.get());
  // The bitmaps' pixels, copied out once for both layouts; a paste of the PNG alone needs none.
  if (pixels_.empty() && !codec_.GetPixels(image_.get(), width_, height_, pixels_)) {
    Trace(L"clipboard picture not made: file not decoded");
    return nullptr;
  }
  return DibBlock(BgraView{width_, height_, pixels_.data()}, format);
}

void ClipboardPicture::Render(UINT id) {
  const std::optional<size_t> index = IndexOf(id);
  if (!index || !promised_ || made_[*index]) return;
  const PictureFormat format = kPictureFormats[*index];
  HGLOBAL block = Make(format);
  // Asked once: a format that could not be made is not tried again at exit.
  made_[*index] = true;
  if (block != nullptr) {
    if (SetClipboardData(id, block)) {
      Trace(std::wstring(L"clipboard picture made format=") + FormatName(format));
    } else {
      GlobalFree(block);
    }
  }
  // Every format is on the clipboard now: the decoded picture is not needed any more.
  bool all = true;
  for (bool made : made_) all = all && made;
  if (all) DropPicture();
}

void ClipboardPicture::RenderAll(HWND owner) {
  if (!promised_) return;
  // Another program may hold the clipboard for a moment, as at the copy.
  bool open = OpenClipboard(owner) != 0;
  for (int attempt = 1; attempt < 8 && !open; ++attempt) {
    Sleep(40);
    open = OpenClipboard(owner) != 0;
  }
  if (open) {
    // Another program may have taken the clipboard since the message was sent: its data stays.
    if (GetClipboardOwner() == owner) {
      for (PictureFormat format : kPictureFormats) Render(FormatId(format));
    }
    CloseClipboard();
  }
  Forget();
}

}  // namespace pelmo

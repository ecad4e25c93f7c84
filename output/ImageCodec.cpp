#include "output/ImageCodec.h"

#include <algorithm>
#include <new>

#include <shellscalingapi.h>

#include "core/LongPath.h"
#include "output/CursorPlacement.h"
#include "core/resource.h"
#include "framework/Handles.h"
#include "imgctl.h"
#include "settings/ProfileSectionSet.h"

namespace pelmo {

namespace {

// The size of a cursor's image: its colour bitmap, or for a monochrome cursor the mask's upper half.
CursorImage CursorImageOf(const ICONINFO& ii) {
  BITMAP bm{};
  CursorImage image;
  image.hotX = static_cast<int32_t>(ii.xHotspot);
  image.hotY = static_cast<int32_t>(ii.yHotspot);
  if (ii.hbmColor && GetObjectW(ii.hbmColor, sizeof bm, &bm)) {
    image.width = bm.bmWidth;
    image.height = bm.bmHeight;
  } else if (ii.hbmMask && GetObjectW(ii.hbmMask, sizeof bm, &bm)) {
    image.width = bm.bmWidth;
    image.height = bm.bmHeight / 2;
  }
  return image;
}

// The pointer as the user sees it: at the size the display under it shows pointers (or its own
// larger size), with its hot spot on the pointer position.
void DrawCursor(HDC dc, const RECT& rect) {
  CURSORINFO ci{};
  ci.cbSize = sizeof ci;
  if (!GetCursorInfo(&ci) || !(ci.flags & CURSOR_SHOWING) || ci.hCursor == nullptr) return;
  ICONINFO ii{};
  if (!GetIconInfo(ci.hCursor, &ii)) return;
  const fw::UniqueBitmap mask(ii.hbmMask), colour(ii.hbmColor);
  UINT dpiX = 0, dpiY = 0;
  const HMONITOR monitor = MonitorFromPoint(ci.ptScreenPos, MONITOR_DEFAULTTONEAREST);
  const int shown = SUCCEEDED(GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpiX, &dpiY))
                        ? GetSystemMetricsForDpi(SM_CXCURSOR, dpiX)
                        : 0;
  const CursorBox box = PlaceCursor(ci.ptScreenPos.x, ci.ptScreenPos.y, rect.left, rect.top, CursorImageOf(ii), shown);
  if (box.width <= 0) return;
  DrawIconEx(dc, box.left, box.top, ci.hCursor, box.width, box.height, 0, nullptr, DI_NORMAL);
}

// The library gets the extended ("\\?\") form, so a capture named from a long window title or a
// deep template is written whatever its length.
std::wstring LibraryPath(const std::wstring& path) {
  std::wstring extended = ToExtendedPath(path);
  return extended.empty() ? path : extended;
}

}  // namespace

bool ImageCodec::ScreenCopyFits(const RECT& rect, bool drawCursor) {
  const uint64_t width = static_cast<uint64_t>(std::max<LONG>(rect.right - rect.left, 0));
  const uint64_t height = static_cast<uint64_t>(std::max<LONG>(rect.bottom - rect.top, 0));
  const bool ownCopy = drawCursor || rect.left < 0 || rect.top < 0;
  const uint64_t bytes = width * height * 4 * (ownCopy ? 3 : 2);
  const uint64_t margin = uint64_t{64} << 20;  // for everything else meanwhile
  // Every capture passes here: an ordinary screen is left to the copy itself.
  if (bytes < margin) return true;
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  // Cannot tell (an all-zero answer comes from Wine's cache while another thread fills it): the
  // copy itself decides.
  if (!GlobalMemoryStatusEx(&status) || status.ullTotalPageFile == 0 || status.ullTotalVirtual == 0) return true;
  if (bytes + margin > status.ullAvailPageFile || bytes + margin > status.ullAvailVirtual) return false;
  if constexpr (sizeof(void*) == 4) {
    // Each buffer needs one free block of the address space.
    uint64_t largest = 0;
    MEMORY_BASIC_INFORMATION info{};
    const char* at = nullptr;
    while (VirtualQuery(at, &info, sizeof info) == sizeof info) {
      if (info.State == MEM_FREE && info.RegionSize > largest) largest = info.RegionSize;
      const char* next = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
      if (next <= at) break;
      at = next;
    }
    if (width * height * 4 > largest) return false;
  }
  return true;
}

ImageHandle ImageCodec::CreateImageFromScreen(HDC displayDC, const RECT& rect, bool drawCursor) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (displayDC == nullptr || width <= 0 || height <= 0) return nullptr;
  // The common case: straight from the screen into the codec's image, one copy. The codec takes
  // no area left of or above the display's origin (displays placed there).
  if (!drawCursor && rect.left >= 0 && rect.top >= 0) {
    return ImgFromDC(displayDC, rect.left, rect.top, width, height);
  }
  // The pointer is drawn into a copy of our own first, which the codec then takes.
  const fw::UniqueDc mem(CreateCompatibleDC(displayDC));
  if (!mem) return nullptr;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = height;  // bottom-up rows
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const fw::UniqueBitmap dib(CreateDIBSection(displayDC, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!dib) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  const fw::SelectObjectScope select(mem.get(), dib.get());
  if (!BitBlt(mem.get(), 0, 0, width, height, displayDC, rect.left, rect.top, SRCCOPY)) {
    SetLastError(ERROR_READ_FAULT);
    return nullptr;
  }
  if (drawCursor) DrawCursor(mem.get(), rect);
  return ImgFromDC(mem.get(), 0, 0, width, height);
}

ImageHandle ImageCodec::LoadImageFile(const std::wstring& path) { return ImgLoadFileW(LibraryPath(path).c_str()); }

void ImageCodec::FreeImage(ImageHandle image) {
  if (image) ImgFree(image);
}

bool ImageCodec::GetImageSize(ImageHandle image, int& width, int& height) {
  BITMAPINFOHEADER info{};
  if (!ImgGetInfo(image, &info)) return false;
  width = info.biWidth;
  height = info.biHeight;
  return true;
}

bool ImageCodec::GetPixels(ImageHandle image, int& width, int& height, std::vector<uint8_t>& pixels) {
  pixels.clear();
  if (!GetImageSize(image, width, height) || width <= 0 || height <= 0) return false;
  const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4;
  if (bytes > MAXDWORD || bytes > SIZE_MAX / 2) return false;
  try {
    pixels.resize(static_cast<size_t>(bytes));
  } catch (const std::bad_alloc&) {
    return false;
  }
  if (ImgGetBits32(image, pixels.data(), static_cast<DWORD>(bytes))) return true;
  pixels.clear();
  return false;
}

HGLOBAL ImageCodec::EncodePngBlock(ImageHandle image) { return image ? ImgEncodePngGlobal(image) : nullptr; }

ImageHandle ImageCodec::CropImage(ImageHandle& image, const RECT& rect) {
  ImageHandle part = ImgCrop(image, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  FreeImage(image);
  image = part;
  return part;
}

bool ImageCodec::ResizeImage(ImageHandle image, int width, int height) {
  return ImgResize(image, width, height) != 0;
}

void ImageCodec::ConvertImageDepth(ImageHandle image, int bits) {
  switch (bits) {
    case 8:
      ImgTo8(image, IMGCTL_TO8_EXACT_FIRST | IMGCTL_TO8_DITHER, 0);
      break;
    case 16:
      ImgTo16(image, 0);
      break;
    case 24:
      ImgTo24(image);
      break;
    default:
      break;
  }
}

bool ImageCodec::SaveBmp(ImageHandle image, const std::wstring& path, int bits) {
  ConvertImageDepth(image, bits);
  return ImgSaveBmpW(LibraryPath(path).c_str(), image) != 0;
}

bool ImageCodec::SaveJpg(ImageHandle image, const std::wstring& path, int quality, int progressive) {
  if (jpegTables_ == JpegTables::kFitted) {
    const int flags = (progressive != 0 ? IMGCTL_JPEG_PROGRESSIVE : 0) | IMGCTL_JPEG_FIT_TABLES;
    return ImgSaveJpegExW(LibraryPath(path).c_str(), image, quality, flags) != 0;
  }
  return ImgSaveJpegW(LibraryPath(path).c_str(), image, quality, progressive) != 0;
}

bool ImageCodec::SaveGif(ImageHandle image, const std::wstring& path, bool transparent, bool background,
                         uint32_t transparentColour, uint32_t backgroundColour, bool interlace) {
  ImgctlGifRecord record{};
  record.flags = IMGCTL_GIF_REDUCE_COLOURS;
  record.colourBits = 8;
  if (transparent && !background) {
    record.flags |= IMGCTL_GIF_TRANSPARENT;
    record.transparentColour = transparentColour;
  } else if (transparent && background) {
    const DWORD pair[2] = {transparentColour, backgroundColour};
    ImgReplaceColours(image, pair, 1);
  }
  if (interlace) record.flags |= IMGCTL_GIF_INTERLACE;
  return ImgSaveGifW(LibraryPath(path).c_str(), image, &record) != 0;
}

bool ImageCodec::SavePng(ImageHandle image, const std::wstring& path, int bits, bool interlace) {
  ConvertImageDepth(image, bits);
  return ImgSavePngW(LibraryPath(path).c_str(), image, interlace ? 1 : 0) != 0;
}

void ImageCodec::CleanFolder(const std::wstring& folder) {
  if (!folder.empty()) ImgCleanFolderW(LibraryPath(folder).c_str());
}

bool ImageCodec::SaveImage(ImageHandle image, const std::wstring& path, const ProfileSectionSet& profile,
                           int* errorTextId, DWORD* systemError) {
  bool ok = false;
  SetLastError(ERROR_SUCCESS);
  switch (profile.gen.GetImageType()) {
    case CGenProfile::kBmp:
      ok = SaveBmp(image, path, profile.bmp.GetBmpColor());
      break;
    case CGenProfile::kJpg:
      ok = SaveJpg(image, path, profile.jpg.GetJpgCompression(), profile.jpg.GetJpgProgression());
      break;
    case CGenProfile::kGif:
      ok = SaveGif(image, path, profile.gif.GetGifTransparency() != 0, profile.gif.GetGifBackground() != 0,
                   profile.gif.GetTransparencyColor().Packed(), profile.gif.GetBackgroundColor().Packed(),
                   profile.gif.GetGifInterlace() != 0);
      break;
    case CGenProfile::kPng:
      ok = SavePng(image, path, profile.png.GetPngColor(), profile.png.GetPngInterlace() != 0);
      break;
    default:
      break;
  }
  // Read at once: nothing may run between the library's failure and this.
  const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
  if (systemError) *systemError = error;
  if (!ok && errorTextId) *errorTextId = IDS_SAVE_FAILED;
  return ok;
}

}  // namespace pelmo

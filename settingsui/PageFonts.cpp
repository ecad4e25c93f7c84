#include "PageFonts.h"

#include "core/UiLanguage.h"

namespace pelmo {

namespace {
constexpr wchar_t kDpiProperty[] = L"PelmoWindowDpi";
}  // namespace

void SetWindowDpi(HWND topLevel, int dpi) {
  SetPropW(topLevel, kDpiProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(dpi)));
}

void ClearWindowDpi(HWND topLevel) { RemovePropW(topLevel, kDpiProperty); }

int WindowDpi(HWND window) {
  if (window) {
    if (HWND root = GetAncestor(window, GA_ROOT)) {
      if (const auto set = reinterpret_cast<INT_PTR>(GetPropW(root, kDpiProperty))) return static_cast<int>(set);
    }
  }
  const UINT dpi = window ? GetDpiForWindow(window) : 0;
  if (dpi) return static_cast<int>(dpi);
  fw::WindowDc dc(nullptr);
  return dc ? GetDeviceCaps(dc.get(), LOGPIXELSY) : 96;
}

int ScaleForWindow(HWND window, int pixels96) { return MulDiv(pixels96, WindowDpi(window), 96); }

namespace {

// Japanese texts ask for the Japanese character set, so the font mapper picks a face with the
// glyphs; English ones take the dialogs' own face, which every Windows has.
BYTE TextCharset() { return ProcessUiIsEnglish() ? DEFAULT_CHARSET : SHIFTJIS_CHARSET; }
const wchar_t* TextFace() { return ProcessUiIsEnglish() ? L"MS Shell Dlg 2" : L""; }

}  // namespace

fw::UniqueFont MakePageFont(HWND window, int pixelHeight96, bool bold) {
  return fw::UniqueFont(CreateFontW(-ScaleForWindow(window, pixelHeight96), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE,
                                    FALSE, FALSE, TextCharset(), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                    DRAFT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, TextFace()));
}

fw::UniqueFont MakePointFont(HWND window, int tenthsOfPoint) {
  return fw::UniqueFont(CreateFontW(-MulDiv(tenthsOfPoint, WindowDpi(window), 720), 0, 0, 0, FW_NORMAL, FALSE, FALSE,
                                    FALSE, TextCharset(), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                    DEFAULT_PITCH | FF_DONTCARE, TextFace()));
}

LRESULT TransparentStatic(WPARAM dc, COLORREF text, HBRUSH brush) {
  HDC hdc = reinterpret_cast<HDC>(dc);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, text);
  return reinterpret_cast<LRESULT>(brush);
}

}  // namespace pelmo

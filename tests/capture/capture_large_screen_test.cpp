// An all-displays capture of a desktop as large as four 8K displays (30720 x 4320 here, one X
// screen; beyond the 2^25 pixels the codec once took) writes the whole desktop: a window at its
// far right and bottom is in the file where it is on the screen.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "cut_driver.h"

namespace {

using namespace pelmo::test;

TEST(CaptureLargeScreen, AllDisplaysTakesTheWholeDesktop) {
  const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  std::printf("desktop %d x %d\n", width, height);
  if (int64_t{width} * height <= (int64_t{1} << 25)) GTEST_SKIP() << "this X server gives only " << width << "x" << height;
  CutSession s;
  s.extraKeys = {{L"ScreenShot_AllDisplay", VK_F2}};
  ASSERT_TRUE(s.Start(L"", L"cut\\%v%r"));
  // Pattern windows at the far corners: top-left and bottom-right of the desktop.
  PatternWindow nearWindow(40, 40, 200, 120);
  PatternWindow farWindow(width - 260, height - 200, 200, 120);
  farWindow.BringToFront();
  PressKey(VK_F2, 80);
  ASSERT_TRUE(s.WaitEventDone(3, 1, 120000)) << "the capture did not finish";
  const std::vector<std::wstring> balloons = s.monitor.Lines(L"balloon");
  if (sizeof(void*) == 4 && int64_t{width} * height > (int64_t{1} << 26) && !balloons.empty()) {
    // Beyond 2^26 pixels a 32-bit process may not find room for its copies: it says so and writes
    // nothing. (Smaller desktops beyond the old limit must be taken: the run at 8192 x 4320.) Under
    // Wine the memory check passes and the screen copy itself then finds no room: the same text.
    ASSERT_EQ(balloons.size(), 1u);
    EXPECT_NE(balloons[0].find(L"メモリが足りないため、画面をキャプチャできませんでした。"), std::wstring::npos)
        << balloons[0].size();
    EXPECT_FALSE(FileExists(s.Out(L"ScreenShot_AllDisplay001.png")));
    return;
  }
  EXPECT_TRUE(balloons.empty()) << (balloons.empty() ? std::wstring() : balloons[0]);
  const Image img = DecodeImage(s.Out(L"ScreenShot_AllDisplay001.png"));
  ASSERT_EQ(img.width, width);
  ASSERT_EQ(img.height, height);
  for (const PatternWindow* w : {&nearWindow, &farWindow}) {
    const RECT c = w->ClientOnScreen();
    for (int q = 0; q < 4; ++q) {
      const int cx = (q % 2) ? 150 : 50, cy = (q / 2) ? 90 : 30;
      EXPECT_EQ(img.At(c.left + cx, c.top + cy), w->ColourAt(cx, cy)) << "window at " << c.left << "," << c.top;
    }
  }
}

}  // namespace

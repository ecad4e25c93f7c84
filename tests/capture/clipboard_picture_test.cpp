// The clipboard copy of the saved file (event 10) under Wine: another program that pastes reads
// the file list, a bitmap in both layouts and a PNG; each is decoded with stb_image (which we did
// not write) and compared pixel for pixel with the saved file. A file deleted or replaced before
// the paste gives no picture, and at exit the picture is made before the program goes.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "test_window.h"
#include "wine_test_support.h"

namespace {

using pelmo::test::PatternWindow;
using pelmo::test::PelmoProcess;
using pelmo::test::TempDir;

const std::wstring kProfile = L"クリップ";
const wchar_t* kExtensions[] = {L"bmp", L"jpg", L"gif", L"png"};
constexpr UINT kTrayCopyCommand = 32941;
constexpr UINT kExitCommand = 32791;

// Pixels as stb_image gives them: R, G, B, A rows, top-down.
struct Rgba {
  int width = 0, height = 0;
  std::vector<uint8_t> px;
};

Rgba Decode(const std::string& bytes) {
  Rgba img;
  int n = 0;
  stbi_uc* p = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                     &img.width, &img.height, &n, 4);
  if (p == nullptr) return {};
  img.px.assign(p, p + static_cast<size_t>(img.width) * img.height * 4);
  stbi_image_free(p);
  return img;
}

// A packed DIB from the clipboard as a file stb_image reads (a 14-byte file header in front).
Rgba DecodeDib(const std::string& dib) {
  if (dib.size() < 40) return {};
  uint32_t header = 0, bits = 0, compression = 0, colours = 0;
  std::memcpy(&header, dib.data(), 4);
  std::memcpy(&bits, dib.data() + 14, 2);
  std::memcpy(&compression, dib.data() + 16, 4);
  std::memcpy(&colours, dib.data() + 32, 4);
  // Bit fields after a 40-byte header take three masks; colour tables sit before the pixels.
  uint32_t offset = 14 + header + (header == 40 && compression == 3 ? 12 : 0);
  if (bits <= 8) offset += 4 * (colours ? colours : (1u << bits));
  std::string file = "BM" + std::string(12, '\0') + dib;
  const uint32_t size = static_cast<uint32_t>(file.size());
  std::memcpy(&file[2], &size, 4);
  std::memcpy(&file[10], &offset, 4);
  return Decode(file);
}

// Pixels of `a` that differ from the reference `b` by more than `tolerance` in a colour channel,
// or at all in alpha when `alpha`; -1 when the sizes differ.
long Differences(const Rgba& a, const Rgba& b, int tolerance, bool alpha) {
  if (a.width != b.width || a.height != b.height || a.px.empty()) return -1;
  long wrong = 0;
  for (size_t i = 0; i < a.px.size(); i += 4) {
    bool off = alpha && a.px[i + 3] != b.px[i + 3];
    // A transparent pixel's colour is not seen (decoders differ there): only its transparency counts.
    const bool seen = b.px[i + 3] != 0;
    for (int c = 0; c < 3 && seen; ++c) off |= std::abs(a.px[i + c] - b.px[i + c]) > tolerance;
    wrong += off;
  }
  return wrong;
}

long Transparent(const Rgba& img) {
  long n = 0;
  for (size_t i = 3; i < img.px.size(); i += 4) n += img.px[i] == 0;
  return n;
}

// What a second program found on the clipboard.
struct Pasted {
  DWORD exitCode = 0;
  std::vector<UINT> formats;
  std::wstring file;
  std::string dib, dibV5, png;
  bool Announces(UINT format) const {
    for (UINT f : formats)
      if (f == format) return true;
    return false;
  }
};

Pasted Paste() {
  TempDir into;
  Pasted pasted;
  pelmo::test::ChildProcess reader(pelmo::test::TestBinDir() + L"\\clipboard_reader.exe", L"\"" + into.path() + L"\"");
  pasted.exitCode = reader.started() ? reader.wait(60000) : 999;
  const std::string list = pelmo::test::ReadFileBytes(into / L"formats.txt");
  for (size_t at = 0; at < list.size();) {
    const size_t end = list.find('\n', at);
    pasted.formats.push_back(static_cast<UINT>(std::strtoul(list.substr(at, end - at).c_str(), nullptr, 10)));
    at = end == std::string::npos ? list.size() : end + 1;
  }
  const std::string name = pelmo::test::ReadFileBytes(into / L"files.txt");
  pasted.file.assign(reinterpret_cast<const wchar_t*>(name.data()), name.size() / sizeof(wchar_t));
  pasted.dib = pelmo::test::ReadFileBytes(into / L"dib.bin");
  pasted.dibV5 = pelmo::test::ReadFileBytes(into / L"dibv5.bin");
  pasted.png = pelmo::test::ReadFileBytes(into / L"png.bin");
  return pasted;
}

// A valid 2 x 1 picture (a BMP: the codec reads a file by its content, whatever its name says).
std::string TinyBmp() {
  const uint8_t bytes[] = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,            // file header
                           40, 0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,           // 2 x 1, 24 bits
                           0,  0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                           255, 0, 0, 0, 0, 255, 0, 0};                                   // blue, red, padding
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

struct SaveCase {
  const char* name;
  int imageType;
  const wchar_t* sections;
  int tolerance;  // our JPEG decoder and stb_image may round an IDCT differently
  bool transparent;
};

const SaveCase kSaves[] = {
    {"bmp", 0, L"[BMP]\r\nBmpColor=24\r\n", 0, false},
    {"jpg", 1, L"[JPG]\r\nJpgCompression=90\r\n", 2, false},
    {"gif", 2, L"[GIF]\r\nGifTransparency=0\r\n", 0, false},
    // The pattern's green quadrant (0x20C040) is written transparent: alpha in the picture.
    {"gif_transparent", 2,
     L"[GIF]\r\nGifTransparency=1\r\nGifTransparencyColor_R=32\r\nGifTransparencyColor_G=192\r\n"
     L"GifTransparencyColor_B=64\r\n",
     0, true},
    {"png", 3, L"[PNG]\r\nPngColor=24\r\n", 0, false},
};

class ClipboardPictureTest : public ::testing::Test {
 protected:
  void Start(const SaveCase& save) {
    out_ = pelmo_.path(L"出力");
    ASSERT_TRUE(CreateDirectoryW(out_.c_str(), nullptr));
    pelmo::test::TestProfile profile;
    profile.name = kProfile;
    profile.saveFolder = out_;
    profile.imageType = save.imageType;
    profile.fileName = L"capture";  // one name: a new capture replaces the file
    profile.keys = {{L"ScreenShot_Desktop", VK_F5}, {L"OpenSetting", VK_F11}};  // events 0 and 10
    profile.extraSections = save.sections;
    ASSERT_TRUE(pelmo::test::InstallProfile(pelmo_.folder().path(), profile));
    ASSERT_TRUE(pelmo_.Start());
    ASSERT_NE(pelmo_.WaitForMainWindow(), nullptr);
    window_ = std::make_unique<PatternWindow>(200, 150, 240, 160);
    saved_ = out_ + L"\\capture." + kExtensions[save.imageType];
  }

  // Presses the key and waits for the event's trace line.
  std::wstring Press(WORD vk, int event) {
    const std::wstring prefix = L"event " + std::to_wstring(event) + L" ";
    const size_t before = monitor_.Lines(prefix).size();
    pelmo::test::PumpFor(300);
    pelmo::test::PressKey(vk, 80);
    const auto lines = monitor_.WaitFor(prefix, before + 1, 15000);
    return lines.size() > before ? lines[before] : L"(no event line)";
  }

  // A capture of the desktop with the pattern in front, then the clipboard copy.
  void CaptureAndCopy() {
    window_->BringToFront();
    ASSERT_NE(Press(VK_F5, 0).find(L"done"), std::wstring::npos);
    ASSERT_TRUE(pelmo::test::FileExists(saved_));
    ASSERT_NE(Press(VK_F11, 10).find(L"done"), std::wstring::npos);
  }

  // The bitmaps and the PNG hold the saved file's pixels.
  void ExpectThePicture(const Pasted& pasted, const SaveCase& save) {
    const Rgba file = Decode(pelmo::test::ReadFileBytes(saved_));
    ASSERT_GT(file.width, 0) << "the saved file is no image";
    EXPECT_EQ(Transparent(file) > 0, save.transparent) << "the saved file's own transparency";
    const Rgba dib = DecodeDib(pasted.dib), dibV5 = DecodeDib(pasted.dibV5), png = Decode(pasted.png);
    ASSERT_GT(dib.width, 0) << "no CF_DIB, or one stb_image cannot read";
    ASSERT_GT(dibV5.width, 0) << "no CF_DIBV5, or one stb_image cannot read";
    ASSERT_GT(png.width, 0) << "no PNG, or one stb_image cannot read";
    // The 24-bit bitmap has no alpha: where the file is transparent it shows the colour below.
    EXPECT_EQ(Differences(dib, file, save.tolerance, false), 0) << "CF_DIB";
    EXPECT_EQ(Differences(dibV5, file, save.tolerance, true), 0) << "CF_DIBV5";
    EXPECT_EQ(Differences(png, file, save.tolerance, true), 0) << "PNG";
    // Both come from one decoding of the file: exactly alike whatever the decoder.
    EXPECT_EQ(Differences(png, dibV5, 0, true), 0) << "PNG against CF_DIBV5";
    EXPECT_EQ(Transparent(png), Transparent(file));
  }

  pelmo::test::DebugMonitor monitor_;
  PelmoProcess pelmo_;
  std::wstring out_;
  std::wstring saved_;
  std::unique_ptr<PatternWindow> window_;
};

class ClipboardPictureOfEachSave : public ClipboardPictureTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(ClipboardPictureOfEachSave, APasteGetsTheFileAndItsPixels) {
  const SaveCase& save = GetParam();
  Start(save);
  CaptureAndCopy();
  // Nothing is decoded until a program asks.
  EXPECT_TRUE(monitor_.Lines(L"clipboard picture").empty());
  const Pasted pasted = Paste();
  ASSERT_EQ(pasted.exitCode, 0u);
  EXPECT_EQ(pasted.file, saved_) << "the file list, as before";
  EXPECT_TRUE(pasted.Announces(CF_HDROP));
  EXPECT_TRUE(pasted.Announces(RegisterClipboardFormatW(L"Preferred DropEffect")));
  ExpectThePicture(pasted, save);
  // One decoding, three formats; the program goes on running.
  EXPECT_EQ(monitor_.Lines(L"clipboard picture made").size(), 3u);
  EXPECT_TRUE(pelmo_.process().running());
}

INSTANTIATE_TEST_SUITE_P(Saves, ClipboardPictureOfEachSave, ::testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.name); });

// The file is gone, or another picture has its name, when the paste comes: the paste gets the
// file list and no picture; the program neither crashes nor hands over the other picture.
TEST_F(ClipboardPictureTest, AFileDeletedOrReplacedBeforeThePasteGivesNoPicture) {
  const struct {
    const char* name;
    bool (*change)(const std::wstring& path);
    const wchar_t* trace;
  } cases[] = {
      {"deleted", [](const std::wstring& p) { return DeleteFileW(p.c_str()) != 0; }, L"file gone"},
      {"replaced by another picture", [](const std::wstring& p) { return pelmo::test::WriteTextFile(p, TinyBmp()); },
       L"file changed"},
  };
  Start(kSaves[4]);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CaptureAndCopy();
    ASSERT_TRUE(c.change(saved_));
    const size_t before = monitor_.Lines(L"clipboard picture not made").size();
    const Pasted pasted = Paste();
    ASSERT_EQ(pasted.exitCode, 0u);
    EXPECT_EQ(pasted.file, saved_);
    EXPECT_TRUE(pasted.dib.empty());
    EXPECT_TRUE(pasted.dibV5.empty());
    EXPECT_TRUE(pasted.png.empty());
    const auto lines = monitor_.WaitFor(L"clipboard picture not made", before + 1, 5000);
    ASSERT_GT(lines.size(), before);
    EXPECT_NE(lines[before].find(c.trace), std::wstring::npos) << lines[before];
    EXPECT_TRUE(pelmo_.process().running());
    DeleteFileW(saved_.c_str());
  }
}

// The tray command copies the same way; a second copy replaces the first promise, and at exit
// the program makes the picture, so a paste after it still gets it.
TEST_F(ClipboardPictureTest, ThePictureOutlivesTheProgram) {
  const SaveCase& save = kSaves[2];
  Start(save);
  window_->BringToFront();
  ASSERT_NE(Press(VK_F5, 0).find(L"done"), std::wstring::npos);
  PostMessageW(pelmo_.mainWindow(), WM_COMMAND, kTrayCopyCommand, 0);
  monitor_.WaitFor(L"event 10 ", 1, 5000);
  PostMessageW(pelmo_.mainWindow(), WM_COMMAND, kTrayCopyCommand, 0);
  monitor_.WaitFor(L"event 10 ", 2, 5000);
  PostMessageW(pelmo_.mainWindow(), WM_COMMAND, kExitCommand, 0);
  ASSERT_EQ(pelmo_.process().wait(30000), 0u);
  EXPECT_EQ(monitor_.Lines(L"clipboard picture made").size(), 3u);
  const Pasted pasted = Paste();
  ASSERT_EQ(pasted.exitCode, 0u);
  EXPECT_EQ(pasted.file, saved_);
  ExpectThePicture(pasted, save);
}

// Another program copies something after our copy: at exit nothing of ours is made, and its text
// stays on the clipboard.
TEST_F(ClipboardPictureTest, AnotherProgramsCopyIsLeftAloneAtExit) {
  Start(kSaves[4]);
  CaptureAndCopy();
  const std::wstring text = L"another program's text";
  // The clipboard keeps data only from an owner window (an emptied clipboard without one may
  // refuse it).
  HWND owner = CreateWindowExW(0, L"STATIC", L"owner", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  ASSERT_NE(block, nullptr);
  std::memcpy(GlobalLock(block), text.c_str(), (text.size() + 1) * sizeof(wchar_t));
  GlobalUnlock(block);
  EXPECT_NE(SetClipboardData(CF_UNICODETEXT, block), nullptr);
  CloseClipboard();
  PostMessageW(pelmo_.mainWindow(), WM_COMMAND, kExitCommand, 0);
  ASSERT_EQ(pelmo_.process().wait(30000), 0u);
  EXPECT_TRUE(monitor_.Lines(L"clipboard picture").empty());
  const Pasted pasted = Paste();
  ASSERT_EQ(pasted.exitCode, 0u);
  EXPECT_TRUE(pasted.file.empty());
  EXPECT_TRUE(pasted.dib.empty());
  EXPECT_TRUE(pasted.png.empty());
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE still = GetClipboardData(CF_UNICODETEXT);
  const std::wstring found = still ? static_cast<const wchar_t*>(GlobalLock(still)) : L"";
  if (still) GlobalUnlock(still);
  CloseClipboard();
  EXPECT_EQ(found, text);
  DestroyWindow(owner);
}

}  // namespace

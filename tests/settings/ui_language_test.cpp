// Which language the program's texts are shown in: the common.ini setting, else the Windows
// display language; and the setting's round trip through common.ini beside the other shared keys.
#include <gtest/gtest.h>

#include "settings/IniStore.h"
#include "settings/UiLanguageSetting.h"
#include "settings_fixture.h"

namespace pelmo {
namespace {

using test::SettingsFolderTest;

TEST(UiLanguage, TheSettingWinsOverWindowsAndOnlyJapaneseWindowsGetsJapanese) {
  struct Case {
    const char* what;
    UiLanguageChoice choice;
    uint16_t windows;
    uint16_t expected;
  };
  const Case cases[] = {
      {"follow, Japanese Windows", UiLanguageChoice::kFollowWindows, 0x0411, kLangIdJapanese},
      {"follow, English (US) Windows", UiLanguageChoice::kFollowWindows, 0x0409, kLangIdEnglish},
      {"follow, English (UK) Windows", UiLanguageChoice::kFollowWindows, 0x0809, kLangIdEnglish},
      {"follow, German Windows", UiLanguageChoice::kFollowWindows, 0x0407, kLangIdEnglish},
      {"follow, Chinese Windows", UiLanguageChoice::kFollowWindows, 0x0804, kLangIdEnglish},
      {"follow, Korean Windows", UiLanguageChoice::kFollowWindows, 0x0412, kLangIdEnglish},
      // Japanese in a sublanguage other than the usual one, or neutral, is still Japanese.
      {"follow, Japanese neutral", UiLanguageChoice::kFollowWindows, 0x0011, kLangIdJapanese},
      {"follow, Japanese custom sublanguage", UiLanguageChoice::kFollowWindows, 0x0C11, kLangIdJapanese},
      {"follow, unknown (0)", UiLanguageChoice::kFollowWindows, 0x0000, kLangIdEnglish},
      {"Japanese on English Windows", UiLanguageChoice::kJapanese, 0x0409, kLangIdJapanese},
      {"English on Japanese Windows", UiLanguageChoice::kEnglish, 0x0411, kLangIdEnglish},
      {"Japanese on Japanese Windows", UiLanguageChoice::kJapanese, 0x0411, kLangIdJapanese},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseUiLangId(c.choice, c.windows), c.expected) << c.what;
}

TEST(UiLanguage, StoredTextsAndWhatAnythingElseMeans) {
  struct Case {
    const wchar_t* text;
    UiLanguageChoice choice;
  };
  const Case cases[] = {
      {L"ja", UiLanguageChoice::kJapanese},     {L"en", UiLanguageChoice::kEnglish},
      {L"EN", UiLanguageChoice::kEnglish},      {L" Ja\t", UiLanguageChoice::kJapanese},
      {L"", UiLanguageChoice::kFollowWindows},  {L"1", UiLanguageChoice::kFollowWindows},
      {L"english", UiLanguageChoice::kFollowWindows}, {L"fr", UiLanguageChoice::kFollowWindows},
      {L"j", UiLanguageChoice::kFollowWindows}, {L"ja-JP", UiLanguageChoice::kFollowWindows},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseUiLanguageChoice(c.text), c.choice) << testing::PrintToString(std::wstring(c.text));
  }
  for (UiLanguageChoice c : {UiLanguageChoice::kFollowWindows, UiLanguageChoice::kJapanese, UiLanguageChoice::kEnglish}) {
    EXPECT_EQ(ParseUiLanguageChoice(UiLanguageChoiceText(c)), c);
  }
  EXPECT_EQ(UiLanguageChoiceText(UiLanguageChoice::kFollowWindows), L"");
}

class UiLanguageFile : public SettingsFolderTest {
 protected:
  std::wstring Common() { return App(L"common.ini"); }
};

TEST_F(UiLanguageFile, MissingFileOrKeyFollowsWindows) {
  EXPECT_EQ(ReadUiLanguageChoice(), UiLanguageChoice::kFollowWindows);
  test::WriteBytes(Common(), "[COMMON_OTHER]\r\nShow=0\r\n");
  EXPECT_EQ(ReadUiLanguageChoice(), UiLanguageChoice::kFollowWindows);
  test::WriteBytes(Common(), "[OTHER]\r\nLanguage=en\r\n");  // another section does not count
  EXPECT_EQ(ReadUiLanguageChoice(), UiLanguageChoice::kFollowWindows);
  test::WriteBytes(Common(), "[COMMON_OTHER]\r\nLanguage=en\r\n");
  EXPECT_EQ(ReadUiLanguageChoice(), UiLanguageChoice::kEnglish);
}

TEST_F(UiLanguageFile, EachChoiceSurvivesTheFileAndLeavesTheOtherSharedKeysAlone) {
  test::WriteBytes(Common(), "[COMMON_OTHER]\r\nShow=0\r\nCheckProfileRewrite=0\r\nDisableInputMode=1\r\n");
  for (UiLanguageChoice c : {UiLanguageChoice::kEnglish, UiLanguageChoice::kJapanese, UiLanguageChoice::kFollowWindows,
                             UiLanguageChoice::kEnglish}) {
    ASSERT_TRUE(WriteUiLanguageChoice(c));
    EXPECT_EQ(ReadUiLanguageChoice(), c);
    EXPECT_EQ(IniStore::ReadInt(Common(), L"COMMON_OTHER", L"Show", 1), 0);
    EXPECT_EQ(IniStore::ReadInt(Common(), L"COMMON_OTHER", L"CheckProfileRewrite", 1), 0);
    EXPECT_EQ(IniStore::ReadInt(Common(), L"COMMON_OTHER", L"DisableInputMode", 0), 1);
  }
}

}  // namespace
}  // namespace pelmo

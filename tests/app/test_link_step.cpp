/*
 * Tests the link step: ShortcutAddress takes the URL= value from shortcut text, and RunLinkStep
 * opens what the folder's play.url names through the harness shell, which records each target.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "FormHarness.h"
#include "app/LinkStep.h"

namespace tw {
namespace {

TEST(LinkStep, ReadsTheAddressOfAnInternetShortcut) {
  struct Case {
    const char* text;
    std::optional<std::string> address;
  };
  // Both CRLF and LF endings are read, and a URL after another key still counts; a bare header or
  // empty text gives no address.
  const Case cases[] = {
      {"[InternetShortcut]\r\nURL=http://example.org/play\r\n", "http://example.org/play"},
      {"[InternetShortcut]\nIconIndex=0\nURL=https://example.org/\n", "https://example.org/"},
      {"[InternetShortcut]\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortcutAddress(c.text), c.address) << c.text;
}

TEST(LinkStep, OpensPlayUrlOnlyFromTheGivenFolder) {
  test::TFormHarness h;
  // With no play.url in the folder, nothing is opened.
  RunLinkStep(h.folder, h.shell);
  EXPECT_TRUE(h.shell.opened.empty());

  std::ofstream(h.folder / "play.url") << "[InternetShortcut]\nURL=http://example.org/x\n";
  RunLinkStep(h.folder, h.shell);
  EXPECT_EQ(h.shell.opened, std::vector<std::string>{"http://example.org/x"});

  // Text that is not a shortcut makes the step open the file's own path instead.
  std::ofstream(h.folder / "play.url") << "not a shortcut";
  RunLinkStep(h.folder, h.shell);
  ASSERT_EQ(h.shell.opened.size(), 2u);
  EXPECT_EQ(h.shell.opened[1], (h.folder / "play.url").string());
}

}  // namespace
}  // namespace tw

/*
 * Checks which addresses LinkProblem accepts and what OpenStoreLink does with them. A recorder
 * stands in for the opener and is lent to a world through Platform::Attach, which has to happen
 * before the link is opened. Each outcome is then read from two places: the addresses the recorder
 * received and the lines the log sink caught.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/StoreLinks.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/services/Platform.h"

namespace rl {
namespace {

struct LinkCase {
  const char* url;
  const char* problem;  // "" when the link may be opened
};

class LinkProblemTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkProblemTest, OnlyPlainHttpsAddressesMayBeOpened) {
  EXPECT_EQ(LinkProblem(GetParam().url), GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Links, LinkProblemTest,
    ::testing::Values(LinkCase{"https://play.google.com/store/apps/details?id=com.ridgeline.game", ""},
                      LinkCase{"https://example.com/a;b&c=$(d)'e'", ""},  // handed on as data: nothing is special
                      LinkCase{"", "is empty"}, LinkCase{"https://", "\"https://\" is not an https:// address"},
                      LinkCase{"http://example.com", "\"http://example.com\" is not an https:// address"},
                      LinkCase{"file:///etc/passwd", "\"file:///etc/passwd\" is not an https:// address"},
                      LinkCase{"-https://x", "\"-https://x\" is not an https:// address"},
                      LinkCase{"https://a b", "\"https://a b\" holds a space or a control character"},
                      LinkCase{"https://a\nb", "\"https://a\nb\" holds a space or a control character"}));

class RecordingOpener final : public LinkOpener {
 public:
  std::vector<std::string> opened;

 protected:
  void Open(const std::string& url) override { opened.push_back(url); }
};

// The opener is only lent, so the caller must keep it alive as long as the world uses it.
PlatformParts WithOpener(LinkOpener& opener) {
  PlatformParts parts;
  parts.linkOpener = PlatformPart<LinkOpener>::Lent(opener);
  return parts;
}

TEST(OpenStoreLink, HandsTheAddressOnUnchangedWithoutALogLine) {
  RecordingOpener opener;
  World world;
  Platform::Attach(world, WithOpener(opener));
  CaptureLogSink log;
  ScopedLogSink sink{&log};
  OpenStoreLink(world, "https://example.com/x?q=a&b=$(c)");
  EXPECT_EQ(opener.opened, std::vector<std::string>{"https://example.com/x?q=a&b=$(c)"});
  // The streamed text is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
}

TEST(OpenStoreLink, ARefusedAddressOrAMissingOpenerOpensNothingAndSaysWhy) {
  World world;
  CaptureLogSink log;
  ScopedLogSink sink{&log};
  // The address is acceptable and no opener is attached, so the logged reason must be the missing
  // opener.
  OpenStoreLink(world, "https://example.com");
  EXPECT_TRUE(log.Contains("store link https://example.com not opened: nothing here can open links"));
  RecordingOpener opener;
  World withOpener;
  Platform::Attach(withOpener, WithOpener(opener));
  // This world has an opener, so the refusal can only come from the address.
  OpenStoreLink(withOpener, "javascript:alert(1)");
  EXPECT_TRUE(opener.opened.empty());
  EXPECT_TRUE(log.Contains("store link not opened: \"javascript:alert(1)\" is not an https:// address"));
}

}  // namespace
}  // namespace rl

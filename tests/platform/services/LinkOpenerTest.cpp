/*
 * Checks which links may be opened and what happens to them, from the bare rule up to a real child
 * process. A table pins the rule's answers, the recording opener shows a refusal reaching the log,
 * and the opener that starts programs is run on small shell scripts in a temporary folder. Those
 * scripts run beside the test, so a test waits for the children, or polls for their failures,
 * before it looks at the outcome.
 */
#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/services/LinkOpener.h"
#include "support/TempFolders.h"

namespace rl {
namespace {

namespace fs = std::filesystem;

struct LinkCase {
  const char* url;
  const char* problem;  // "" when the link is opened
};

class OpenableLink : public testing::TestWithParam<LinkCase> {};

TEST_P(OpenableLink, OnlyHttpHttpsAndMarketLinksAreOpened) {
  EXPECT_EQ(OpenableLinkProblem(GetParam().url), GetParam().problem);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OpenableLink,
    testing::Values(LinkCase{"https://play.google.com/store/apps/details?id=com.ridgeline.game", ""},
                    LinkCase{"http://example.com", ""}, LinkCase{"HTTPS://EXAMPLE.COM", ""},
                    LinkCase{"market://details?id=com.google.android.play.games", ""},
                    LinkCase{"https://example.com/a b;rm -rf ~;$(id)`id`'\"", ""},  // data, never a command
                    LinkCase{"file:///etc/passwd", "\"file:///etc/passwd\" is not an http, https or market link"},
                    LinkCase{"javascript:alert(1)", "\"javascript:alert(1)\" is not an http, https or market link"},
                    LinkCase{"intent://x#Intent;end", "\"intent://x#Intent;end\" is not an http, https or market link"},
                    LinkCase{"-https://x", "\"-https://x\" is not an http, https or market link"},
                    LinkCase{" https://x", "\" https://x\" is not an http, https or market link"},
                    LinkCase{"https://", "\"https://\" is not an http, https or market link"},
                    LinkCase{"", "the link is empty"}, LinkCase{"https://a\nb", "the link holds a control character"},
                    LinkCase{"https://x/\x7f", "the link holds a control character"},
                    LinkCase{"https://x/\xc2\x85", "the link holds a control character"},             // U+0085, C1
                    LinkCase{"https://x/\xe2\x80\xaegpj.exe", "the link holds a control character"},  // U+202E
                    LinkCase{"https://x/\xe2\x81\xa6", "the link holds a control character"},         // U+2066
                    LinkCase{"https://x/caf\xc3\xa9", ""}));  // other text than controls is the link's own

// The opened link leaves a trace record and no log line; the two refused ones return false and
// leave one line each and no record.
TEST(RecordedLinkOpener, RecordsWhatItOpensAndRefusesTheRestWithOneErrorLine) {
  CaptureServiceTrace trace;
  RecordedLinkOpener opener(trace);
  CaptureLogSink log;
  // Declared after the sink it points at, so it is destroyed first.
  ScopedLogSink sink(&log);
  EXPECT_TRUE(opener.OpenURL("https://example.com/a b;c"));
  EXPECT_FALSE(opener.OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(opener.OpenURL("javascript:alert(1)"));
  EXPECT_EQ(trace.records, std::vector<std::string>{"links OpenURL \"https://example.com/a b;c\""});
  // An ASSERT, because the checks below index into the lines and must not run on a shorter list.
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[0].level, LogLevel::Error);
  EXPECT_EQ(log.lines[0].text, "link not opened: \"file:///etc/passwd\" is not an http, https or market link");
  EXPECT_EQ(log.lines[1].text, "link not opened: \"javascript:alert(1)\" is not an http, https or market link");
}

// The two market forms map to different paths: details goes under /store/apps/, search directly
// under /store/. The query is carried over as it is, and a web address comes back unchanged.
TEST(DesktopAddress, MarketLinksBecomeTheStoresWebPages) {
  EXPECT_EQ(DesktopAddress("market://details?id=com.google.android.play.games"),
            "https://play.google.com/store/apps/details?id=com.google.android.play.games");
  EXPECT_EQ(DesktopAddress("market://search?q=pub:Ridgeline"), "https://play.google.com/store/search?q=pub:Ridgeline");
  EXPECT_EQ(DesktopAddress("https://example.com"), "https://example.com");
}

// A stand-in for xdg-open that writes how many arguments it got and each of them, one a line.
class SystemLinkOpenerTest : public testing::Test {
 protected:
  void SetUp() override {
    program = dir / "fake-open";
    // The unnamed stream is closed at the end of this statement, so the script is complete before
    // it is run; a file still open for writing can be refused as busy. The quoted "$@" keeps an
    // argument with spaces in one piece.
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << (dir / "args").string() << "'\n";
    ::chmod(program.c_str(), 0755);
  }
  // Waits for the children before reading, since the script may not have written its file when
  // OpenURL returns.
  std::string ArgumentsSeen(SystemLinkOpener& opener) {
    for (pid_t pid : opener.running()) ::waitpid(pid, nullptr, 0);
    return test::ReadFile(dir / "args");
  }

  // Must stay above dir, which is initialised from it.
  test::TempDir folder;
  const fs::path dir = folder.path();
  fs::path program;
};

// Had a shell read the link, the semicolon would end one command and touch would create the file
// "owned". The script must instead count one argument and print the link back unchanged.
TEST_F(SystemLinkOpenerTest, TheLinkIsOneArgumentWhateverItHolds) {
  SystemLinkOpener opener(program.string());
  const std::string url = "https://example.com/a b;touch " + (dir / "owned").string() + ";$(id)&x=`id`";
  ASSERT_TRUE(opener.OpenURL(url));
  EXPECT_EQ(ArgumentsSeen(opener), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(dir / "owned"));
}

TEST_F(SystemLinkOpenerTest, MarketLinksOpenAsWebPagesAndRefusedLinksStartNothing) {
  SystemLinkOpener opener(program.string());
  ASSERT_TRUE(opener.OpenURL("market://details?id=com.google.android.play.games"));
  EXPECT_EQ(ArgumentsSeen(opener), "1\nhttps://play.google.com/store/apps/details?id=com.google.android.play.games\n");
  // Removed so that the file's presence at the end could only come from a program started for the
  // refused link.
  fs::remove(dir / "args");
  // Compared with the count before the call and not with zero, so it does not matter whether the
  // finished child is still listed.
  const size_t started = opener.running().size();
  EXPECT_FALSE(opener.OpenURL("file:///etc/passwd"));
  EXPECT_EQ(opener.running().size(), started);
  EXPECT_FALSE(fs::exists(dir / "args"));
}

TEST(SystemLinkOpener, AProgramThatCannotStartIsOneErrorLine) {
  SystemLinkOpener opener("/nonexistent/ridgeline-opener");
  CaptureLogSink log;
  ScopedLogSink sink(&log);
  opener.OpenURL("https://example.com");
  ASSERT_EQ(log.lines.size(), 1u);
  // The match ends after the colon, leaving the wording of the reason open.
  EXPECT_THAT(log.lines[0].text, testing::StartsWith("link not opened: cannot start /nonexistent/ridgeline-opener: "));
}

TEST_F(SystemLinkOpenerTest, LinksNotOpenedAreKeptUntilTakenWithTheirReason) {
  // A program that starts but fails (xdg-open with no browser answers 3), one that cannot start,
  // and a link refused before anything starts: each is one failure, taken once.
  const fs::path failing = dir / "no-browser";
  std::ofstream(failing) << "#!/bin/sh\nexit 3\n";
  ::chmod(failing.c_str(), 0755);
  CaptureLogSink log;
  ScopedLogSink sink(&log);
  SystemLinkOpener opener(failing.string());
  // True although the program will fail: the call answers for the start, and the exit status is
  // known only later.
  ASSERT_TRUE(opener.OpenURL("https://example.com/more"));
  std::vector<SystemLinkOpener::Failure> failures;
  // Up to 500 rounds of 10 ms, about five seconds; after that the ASSERT below fails the test
  // instead of letting it hang.
  for (int i = 0; i < 500 && failures.empty(); ++i) {
    failures = opener.TakeFailures();
    if (failures.empty()) ::usleep(10000);
  }
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].url, "https://example.com/more");
  EXPECT_EQ(failures[0].why, failing.string() + " ended with status 3");
  EXPECT_TRUE(opener.TakeFailures().empty()) << "taken once";

  SystemLinkOpener missing("/nonexistent/ridgeline-opener");
  missing.OpenURL("https://example.com");
  EXPECT_FALSE(missing.OpenURL("file:///etc/passwd"));
  failures = missing.TakeFailures();
  // Both kinds of failure share one list, in the order of the calls.
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_EQ(failures[0].url, "https://example.com");
  EXPECT_THAT(failures[0].why, testing::StartsWith("cannot start /nonexistent/ridgeline-opener: "));
  EXPECT_EQ(failures[1].why, "\"file:///etc/passwd\" is not an http, https or market link");

  // A program that opens the link is no failure.
  SystemLinkOpener working(program.string());
  ASSERT_TRUE(working.OpenURL("https://example.com"));
  // Called for its wait alone: the program has ended by the time the failures are asked for, so an
  // empty list does not just mean that it is still running.
  ArgumentsSeen(working);
  EXPECT_TRUE(working.TakeFailures().empty());
}

}  // namespace
}  // namespace rl

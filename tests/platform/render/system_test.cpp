/*
 * Checks which addresses OpenUrl accepts, what it logs in either case, and how the quit request
 * flag is set and cleared. IsAllowedUrl gives the bare verdict, and OpenUrl must return the same
 * one and leave a matching log line. The tests observe an opening only through that return value
 * and the captured log.
 */
#include "platform/render/system.h"

#include <gtest/gtest.h>

#include "platform/log.h"

namespace platform {
namespace {

TEST(OpenUrl, OpensOnlyHttpsAddresses) {
  struct Case {
    const char* url;
    bool allowed;
  };
  // Several rows differ from an accepted one in a single part. Port 8443 passes while 0, 99999 and
  // 80a fail, and the escape %20 passes while %zz, which has no hex digits, fails.
  const Case cases[] = {
      {"https://example.com", true},
      {"https://example.com/privacy-policy.html", true},
      {"HTTPS://Example.COM/Path?q=1&r=two#top", true},
      {"https://sub.example.co.uk:8443/a%20b", true},
      {"http://example.com", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"ftp://example.com", false},
      {"https:example.com", false},
      {"https://", false},
      {"https:///path", false},
      {" https://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\nnext", false},
      {"https://example.com/\t", false},
      {"https://exa mple.com", false},
      {"https://user@example.com", false},  // a user name hides the real host
      {"https://example.com@evil.example", false},
      {"https://example.com\\@evil.example", false},
      {"https://-bad-.example", false},
      {"https://example..com", false},
      {"https://example.com:0", false},
      {"https://example.com:99999", false},
      {"https://example.com:80a", false},
      {"https://example.com/%zz", false},
      {"https://example.com/\"quoted\"", false},
      {"https://example.com/<script>", false},
      {"https://ex\xc3\xa4mple.com", false},  // non-ASCII must arrive encoded
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsAllowedUrl(c.url), c.allowed) << c.url;
    // A new capture for each case keeps the line of an earlier accepted address from breaking the
    // check that a refusal logs no opening.
    LogCapture log;
    EXPECT_EQ(OpenUrl(c.url), c.allowed) << c.url;
    if (c.allowed) {
      EXPECT_TRUE(log.Contains(std::string("open url: ") + c.url)) << c.url;
    } else {
      EXPECT_TRUE(log.ContainsError("': only https addresses are allowed")) << c.url;
      EXPECT_FALSE(log.Contains("open url:")) << c.url;
    }
  }
}

TEST(OpenUrl, RefusalQuotesTheAddressOnOneLine) {
  LogCapture log;
  EXPECT_FALSE(OpenUrl("http://example.com"));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text,
            "refusing to open 'http://example.com': only https addresses are allowed");
  log.Clear();
  // The literal holds a real line break. The log must show it as the four characters \x0a, so the
  // text after it cannot pass for an entry of its own.
  EXPECT_FALSE(OpenUrl("https://a.example/\nerror: forged line"));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text.find('\n'), std::string::npos);
  EXPECT_NE(log.Lines()[0].text.find("\\x0a"), std::string::npos);
}

TEST(RequestQuit, SetsTheFlagTheAppReads) {
  // The flag outlives a single call, so it is cleared first to give a known start and again at the
  // end to leave no request behind.
  ClearQuitRequest();
  EXPECT_FALSE(QuitRequested());
  RequestQuit();
  EXPECT_TRUE(QuitRequested());
  ClearQuitRequest();
  EXPECT_FALSE(QuitRequested());
}

}  // namespace
}  // namespace platform

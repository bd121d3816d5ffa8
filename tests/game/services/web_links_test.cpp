/*
 * Checks which addresses WebLinks lets through to the platform's link opener, and how configured
 * links override the built-in ones. A fake opener, set on the static WebLinks before each test,
 * records calls, so a refusal is proved by the return value together with an unchanged call list.
 */
#include "game/services/web_links.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/url/fake_url_opener.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using game::WebLink;
using game::WebLinks;

class WebLinksTest : public testing_support::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        WebLinks::SetOpener(opener);
    }
    // Created with the fixture object, so it exists before SetUp hands it over.
    std::shared_ptr<platform::FakeUrlOpener> opener = std::make_shared<platform::FakeUrlOpener>();
};

TEST_F(WebLinksTest, OnlyPlainWebAddressesReachTheOpener) {
    struct Case {
        const char* address;
        bool opened;
    };
    // The scheme is matched in any letter case. Other schemes, blanks, control characters and a
    // missing host are each refused.
    const Case cases[] = {
        {"https://example.org", true},
        {"HTTP://example.org/a?b=c", true},
        {"javascript:x", false},
        {"file:///etc/passwd", false},
        {"https://a b", false},
        {"https://example.org/\x01", false},
        {"https:///no-host", false},
        {"https://", false},
        {"mailto:help@example.org", false},
        {"market://details?id=x", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const size_t before = opener->Calls().size();
        EXPECT_EQ(WebLinks::OpenAddress(c.address), c.opened);
        // A refused address never even reaches the platform.
        EXPECT_EQ(opener->Calls().size(), before + (c.opened ? 1 : 0));
    }
    // Accepted addresses arrive unchanged, in order, with the upper-case scheme kept.
    EXPECT_EQ(opener->Opened(), (std::vector<std::string>{"https://example.org", "HTTP://example.org/a?b=c"}));
}

TEST_F(WebLinksTest, ConfiguredAddressesReplaceTheBuiltInOnes) {
    const std::string builtIn = WebLinks::Address(WebLink::Forum);
    EXPECT_EQ(WebLinks::Defaults().at("forum"), builtIn);
    // An unknown name costs a warning but does not stop the valid entry beside it from taking
    // effect.
    WebLinks::Configure({{"privacy_policy", "https://example.org/policy"}, {"no_such_link", "https://x.org"}});
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "no_such_link"));

    EXPECT_TRUE(WebLinks::Open(WebLink::PrivacyPolicy));
    EXPECT_TRUE(WebLinks::Open(WebLink::Forum));
    // Forum was not configured, so it still opens its built-in address.
    EXPECT_EQ(opener->Opened(), (std::vector<std::string>{"https://example.org/policy", builtIn}));
}

TEST_F(WebLinksTest, AConfiguredLinkThatIsNoWebPageIsRefused) {
    WebLinks::Configure({{"cross_promotion", "file:///etc/passwd"}});
    EXPECT_FALSE(WebLinks::Open(WebLink::CrossPromotion));
    // There is no fall-back to the built-in address when the configured one is refused.
    EXPECT_TRUE(opener->Calls().empty());
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "refused"));
}

TEST_F(WebLinksTest, WithoutAnOpenerNothingOpens) {
    WebLinks::SetOpener(nullptr);
    EXPECT_FALSE(WebLinks::Open(WebLink::RefundInfo));
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "no link opener"));
}

TEST_F(WebLinksTest, EveryLinkHasAWebAddressBuiltIn) {
    for (const auto& [name, address] : WebLinks::Defaults()) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(WebLinks::OpenAddress(address));
    }
    // As many openings as links: each default reached the opener once.
    EXPECT_EQ(opener->Opened().size(), WebLinks::Defaults().size());
}

}  // namespace

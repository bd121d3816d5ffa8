/*
 * Opens and closes the waiting overlays in a test world and checks their visibility, open state
 * and background alpha, then looks up sprites in the two sprite tables. One template runs the same
 * open and close sequence on two overlay types, once on an active object and once on an inactive
 * one. The assertions follow each call without stepping the world, so the effects must be there on
 * return.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/ui/popup/popup_factory.hpp"
#include "game/ui/popup/sprite_tables.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using testing_support::WorldTest;

class OverlaysTest : public WorldTest {};

TEST_F(OverlaysTest, TransparentModeSetsOnlyTheBackgroundAlpha) {
    engine::Ref<game::LoadingIndicator> overlay = game::BuildLoadingIndicator();
    engine::Image& background = *overlay->obj_background_img_;
    background.color = engine::Color(0.2f, 0.3f, 0.4f, 1.0f);
    // Reads the colour through the reference on each call, so the one lambda sees every later
    // change, and a vector lets a single check compare all four channels.
    auto rgba = [&background] {
        const engine::Color c = background.color;
        return std::vector<float>{c.r, c.g, c.b, c.a};
    };
    overlay->SetTransparentMode(true);
    EXPECT_EQ(rgba(), (std::vector<float>{0.2f, 0.3f, 0.4f, 0.5f}));
    overlay->SetTransparentMode(false);
    EXPECT_EQ(rgba(), (std::vector<float>{0.2f, 0.3f, 0.4f, 1.0f}));

    EXPECT_FALSE(overlay->IsOpened());
    overlay->Show(true, true);
    EXPECT_TRUE(overlay->IsOpened());
    EXPECT_EQ(background.color.a, 0.5f);
    overlay->Show(false, false);
    EXPECT_FALSE(overlay->IsOpened());
    EXPECT_EQ(background.color.a, 1.0f);
}

template <class Overlay>
void CheckVisibleExactlyWhileOpen() {
    // Built active: hidden as it wakes.
    engine::GameObject* shown = engine::GameObject::Create("Shown");
    Overlay& a = *shown->AddComponent<Overlay>();
    EXPECT_FALSE(shown->ActiveSelf());
    a.Open();
    EXPECT_TRUE(shown->ActiveSelf());
    a.Close();
    EXPECT_FALSE(shown->ActiveSelf());
    EXPECT_FALSE(a.IsOpened());

    // Opened before it ever woke: the open stands.
    engine::GameObject* asleep = engine::GameObject::Create("Asleep", nullptr, false);
    // The object is inactive, so adding the component does not wake it. Open() must activate it,
    // and the hiding done on waking must not undo that opening.
    Overlay& b = *asleep->AddComponent<Overlay>();
    b.Open();
    EXPECT_TRUE(asleep->ActiveSelf());
    EXPECT_TRUE(b.IsOpened());
}

TEST_F(OverlaysTest, WaitingOverlaysAreVisibleExactlyWhileOpen) {
    {
        SCOPED_TRACE("ConnectBilling");
        CheckVisibleExactlyWhileOpen<game::ConnectBilling>();
    }
    {
        SCOPED_TRACE("popup LoadingIndicator");
        CheckVisibleExactlyWhileOpen<game::popup::LoadingIndicator>();
    }
}

// Each call makes a separate sprite, so two sprites of the same name still differ as pointers.
// That is how the flag test tells index 1 from index 2.
std::shared_ptr<const engine::Sprite> Named(const std::string& name) {
    return std::make_shared<const engine::Sprite>(engine::Sprite{name});
}

TEST_F(OverlaysTest, FlagsMatchTheCountryCodeExactlyAndTierSpritesByIndexInRange) {
    // Kept inactive until the flags are in place, so the table wakes with its array filled.
    auto* flags = engine::GameObject::Create("Flags", nullptr, false)->AddComponent<game::FlagSprite>();
    auto de = Named("DE");
    flags->i_asprFlag = {Named("US"), de, Named("DE")};
    flags->gameObject().SetActive(true);
    EXPECT_EQ(game::FlagSprite::Instance.Get(), flags);
    EXPECT_EQ(flags->GetFlag("DE"), de) << "the first match";
    EXPECT_EQ(flags->GetFlag("de"), nullptr);
    EXPECT_EQ(flags->GetFlag(""), nullptr);

    auto* tiers = engine::GameObject::Create("Tiers")->AddComponent<game::UISprite>();
    auto gold = Named("Gold");
    tiers->i_asprSubAchievement = {Named("Bronze"), Named("Silver"), gold};
    EXPECT_EQ(tiers->GetSubAchievement(2), gold);
    // The valid indices are 0 to 2, so -1 and 3 are the nearest misses on either side.
    for (int index : {-1, 3}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(tiers->GetSubAchievement(index), nullptr);
    }
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "no tier sprite 3"));

    // A second table while one lives is not the one in use.
    auto* other = engine::GameObject::Create("Other")->AddComponent<game::UISprite>();
    EXPECT_EQ(game::UISprite::Instance.Get(), tiers);
    (void)other;
}

}  // namespace

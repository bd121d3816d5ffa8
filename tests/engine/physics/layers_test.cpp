/*
 * Checks the table of layer names, the bit masks built from it and setting a layer on a whole
 * object tree. Names belong to the current world, so the tests name layers freely and a reset
 * brings the defaults back.
 */
#include "engine/physics/layers.hpp"

#include <gtest/gtest.h>

#include "engine/core/transform.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

using engine::GameObject;
using engine::LayerMask;

class LayersTest : public testing_support::WorldTest {};

TEST_F(LayersTest, DefaultNamesAndLookups) {
    const struct {
        int layer;
        const char* name;
    } defaults[] = {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {4, "Water"}, {5, "UI"}};
    for (const auto& d : defaults) {
        EXPECT_EQ(LayerMask::LayerToName(d.layer), d.name);
        EXPECT_EQ(LayerMask::NameToLayer(d.name), d.layer);
    }
    // Layer 3 is a valid index that simply has no default name.
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    EXPECT_EQ(LayerMask::LayerToName(31), "");
    EXPECT_EQ(LayerMask::LayerToName(32), "") << "outside the range reads as unnamed";
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    EXPECT_EQ(LayerMask::NameToLayer("Character"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1) << "unnamed layers are not found by the empty name";
}

TEST_F(LayersTest, NamedLayersGiveMasksAndResetWithTheWorld) {
    engine::SetLayerName(8, "Character");
    LayerMask::SetLayerName(9, "Ground");
    LayerMask::SetLayerName(31, "Top");
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), 9);
    // Each name contributes the bit of its layer: 256 for layer 8 plus 512 for layer 9 gives 768.
    EXPECT_EQ(LayerMask::GetMask({"Character", "Ground"}), (1 << 8) | (1 << 9));
    // Layer 31 is the sign bit of an int, so the mask is negative but still valid; the unsigned
    // shift builds it without touching the sign.
    EXPECT_EQ(LayerMask::GetMask({"Top"}), static_cast<int>(1u << 31));
    EXPECT_EQ(LayerMask::GetMask(std::vector<std::string>{"Default", "UI"}), 1 | (1 << 5));

    EXPECT_EQ(LayerMask::GetMask({"Ground", "Nope"}), 1 << 9) << "unknown names are left out";
    EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "Nope"));

    LayerMask::SetLayerName(32, "Bad");
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "0..31"));

    ResetWorld();
    EXPECT_EQ(LayerMask::NameToLayer("Ground"), -1) << "layer names are world state";
    EXPECT_EQ(LayerMask::LayerToName(0), "Default");
}

TEST_F(LayersTest, SetLayerRecursivelyReachesInactiveChildren) {
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", &root->transform());
    // Created inactive, which must not shield it from the new layer.
    GameObject* hidden = GameObject::Create("hidden", &child->transform(), false);
    engine::SetLayerRecursively(*root, 9);
    EXPECT_EQ(root->Layer(), 9);
    EXPECT_EQ(child->Layer(), 9);
    EXPECT_EQ(hidden->Layer(), 9);

    // 40 is outside the range, so the call is refused and root keeps the 9 set above.
    engine::SetLayerRecursively(*root, 40);
    EXPECT_EQ(root->Layer(), 9) << "a bad layer changes nothing";
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "0..31"));
}

}  // namespace

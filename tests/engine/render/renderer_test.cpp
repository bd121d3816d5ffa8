/*
 * Checks how renderers hold materials: a renderer points at a shared material until its own is
 * asked for, then a clone takes its place, and a copied object starts out sharing again. The other
 * tests cover finding renderers in a hierarchy, shader globals that end with their world, the
 * blank pixels of a render texture, and outline settings. The fixture's helper puts a mesh
 * renderer on a new object, while the base fixture supplies the world, its log and the reset
 * between worlds.
 */
#include "engine/render/renderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/transform.hpp"
#include "engine/scene/instantiate.hpp"
#include "tests/support/world_fixture.hpp"

namespace {

// Channels are compared exactly, without a tolerance, which suits colours that are stored and read
// back but not computed ones.
bool SameColor(engine::Color a, engine::Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::MaterialPtr;
using engine::Renderer;
using engine::Vector2;
using engine::Vector4;

class RendererTest : public testing_support::WorldTest {
protected:
    Renderer* MakeRenderer(const char* name, MaterialPtr shared) {
        Renderer* r = GameObject::Create(name)->AddComponent<engine::MeshRenderer>();
        // The parameter is taken by value, so moving from it leaves the caller's pointer usable
        // for the next renderer.
        r->SetSharedMaterial(std::move(shared));
        return r;
    }
};

TEST_F(RendererTest, MaterialPropertiesByNameAndDeepClone) {
    MaterialPtr m = Material::Create("road");
    m->SetFloat("_WaveOffset", 0.25f);
    m->SetVector("_Curve", {1, 2, 3, 4});
    m->SetColor("_Color", Color(1, 1, 1, 0.5f));
    m->SetTextureOffset("_MainTex", {0.5f, 0.0f});
    m->SetTexture("_MainTex", 7);
    EXPECT_EQ(m->GetFloat("_WaveOffset"), 0.25f);
    EXPECT_EQ(m->GetVector("_Curve"), Vector4(1, 2, 3, 4));
    EXPECT_EQ(m->GetColor("_Color").a, 0.5f);
    EXPECT_EQ(m->GetTextureOffset("_MainTex"), Vector2(0.5f, 0.0f));
    EXPECT_EQ(m->GetTexture("_MainTex"), 7);
    EXPECT_TRUE(m->HasProperty("_Curve"));

    // Unset names read as neutral values instead of failing: 0 for a float, alpha 0 for a colour,
    // -1 for a texture. HasProperty comes last, so it also shows that these reads do not create
    // the property.
    EXPECT_EQ(m->GetFloat("_Missing"), 0.0f);
    EXPECT_EQ(m->GetColor("_Missing").a, 0.0f);
    EXPECT_EQ(m->GetTexture("_Missing"), -1);
    EXPECT_FALSE(m->HasProperty("_Missing"));

    MaterialPtr copy = m->Clone();
    EXPECT_EQ(copy->Name(), "road (Instance)");
    // The clone goes to 0.75 while the source must still read 0.25, so the two cannot be using the
    // same stored values.
    copy->SetFloat("_WaveOffset", 0.75f);
    EXPECT_EQ(copy->GetTextureOffset("_MainTex"), Vector2(0.5f, 0.0f));
    EXPECT_EQ(m->GetFloat("_WaveOffset"), 0.25f) << "the clone is separate";
}

// Own instances change one renderer; the shared material changes all that still share it.
TEST_F(RendererTest, InstanceAndSharedMaterialsAreToldApart) {
    MaterialPtr shared = Material::Create("skin");
    Renderer* a = MakeRenderer("a", shared);
    Renderer* b = MakeRenderer("b", shared);
    Renderer* c = MakeRenderer("c", shared);

    shared->SetFloat("_Fade", 1.0f);
    EXPECT_EQ(a->GetSharedMaterial()->GetFloat("_Fade"), 1.0f);
    EXPECT_EQ(b->GetSharedMaterial()->GetFloat("_Fade"), 1.0f);

    // This has to come before GetMaterial, because that call is what gives the renderer its own
    // instance.
    EXPECT_FALSE(a->HasOwnMaterials());
    MaterialPtr own = a->GetMaterial();
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->Name(), "skin (Instance)");
    EXPECT_EQ(own->GetFloat("_Fade"), 1.0f) << "the instance starts from the shared values";
    EXPECT_EQ(a->GetMaterial(), own) << "made once";
    EXPECT_EQ(a->GetSharedMaterial(), own) << "from then on it is what the renderer uses";

    // First direction: a write of 0 to the instance leaves the shared material, and b which uses
    // it, at 1.
    own->SetFloat("_Fade", 0.0f);
    EXPECT_EQ(shared->GetFloat("_Fade"), 1.0f);
    EXPECT_EQ(b->GetSharedMaterial()->GetFloat("_Fade"), 1.0f);

    // Second direction: 0.5 written to the shared material reaches b and c, while a keeps the 0 of
    // its instance.
    shared->SetFloat("_Fade", 0.5f);
    EXPECT_EQ(b->GetSharedMaterial()->GetFloat("_Fade"), 0.5f);
    EXPECT_EQ(c->GetSharedMaterial()->GetFloat("_Fade"), 0.5f);
    EXPECT_EQ(a->GetMaterial()->GetFloat("_Fade"), 0.0f) << "the instance no longer follows";

    // A one-element list replaces the materials and is used as it is.
    MaterialPtr replacement = Material::Create("styled");
    b->SetMaterials({replacement});
    EXPECT_EQ(b->Materials(), std::vector<MaterialPtr>{replacement});
    // A list that was set explicitly counts as the renderer's own, even though no clone was made
    // from it.
    EXPECT_TRUE(b->HasOwnMaterials());

    // Going back to a shared material: the next own access copies again.
    a->SetSharedMaterial(shared);
    EXPECT_EQ(a->GetSharedMaterial(), shared);
    EXPECT_NE(a->GetMaterial(), shared);
}

TEST_F(RendererTest, CopiesShareUntilTheyAskForTheirOwn) {
    MaterialPtr shared = Material::Create("hair");
    Renderer* original = MakeRenderer("original", shared);
    // The original takes its own instance before it is copied, so the checks can tell whether the
    // copy refers to that instance or to "hair".
    MaterialPtr originalOwn = original->GetMaterial();
    original->SetShape(3);
    original->SetPlaceholderColor(Color::Red());

    GameObject* copyObject = engine::Instantiate(original->gameObject());
    auto* copy = copyObject->GetComponent<Renderer>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Shape(), 3);
    EXPECT_TRUE(SameColor(copy->PlaceholderColor(), Color::Red()));
    EXPECT_EQ(copy->GetSharedMaterial(), originalOwn);
    // The copy uses the original's instance but does not count it as its own. Its first
    // GetMaterial therefore clones, and the write of 2 to the clone must not show in the original,
    // which still reads the unset value 0.
    EXPECT_FALSE(copy->HasOwnMaterials());
    copy->GetMaterial()->SetFloat("_Cut", 2.0f);
    EXPECT_EQ(originalOwn->GetFloat("_Cut"), 0.0f);
}

TEST_F(RendererTest, RenderersAreCollectedIncludingInactiveOnesAndBakeIsAPlaceholder) {
    GameObject* root = GameObject::Create("model");
    GameObject* body = GameObject::Create("body", &root->transform());
    // The last argument creates the hat inactive, which is what makes the two counts below differ:
    // 2 with inactive objects, 1 without.
    GameObject* hidden = GameObject::Create("hat", &root->transform(), false);
    body->AddComponent<engine::SkinnedMeshRenderer>()->SetShape(12);
    hidden->AddComponent<engine::MeshRenderer>();
    EXPECT_EQ(root->GetComponentsInChildren<Renderer>(true).size(), 2u);
    EXPECT_EQ(root->GetComponentsInChildren<Renderer>().size(), 1u);
    EXPECT_EQ(body->GetComponent<engine::SkinnedMeshRenderer>()->BakeMesh(), 12);
}

TEST_F(RendererTest, ShaderGlobalsAreWorldState) {
    EXPECT_FALSE(engine::ShaderGlobals::HasFloat("_CurveStrengthX"));
    EXPECT_EQ(engine::ShaderGlobals::GetFloat("_CurveStrengthX"), 0.0f);
    engine::ShaderGlobals::SetFloat("_CurveStrengthX", 0.002f);
    engine::ShaderGlobals::SetFloat("_CurveStrengthY", -0.001f);
    // A second write to the same name replaces 0.002 with 0.003 and leaves the Y value alone.
    engine::ShaderGlobals::SetFloat("_CurveStrengthX", 0.003f);
    EXPECT_EQ(engine::ShaderGlobals::GetFloat("_CurveStrengthX"), 0.003f);
    EXPECT_EQ(engine::ShaderGlobals::GetFloat("_CurveStrengthY"), -0.001f);
    ResetWorld();
    EXPECT_FALSE(engine::ShaderGlobals::HasFloat("_CurveStrengthX")) << "no leak into the next world";
}

TEST_F(RendererTest, RenderTextureReadsBackBlankAtItsSize) {
    auto texture = engine::RenderTexture::Create("sharing_image", 1024, 1024);
    EXPECT_EQ(texture->Name(), "sharing_image");
    const engine::PixelImage image = texture->ReadPixels();
    EXPECT_EQ(image.width, 1024);
    EXPECT_EQ(image.height, 1024);
    // Four bytes for a pixel. This is an assert because all_of is true for an empty range, so the
    // next check would pass on an image without data.
    ASSERT_EQ(image.rgba.size(), 1024u * 1024u * 4u);
    EXPECT_TRUE(std::all_of(image.rgba.begin(), image.rgba.end(), [](uint8_t b) { return b == 0; }));

    // A width of 0 is raised to 1 with an error naming the texture, while the height stays 8, so
    // the read gives 1 * 8 * 4 = 32 bytes.
    auto other = engine::RenderTexture::Create("other", 0, 8);
    EXPECT_NE(other->Id(), texture->Id());
    EXPECT_EQ(other->Width(), 1);
    EXPECT_TRUE(LogContains(engine::LogLevel::Error, "other"));
    EXPECT_EQ(other->ReadPixels().rgba.size(), 1u * 8u * 4u);
}

TEST_F(RendererTest, MeshOutlineKeepsItsSettings) {
    auto* outline = GameObject::Create("chair")->AddComponent<engine::MeshOutline>();
    EXPECT_TRUE(outline->Enabled());
    outline->SetOutlineColor(Color::Yellow());
    outline->SetOutlineWidth(4.0f);
    // Disabled after the settings are made, to show that switching the outline off does not reset
    // its colour or width.
    outline->SetEnabled(false);
    EXPECT_FALSE(outline->Enabled());
    EXPECT_TRUE(SameColor(outline->OutlineColor(), Color::Yellow()));
    EXPECT_EQ(outline->OutlineWidth(), 4.0f);
}

}  // namespace

/*
 * Checks materials as named shared objects and as per-renderer copies, through an engine without
 * any display. A renderer starts on a shared material looked up by name, and OwnMaterial splits
 * off a copy that ActiveMaterial then prefers. The later tests send JSON templates through
 * AddTemplateFromText and Instantiate, then compare the resulting renderers with the materials
 * found by name, or expect a ContentError. Named materials are reached through static calls and
 * not through the engine, so the tests use separate names to keep their changes apart.
 */
#include <gtest/gtest.h>

#include "platform/content.h"
#include "tests/platform/render/render_test_support.h"

namespace platform::test {
namespace {

class MaterialTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The component types are registered before any template is read, because content names them
    // by strings such as "TiledRenderer".
    RegisterRenderComponents();
    engine = std::make_unique<Engine>(EngineConfig{TestAssetsDir(), 1.0f / 60.0f});
  }
  // Two calls with one name give two objects whose renderers point at the same material, which the
  // copy test relies on. The engine owns the objects, so the returned pointer is valid while the
  // fixture's engine lives.
  SpriteRenderer* NewRenderer(const std::string& material) {
    auto* r = engine->CreateObject("Sprite")->AddComponent<SpriteRenderer>();
    r->SetSharedMaterial(Materials::Shared(material));
    return r;
  }
  std::unique_ptr<Engine> engine;
};

TEST_F(MaterialTest, SharedByName) {
  // Shared makes the material when the name is new, while Find just looks and gives null for a
  // name nobody has asked for.
  Material* a = Materials::Shared("MaterialTest.Shared");
  EXPECT_EQ(Materials::Shared("MaterialTest.Shared"), a);
  EXPECT_EQ(Materials::Find("MaterialTest.Shared"), a);
  EXPECT_EQ(Materials::Find("MaterialTest.NeverMade"), nullptr);
  EXPECT_EQ(Materials::Shared(""), Materials::Shared(Materials::kDefault));
  // A renderer without a material uses the default one.
  auto* r = engine->CreateObject("Plain")->AddComponent<SpriteRenderer>();
  EXPECT_EQ(r->SharedMaterial(), Materials::Shared(Materials::kDefault));
}

TEST_F(MaterialTest, OwnMaterialIsACopyMadeOnFirstUse) {
  SpriteRenderer* a = NewRenderer("MaterialTest.Copy");
  SpriteRenderer* b = NewRenderer("MaterialTest.Copy");
  // Changed before the copy exists, so that the offset found in the copy later proves it was taken
  // from the shared state and not from a fresh material.
  a->SharedMaterial()->mainTextureOffset = {0, 0.5f};
  EXPECT_FALSE(a->HasOwnMaterial());
  EXPECT_EQ(a->ActiveMaterial(), a->SharedMaterial());

  Material* own = a->OwnMaterial();
  EXPECT_TRUE(a->HasOwnMaterial());
  EXPECT_EQ(a->OwnMaterial(), own) << "later calls return the same copy";
  EXPECT_NE(own, a->SharedMaterial());
  EXPECT_EQ(a->ActiveMaterial(), own);
  EXPECT_EQ(own->mainTextureOffset, (Vec2{0, 0.5f})) << "copied from the shared one as it was";

  own->color = {1, 0.92f, 0.016f, 1};
  EXPECT_EQ(b->ActiveMaterial()->color, (Color{})) << "tinting the copy tints no other";
  EXPECT_EQ(a->SharedMaterial()->color, (Color{}));
  // The reverse direction: b has no copy and sees blue at once, while a's copy keeps its yellow
  // because it was detached earlier.
  a->SharedMaterial()->color = {0, 0, 1, 1};
  EXPECT_EQ(b->ActiveMaterial()->color, (Color{0, 0, 1, 1})) << "the shared one reaches its users";
  EXPECT_EQ(own->color, (Color{1, 0.92f, 0.016f, 1})) << "but not the own copy";
  // The shared material is put back to its default colour, so the blue does not stay behind under
  // this name.
  a->SharedMaterial()->color = {};
}

TEST_F(MaterialTest, CopyOfAnObjectStartsFromTheSharedMaterial) {
  SpriteRenderer* a = NewRenderer("MaterialTest.Instantiate");
  // The red goes into a's copy alone. The instantiated object must come out with the shared
  // material and no copy, so the tint does not travel with it.
  a->OwnMaterial()->color = {1, 0, 0, 1};
  SceneObject* copy = engine->Instantiate(a->Object(), {2, 0, 0});
  auto* r = copy->GetComponent<SpriteRenderer>();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->SharedMaterial(), Materials::Shared("MaterialTest.Instantiate"));
  EXPECT_FALSE(r->HasOwnMaterial());
}

TEST_F(MaterialTest, ContentFilesNameOrDescribeSharedMaterials) {
  // The three children cover the forms a material can take in content: a plain name, an object
  // with properties, and no entry at all, which must end at the default material.
  const Template* tpl = engine->GetContent().AddTemplateFromText("templates/material_test", R"({
    "object": { "name": "Layers", "children": [
      { "name": "ByName", "components": [
        { "type": "TiledRenderer", "sprite": "art/bands.svg", "material": "MaterialTest.Named" } ] },
      { "name": "Described", "components": [
        { "type": "TiledRenderer", "sprite": "art/bands.svg",
          "material": { "name": "MaterialTest.Described", "color": [1, 1, 1, 0.5],
                        "offset": [0, 0.25], "tiling": [1, 2], "repeat": false } } ] },
      { "name": "Default", "components": [ { "type": "SpriteRenderer" } ] }
    ] } })");
  ASSERT_NE(tpl, nullptr);
  SceneObject* o = engine->Instantiate(*tpl, {0, 0, 0});
  auto* named = o->FindChild("ByName")->GetComponent<TiledRenderer>();
  auto* described = o->FindChild("Described")->GetComponent<TiledRenderer>();
  auto* plain = o->FindChild("Default")->GetComponent<SpriteRenderer>();
  EXPECT_EQ(named->SharedMaterial(), Materials::Find("MaterialTest.Named"));
  const Material* m = described->SharedMaterial();
  EXPECT_EQ(m, Materials::Find("MaterialTest.Described"));
  EXPECT_EQ(m->color, (Color{1, 1, 1, 0.5f}));
  EXPECT_EQ(m->mainTextureOffset, (Vec2{0, 0.25f}));
  EXPECT_EQ(m->mainTextureScale, (Vec2{1, 2}));
  EXPECT_FALSE(m->repeat);
  EXPECT_EQ(plain->SharedMaterial(), Materials::Shared(Materials::kDefault));
}

TEST_F(MaterialTest, RenderComponentsReadTheirFieldsFromContent) {
  const Template* tpl = engine->GetContent().AddTemplateFromText("templates/render_fields", R"({
    "object": { "name": "Root", "components": [
      { "type": "Camera", "orthographicSize": 7, "backgroundColor": [0.1, 0.2, 0.3, 1] },
      { "type": "SpriteRenderer", "sprite": "art/granny.svg", "size": [1, 1.4],
        "color": [1, 0.5, 0.5, 1], "sortingOrder": 10, "flipX": true, "flipY": false } ] } })");
  ASSERT_NE(tpl, nullptr);
  SceneObject* o = engine->Instantiate(*tpl, {0, 0, 0});
  const auto* cam = o->GetComponent<Camera>();
  const auto* r = o->GetComponent<SpriteRenderer>();
  ASSERT_TRUE(cam && r);
  EXPECT_EQ(cam->orthographicSize, 7);
  EXPECT_EQ(cam->backgroundColor, (Color{0.1f, 0.2f, 0.3f, 1}));
  EXPECT_EQ(r->sprite, "art/granny.svg");
  EXPECT_EQ(r->size, (Vec2{1, 1.4f}));
  EXPECT_EQ(r->color, (Color{1, 0.5f, 0.5f, 1}));
  EXPECT_EQ(r->sortingOrder, 10);
  EXPECT_TRUE(r->flipX);
}

// Each case is pasted as the material value of an otherwise valid template, so the material is
// what gets it refused. The message must hold the template path, the word "material" and the
// specific reason.
TEST_F(MaterialTest, BadMaterialFieldsAreRejectedWithTheirPlace) {
  struct Case {
    const char* material;
    const char* message;
  };
  const Case cases[] = {
      {R"("")", "a material name must not be empty"},
      {"3", "expected a material name or object"},
      {R"({ "color": [1, 0, 0] })", "needs a non-empty \"name\""},
      {R"({ "name": "MaterialTest.Bad", "shine": 1 })", "unknown material property 'shine'"},
      {R"({ "name": "MaterialTest.Bad", "repeat": "yes" })", "material.repeat"},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string text = std::string(R"({ "object": { "name": "Thing", "components": [
        { "type": "SpriteRenderer", "material": )") +
                             c.material + " } ] } }";
    // The counter gives paths ending in 0 to 4, so a path found in the message belongs to this
    // case and not to an earlier one.
    const std::string path = "templates/bad_material_" + std::to_string(n++);
    try {
      engine->GetContent().AddTemplateFromText(path, text);
      ADD_FAILURE() << "accepted " << c.material;
    } catch (const ContentError& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(path), std::string::npos) << what;
      EXPECT_NE(what.find("material"), std::string::npos) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
  // Two of the cases carry this name together with a bad property. Finding nothing shows that the
  // description is checked before a material is made under the name.
  EXPECT_EQ(Materials::Find("MaterialTest.Bad"), nullptr) << "a bad description changes nothing";
}

}  // namespace
}  // namespace platform::test

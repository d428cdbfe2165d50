#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/log.h"
#include "tests/platform/test_support.h"

namespace platform::test {
namespace {

class Pointer : public Component {
 public:
  Handle<SceneObject> target;
  Handle<SceneObject> self;
  // Typed to a component, though the JSON still gives an object path: the loader looks for a
  // Recorder on that object and refuses the path if there is none.
  Handle<Recorder> outside;
  std::vector<float> speeds;
  TemplateRef nextTemplate;
  // These strings are the keys used in the JSON and in messages such as "Pointer.speeds[1]:
  // expected a number", so renaming one breaks both the content and the expected texts below.
  static void DeclareFields(FieldList<Pointer>& f) {
    f.Add("target", &Pointer::target);
    f.Add("self", &Pointer::self);
    f.Add("outside", &Pointer::outside);
    f.Add("speeds", &Pointer::speeds);
    f.Add("nextTemplate", &Pointer::nextTemplate);
  }
};

// The registry is global rather than part of the engine, and Pointer must be in it before any
// content that names the type is loaded. Several tests in one run register the same name again.
std::unique_ptr<Engine> MakeContentEngine() {
  auto e = MakeEngine();
  ComponentRegistry::Global().Register<Pointer>("Pointer");
  return e;
}

// Two copies are made, at different places, so that a reference shared between them or left
// pointing into the template would show.
TEST(Templates, CopiesAreUnrotatedAndReferencesPointIntoEachCopy) {
  auto engine = MakeContentEngine();
  const Template* tpl = engine->GetContent().GetTemplate("templates/coin");
  ASSERT_NE(tpl, nullptr);
  SceneObject* a = engine->Instantiate(*tpl, {1, 1, 0});
  SceneObject* b = engine->Instantiate(*tpl, {5, 1, 0});
  for (SceneObject* copy : {a, b}) {
    auto* p = copy->GetComponent<Pointer>();
    ASSERT_NE(p, nullptr);
    // Compared with this copy's own child: the other copy also has a "Sparkle", and a pointer to
    // that one must fail.
    EXPECT_EQ(p->target.Get(), copy->FindChild("Sparkle"));
    EXPECT_EQ(p->self.Get(), copy);
    EXPECT_EQ(p->outside.Get(), nullptr);
    EXPECT_THAT(p->speeds, ::testing::ElementsAre(1.0f, 2.5f));
    EXPECT_EQ(p->nextTemplate.tpl, engine->GetContent().GetTemplate("templates/gem"));
    EXPECT_EQ(copy->LocalEuler().z, 0.0f) << "copies are placed unrotated";
    EXPECT_EQ(copy->Parent(), nullptr);
    EXPECT_EQ(copy->Tag(), "Coin");
    EXPECT_EQ(copy->Layer(), 3);
    EXPECT_FALSE(copy->FindChild("Sparkle")->ActiveSelf());
  }
  // Worked from b's place (5, 1): the child sits straight above its parent by 0.5, giving (5,
  // 1.5).
  EXPECT_NEAR(b->FindChild("Sparkle")->Position().x, 5, 1e-5);
  EXPECT_NEAR(b->FindChild("Sparkle")->Position().y, 1.5, 1e-5);
  // Templates that refer to each other load once and do not loop.
  const Template* gem = engine->GetContent().GetTemplate("templates/gem");
  // Closes the ring: the coin's field led to the gem above, and the gem's leads back to the very
  // pointer fetched first. Identity is compared, so a second load of the coin would fail here.
  EXPECT_EQ(gem->Root()->GetComponent<Pointer>()->nextTemplate.tpl, tpl);
  // Inactive parts are not created until shown.
  EXPECT_EQ(Count("sparkle.create"), 0);
  // Wakes the child of one copy only; a count of 1 therefore also shows that b's child is still
  // waiting.
  a->FindChild("Sparkle")->SetActive(true);
  EXPECT_EQ(Count("sparkle.create"), 1);
}

// A reference to something outside the copied tree stays as it is, while one to the copied object
// itself moves to the copy.
TEST(Templates, CopyOfALiveObjectKeepsOutsideReferences) {
  auto engine = MakeContentEngine();
  SceneObject* outsider = engine->CreateObject("outsider");
  auto* rec = outsider->AddComponent<Recorder>("out");
  SceneObject* original = engine->CreateObject("original");
  auto* p = original->AddComponent<Pointer>();
  p->outside = rec;
  p->self = original;
  // The third argument is the parent of the copy. It is also the owner of rec, and placing the
  // copy under it must not change what the outside reference names.
  SceneObject* copy = engine->Instantiate(*original, {0, 0, 0}, outsider);
  auto* cp = copy->GetComponent<Pointer>();
  EXPECT_EQ(cp->outside.Get(), rec);
  EXPECT_EQ(cp->self.Get(), copy);
  EXPECT_EQ(copy->Parent(), outsider);
}

TEST(Scenes, LoadByNameReplacesTheSceneButKeepsSurvivors) {
  auto engine = MakeContentEngine();
  ASSERT_TRUE(engine->LoadSceneNow("with_coins"));
  SceneObject* holder = engine->Find("Holder");
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->GetComponent<Pointer>()->target.Get(), engine->Find("Coins/First/Sparkle"));
  EXPECT_NE(engine->Find("Coins/Coin"), nullptr) << "an unnamed copy keeps the template's name";
  EXPECT_NEAR(engine->Find("Coins/First")->Position().y, 2, 1e-5);
  // Handles are taken because the coming load destroys objects: a handle then reads null, where
  // the raw holder pointer would dangle.
  Handle<SceneObject> music(engine->Find("Music"));
  Handle<SceneObject> oldHolder(holder);
  engine->Frame();
  // LoadScene only files a request, unlike LoadSceneNow, so the old name must still read back
  // until the next Frame carries it out.
  engine->LoadScene("empty");
  EXPECT_EQ(engine->SceneName(), "with_coins") << "a load waits for its point of the frame";
  engine->Frame();
  EXPECT_EQ(engine->SceneName(), "empty");
  EXPECT_FALSE(oldHolder);
  EXPECT_TRUE(music);
  EXPECT_NE(engine->Find("Nothing"), nullptr);
  // The handle alone shows that the object lives; the journal adds that its component was not torn
  // down and made anew on the way.
  EXPECT_EQ(Count("music.destroy"), 0);
}

TEST(Scenes, ABadSceneLeavesTheCurrentOneAndLogsWhy) {
  auto engine = MakeContentEngine();
  ASSERT_TRUE(engine->LoadSceneNow("empty"));
  // Starts after the good load, so what it holds comes from the refused ones.
  LogCapture log;
  EXPECT_FALSE(engine->LoadSceneNow("no_such_scene"));
  EXPECT_TRUE(log.ContainsError("scenes/no_such_scene.json"));
  // A name that climbs out of the scene folder is refused for its form, with a different message
  // from the missing file above.
  EXPECT_FALSE(engine->LoadSceneNow("../outside"));
  EXPECT_TRUE(log.ContainsError("bad scene name"));
  EXPECT_EQ(engine->SceneName(), "empty");
  EXPECT_NE(engine->Find("Nothing"), nullptr);
}

struct BadFile {
  const char* text;
  const char* expected;  // fragment of the message
  // GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
  // failing case would be shown as raw bytes.
  friend void PrintTo(const BadFile& b, std::ostream* os) { *os << b.expected; }
};

class LoaderErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(LoaderErrors, NameTheFileTheObjectAndTheField) {
  auto engine = MakeContentEngine();
  try {
    // The second argument labels the messages; the content itself comes from the text.
    engine->GetContent().BuildSceneFromText(GetParam().text, "scenes/bad.json");
    // Reached only when nothing was thrown. An exception of another type passes the catch below
    // and fails the test as well.
    FAIL() << "accepted: " << GetParam().text;
  } catch (const ContentError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr(GetParam().expected));
  }
}

// Messages read file, object path, component and field, then the problem. For a Recorder on B
// inside A with a number as its label this gives "scenes/bad.json: A/B: Recorder.label: expected a
// text, got 3". List positions count from zero, so the "x" in [1, "x"] is speeds[1].
INSTANTIATE_TEST_SUITE_P(
    Content, LoaderErrors,
    ::testing::Values(
        BadFile{R"({"objects": [ {"name": "A", "components": [ {"type": "Nope"} ]} ]})",
                "scenes/bad.json: A: components[0]: unknown component type 'Nope'"},
        BadFile{
            R"({"objects": [ {"name": "A", "components": [ {"type": "Recorder", "lable": "x"} ]} ]})",
            "scenes/bad.json: A: Recorder.lable: unknown field"},
        BadFile{
            R"({"objects": [ {"name": "A", "children": [ {"name": "B", "components": [ {"type": "Recorder", "label": 3} ]} ]} ]})",
            "scenes/bad.json: A/B: Recorder.label: expected a text, got 3"},
        BadFile{
            R"({"objects": [ {"name": "A", "components": [ {"type": "Pointer", "target": "A/Missing"} ]} ]})",
            "scenes/bad.json: A: Pointer.target: no object at path 'A/Missing'"},
        BadFile{
            R"({"objects": [ {"name": "A", "components": [ {"type": "Pointer", "outside": "A"} ]} ]})",
            "Pointer.outside: object 'A' has no component of the referenced type"},
        BadFile{
            R"({"objects": [ {"name": "A", "components": [ {"type": "Pointer", "speeds": [1, "x"]} ]} ]})",
            "Pointer.speeds[1]: expected a number"},
        BadFile{
            R"({"objects": [ {"name": "A", "components": [ {"type": "Pointer", "nextTemplate": "templates/none"} ]} ]})",
            "templates/none.json: cannot open"},
        BadFile{R"({"objects": [ {"name": "A", "colour": 1} ]})",
                "scenes/bad.json: A: colour: unknown key"},
        BadFile{R"({"objects": [ {"name": "A", "layer": 40} ]})", "A: layer: layer must be 0..31"},
        BadFile{R"({"objects": [ {"name": "A/B"} ]})", "must be non-empty and contain no '/'"},
        BadFile{R"({"objects": [ {"template": "../secrets"} ]})", "bad template path '../secrets'"},
        BadFile{
            R"({"objects": [ {"name": "A", "components": [ {"type": "Body2D", "bodyType": "Floaty"} ]} ]})",
            "A: Body2D.bodyType: unknown value \"Floaty\""},
        BadFile{R"({"objects": [ {"name": "A", })", "scenes/bad.json: not valid JSON"},
        BadFile{R"({"scene": []})", "scenes/bad.json: unknown key 'scene'"}));

// Damaged content files under tests/fixtures/scenes/bad/: each is refused with a message
// naming the file, the object and the field, and the current scene stays.
struct DamagedFile {
  const char* scene;
  // Each fragment must occur somewhere in the one logged line; their order is not checked.
  std::vector<std::string> fragments;
  friend void PrintTo(const DamagedFile& d, std::ostream* os) { *os << d.scene; }
};

class DamagedFiles : public ::testing::TestWithParam<DamagedFile> {};

TEST_P(DamagedFiles, AreRefusedWithTheirPlaceNamed) {
  auto engine = MakeContentEngine();
  ASSERT_TRUE(engine->LoadSceneNow("empty"));
  LogCapture log;
  EXPECT_FALSE(engine->LoadSceneNow(GetParam().scene));
  // A refusal is reported once, without follow-up errors. This is an ASSERT because the next line
  // reads element 0.
  ASSERT_EQ(log.Lines().size(), 1u);
  const std::string& line = log.Lines()[0].text;
  for (const std::string& f : GetParam().fragments) EXPECT_THAT(line, ::testing::HasSubstr(f));
  EXPECT_LT(line.size(), 400u) << "a message shows an excerpt of a value, not all of it";
  // Printable ASCII only, from the space to '~', so control bytes must arrive escaped, as the
  // raw_bytes case expects for the escape byte. The unsigned type keeps bytes from 0x80 up from
  // turning negative where char is signed.
  for (const unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << "raw byte " << int(c);
  EXPECT_EQ(engine->SceneName(), "empty");
}

INSTANTIATE_TEST_SUITE_P(
    Content, DamagedFiles,
    ::testing::Values(
        DamagedFile{"bad/double_range", {"scenes/bad/double_range.json: not valid JSON", "overflow"}},
        DamagedFile{"bad/double_range_field", {"bad/double_range_field.json: not valid JSON"}},
        DamagedFile{"bad/float_position",
                    {"float_position.json: Far: position: number 1e+39 is out of the range of a float"}},
        DamagedFile{"bad/float_size", {"Wall: BoxCollider2D.size: number 1e+39 is out of the range"}},
        DamagedFile{"bad/float_scale", {"Big: scale: number 1e+39 is out of the range"}},
        DamagedFile{"bad/float_rotation", {"Spun: rotation: number -1e+39 is out of the range"}},
        DamagedFile{"bad/enum_range", {"Body: Body2D.bodyType: no value 7 in this enumeration"}},
        DamagedFile{"bad/enum_huge", {"Body: Body2D.bodyType: no value 1e+300 in this enumeration"}},
        DamagedFile{"bad/deep", {"deep.json: not valid JSON: arrays and objects nest deeper than 64"}},
        DamagedFile{"bad/long_value", {"Long: tag: expected a text, got [0, 1, 2", "..."}},
        DamagedFile{"bad/raw_bytes", {"A\\x1b[2J: colour: unknown key"}},
        DamagedFile{"bad/long_type",
                    {"A: components[0]: unknown component type 'Nope\\x1b]0;owned\\x07TTT", "..."}},
        DamagedFile{"bad/unterminated_comment",
                    {"unterminated_comment.json: not valid JSON", "invalid comment", "..."}},
        DamagedFile{"bad/template_escape", {"templates/\\x1b[2J\\x07x.json: cannot open"}}));

TEST(Content, NestingUpToTheLimitLoads) {
  auto engine = MakeContentEngine();
  // The top object, "objects" and its first object, 30 levels of a child list and its
  // object (63 levels), then the innermost value: 64 levels, or 65 with one more array.
  auto nested = [](const std::string& innermost) {
    std::string text = R"({"objects": [ {"name": "L")";
    for (int i = 0; i < 30; ++i) text += R"(, "children": [ {"name": "L")";
    text += ", \"position\": " + innermost;
    for (int i = 0; i < 30; ++i) text += "} ]";
    return text + "} ] }";
  };
  ObjectTree t = engine->GetContent().BuildSceneFromText(nested("[1, 2]"), "scenes/deep.json");
  // The top object and its 30 nested children.
  EXPECT_EQ(t.objects.size(), 31u);
  EXPECT_THROW(engine->GetContent().BuildSceneFromText(nested("[[1, 2]]"), "scenes/deeper.json"),
               ContentError);
}

TEST(Content, CommentsAreAllowed) {
  auto engine = MakeContentEngine();
  // Plain JSON knows no comments; both forms are tried, one ahead of the root object and one
  // inside it.
  ObjectTree t = engine->GetContent().BuildSceneFromText(
      "// heading\n{ /* inline */ \"objects\": [ {\"name\": \"A\"} ] }", "scenes/c.json");
  EXPECT_EQ(t.roots.size(), 1u);
}

}  // namespace
}  // namespace platform::test

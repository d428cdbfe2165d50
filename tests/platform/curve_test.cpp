// Animation curves: evaluation between and beyond the keys, the tangents a key without
// them takes, and the content form with its errors.

#include "platform/curve.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_support.h"

namespace platform::test {
namespace {

class CurveHolder : public Component {
 public:
  AnimationCurve curve;
  static void DeclareFields(FieldList<CurveHolder>& f) { f.Add("curve", &CurveHolder::curve); }
};

// Sends the curve through the whole content road, as a field of a component in a template, so that
// errors carry the same prefix as in real content. curveJson is pasted in as it is and may be
// malformed on purpose; the ContentError then passes through to the caller.
AnimationCurve Load(Engine& e, const std::string& curveJson) {
  // Must precede the template, whose text names this type.
  ComponentRegistry::Global().Register<CurveHolder>("TestCurveHolder");
  const Template* t = e.GetContent().AddTemplateFromText(
      "test/curve", R"({ "object": { "name": "C", "components": [
          { "type": "TestCurveHolder", "curve": )" +
                        curveJson + " } ] } }");
  // Returned by value, so the curve does not depend on the template or the engine afterwards.
  return t->Root()->GetComponent<CurveHolder>()->curve;
}

struct Point {
  float t, expected;
};
struct CurveCase {
  // Shown when a case fails; it has no part in the check.
  const char* name;
  const char* json;
  std::vector<Point> points;
  friend void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }
};

class CurveEvaluation : public ::testing::TestWithParam<CurveCase> {};

TEST_P(CurveEvaluation, FollowsTheKeysAndHoldsTheEndValuesOutside) {
  auto engine = MakeEngine();
  const AnimationCurve c = Load(*engine, GetParam().json);
  for (const Point& p : GetParam().points) EXPECT_NEAR(c.Evaluate(p.t), p.expected, 1e-5f) << p.t;
}

// Between two keys the curve is a cubic Hermite segment. At 0.25 the flat case gives 3/16 - 2/64 =
// 0.15625. In the three-key case 0.125 is halfway through a segment 0.25 wide with tangents 2 and
// 1: the mean of the values is 0.25, the tangents add 0.25 / 8 * (2 - 1) = 0.03125, together
// 0.28125.
INSTANTIATE_TEST_SUITE_P(
    Curves, CurveEvaluation,
    ::testing::Values(
        CurveCase{"TwoPlainKeysAreAStraightLine",
                  "[[0, 0], [1, 1]]",
                  {{-1, 0}, {0, 0}, {0.25f, 0.25f}, {0.9f, 0.9f}, {1, 1}, {2, 1}}},
        // Flat tangents: 3s² - 2s³.
        CurveCase{"FlatTangentsEaseInAndOut",
                  "[[0, 0, 0, 0], [1, 1, 0, 0]]",
                  {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}}},
        // The middle key takes the slope between its neighbours (1), the ends their
        // one-sided slopes (2 and 0.5): the curve passes through every key.
        CurveCase{"PlainKeysRunThroughEveryKey",
                  "[[0, 0], [0.25, 0.5], [1, 1]]",
                  {{0.25f, 0.5f}, {0, 0}, {1, 1}, {0.125f, 0.28125f}}},
        CurveCase{"ReachesTheTopBeforeItsEnd",
                  "[[0, 0, 0, 0], [0.8, 1, 0, 0], [1, 1, 0, 0]]",
                  {{0.4f, 0.5f}, {0.8f, 1}, {0.9f, 1}, {0.999f, 1}}},
        CurveCase{"OneKeyIsConstant", "[[0.5, 0.3]]", {{0, 0.3f}, {1, 0.3f}}},
        CurveCase{"NoKeysIsZero", "[]", {{0.5f, 0}}}));

struct BadCurve {
  const char* json;
  const char* expected;
  friend void PrintTo(const BadCurve& b, std::ostream* os) { *os << b.expected; }
};

class CurveErrors : public ::testing::TestWithParam<BadCurve> {};

TEST_P(CurveErrors, NameTheKeyAndTheProblem) {
  auto engine = MakeEngine();
  try {
    // The result is dropped: the case is about the exception thrown while loading.
    Load(*engine, GetParam().json);
    FAIL() << "accepted: " << GetParam().json;
  } catch (const ContentError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr(GetParam().expected));
  }
}

// Keys are counted from zero. A key is two numbers or four, so one and three are both refused, and
// equal times are refused because the segment between them would have no width.
INSTANTIATE_TEST_SUITE_P(
    Curves, CurveErrors,
    ::testing::Values(BadCurve{"[[0, 0], [0.5, 1], [0.5, 0]]",
                               "TestCurveHolder.curve[2]: key times must grow"},
                      BadCurve{"[[0, 0], [1]]", "curve[1]: expected [time, value]"},
                      BadCurve{"[[0, 0, 1], [1, 1]]", "curve[0]: expected [time, value]"},
                      BadCurve{"[[0, \"up\"]]", "curve[0]: expected a number"},
                      BadCurve{"{\"keys\": []}", "curve: expected an array of keys"}));

}  // namespace
}  // namespace platform::test

// Rasterised art and rendered strings kept on disk across launches: the same picture from
// kept rasters as from fresh ones, damaged files rasterised again and rewritten, the folder's cap, an
// unwritable folder that only costs the saving, a linked folder refused, only the store's own files
// trimmed, and the temporaries of ended launches removed.

#include "platform/render/raster_store.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/render/svg_cache.h"
#include "platform/render/text_cache.h"
#include "tests/platform/render/render_test_support.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Two strings over the art: one line, and one wrapped and centred.
class Labels final : public OverlayDrawer {
 public:
  // Together the two strings account for two of the four files the tests expect. Their text, size
  // and wrap width stay constant, so a later launch asks for the same strings again.
  void DrawOverlay(Renderer2D& r) override {
    r.DrawText("Best 1250", {10, 10, 180, 40}, {28, {1, 0.9f, 0.4f, 1}, HAlign::Left, VAlign::Top, 0});
    r.DrawText("Watch a short ad for twenty coins", {10, 250, 180, 90},
               {18, {1, 1, 1, 1}, HAlign::Center, VAlign::Top, 180});
  }
};

// Each test gets a folder named after itself, so tests do not read each other's rasters. The
// folder is deleted before and after, and SetUp leaves it absent, which lets a test see whether
// the store created it.
class RasterStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRenderComponents();
    folder_ = fs::path(NC_TEST_BINARY_DIR) /
              ("raster-store-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
  }
  void TearDown() override {
    // The drawer list and the store folder are set through free functions and outlive the fixture,
    // so both are undone here. The display goes before the engine it was created from.
    RemoveOverlayDrawer(&labels_);
    SetRasterStoreFolder("");
    display_.reset();
    engine_.reset();
    Screen::SetWindowSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    fs::remove_all(folder_);
  }

  // A launch's first picture: a fresh display drawing the shipped coin, plain and
  // mirrored (anti-aliased, half-transparent edges, where a change of pixel format or
  // rounding would show), and two strings.
  Image Launch() {
    // Launch runs several times in one test. Adding the same drawer again keeps a single entry, so
    // the strings are not drawn twice.
    AddOverlayDrawer(&labels_);
    // A new display brings new caches with counters at zero. Whatever a later launch does not
    // rasterise must therefore have come from disk and not from memory.
    display_.reset();
    engine_.reset();
    engine_ = std::make_unique<Engine>(EngineConfig{NC_TEST_ASSETS, 1.0f / 60.0f});
    DisplayConfig dc;
    dc.headless = true;
    dc.width = 200;
    dc.height = 356;
    display_ = Display::Create(*engine_, dc);
    EXPECT_NE(display_, nullptr);
    SceneObject* cam = engine_->CreateObject("Camera");
    cam->AddComponent<Camera>()->backgroundColor = {0.2f, 0.6f, 0.3f, 1};
    // The coin at x -1.5 has an x scale of -1 and needs a mirrored raster, the one at 1.5 a plain
    // one. That makes two rasters from one art file.
    for (float x : {-1.5f, 1.5f}) {
      SceneObject* o = engine_->CreateObject("Coin");
      o->SetPosition({x, 0, 0});
      o->SetLocalScale({x < 0 ? -1.0f : 1.0f, 1, 1});
      auto* r = o->AddComponent<SpriteRenderer>();
      r->sprite = "art/coin.svg";
      r->size = {2.3f, 2.3f};
    }
    return display_->Capture();
  }
  SvgCache& Cache() { return display_->Renderer().Svgs(); }
  uint64_t KeptStrings() { return display_->Renderer().Texts().StoreLoadCount(); }
  // With an error code passed in, a folder that does not exist gives an empty list instead of an
  // exception.
  std::vector<fs::path> Files() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder_, ec)) out.push_back(e.path());
    return out;
  }

  fs::path folder_;
  Labels labels_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Display> display_;
};

TEST_F(RasterStoreTest, AKeptRasterDrawsTheSamePictureWithoutRasterisingAgain) {
  // This picture is made without any store and serves as the reference for both the saving launch
  // and the reading one.
  const Image fresh = Launch();  // no folder: nothing kept
  EXPECT_FALSE(fs::exists(folder_));

  SetRasterStoreFolder(folder_.string());
  const Image first = Launch();
  EXPECT_EQ(Cache().StoreLoadCount(), 0u);
  EXPECT_EQ(KeptStrings(), 0u);
  EXPECT_EQ(Files().size(), 4u) << "the coin, its mirror image and the two strings";
  const Image second = Launch();
  // RasterizeCount also counts rasters that were read from the store, so 2 here together with 2
  // store loads means that nothing was rasterised anew.
  EXPECT_EQ(Cache().RasterizeCount(), 2u);
  EXPECT_EQ(Cache().StoreLoadCount(), 2u) << "both read back, none rasterised";
  EXPECT_EQ(KeptStrings(), 2u);

  EXPECT_EQ(first.rgba, fresh.rgba);
  EXPECT_EQ(second.rgba, fresh.rgba) << "byte for byte the same picture";
}

struct Damage {
  const char* what;
  std::function<void(const fs::path&)> apply;
};

TEST_F(RasterStoreTest, ADamagedFileIsRasterisedAgainAndWrittenAnew) {
  // Opening for both reading and writing keeps the file's length and its other bytes. Opening for
  // writing alone would empty the file and turn these cases into the "empty" one.
  auto rewrite = [](const fs::path& p, size_t at, const std::string& bytes) {
    std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(at));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  };
  // Two cases change the length and three overwrite bytes in place at offsets 0, 8 and 16. The
  // last one writes ff ff ff 7f, which read as a little-endian integer is 2147483647.
  const std::vector<Damage> cases = {
      {"cut short", [](const fs::path& p) { fs::resize_file(p, fs::file_size(p) / 2); }},
      {"empty", [](const fs::path& p) { fs::resize_file(p, 0); }},
      {"another program's file", [&](const fs::path& p) { rewrite(p, 0, "PNG\r\n"); }},
      {"another key inside", [&](const fs::path& p) { rewrite(p, 8, std::string(8, '\x5a')); }},
      {"a width beyond any raster",
       [&](const fs::path& p) { rewrite(p, 16, std::string("\xff\xff\xff\x7f", 4)); }},
  };
  SetRasterStoreFolder(folder_.string());
  const Image reference = Launch();
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    // Every file is damaged, rasters and strings alike, so the next launch must load nothing. It
    // also writes the files again, which gives the following case intact ones to damage.
    for (const fs::path& p : Files()) c.apply(p);
    const Image again = Launch();
    EXPECT_EQ(Cache().StoreLoadCount() + KeptStrings(), 0u);
    EXPECT_EQ(again.rgba, reference.rgba);
    // This launch reads what the previous one wrote: two coin rasters and two strings make the
    // expected 4.
    Launch();
    EXPECT_EQ(Cache().StoreLoadCount() + KeptStrings(), 4u) << "written anew";
  }
}

TEST_F(RasterStoreTest, KeysTellApartTheFileTheSizeAndTheMirroring) {
  const std::string svg = "<svg width=\"10\" height=\"10\"></svg>";
  // Each unequal pair below differs from the base key in one ingredient, so a failing line points
  // at the ingredient the key ignores. If two requests shared a key, one would be drawn with the
  // other's pixels.
  const uint64_t key = raster_store::Key(svg, 64, 0);
  EXPECT_EQ(key, raster_store::Key(svg, 64, 0));
  EXPECT_NE(key, raster_store::Key(svg + " ", 64, 0));
  EXPECT_NE(key, raster_store::Key(svg, 68, 0));
  EXPECT_NE(key, raster_store::Key(svg, 64, SvgCache::kFlipX));

  const uint64_t font = raster_store::Digest("font bytes");
  EXPECT_NE(font, raster_store::Digest("font bytez"));
  const uint64_t text = raster_store::TextKey(font, "Play", 40, 0, 0);
  EXPECT_EQ(text, raster_store::TextKey(font, "Play", 40, 0, 0));
  EXPECT_NE(text, raster_store::TextKey(font + 1, "Play", 40, 0, 0));
  EXPECT_NE(text, raster_store::TextKey(font, "Play!", 40, 0, 0));
  EXPECT_NE(text, raster_store::TextKey(font, "Play", 41, 0, 0));
  EXPECT_NE(text, raster_store::TextKey(font, "Play", 40, 200, 0));
  EXPECT_NE(text, raster_store::TextKey(font, "Play", 40, 0, 1));
}

TEST_F(RasterStoreTest, TheFolderKeepsTheMostRecentlyUsedUpToItsCap) {
  SetRasterStoreFolder(folder_.string());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  // The stamps lie about an hour back, so a file that has just been saved is newer than all the
  // stamped ones when the folder is trimmed.
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
  // The cap is 3. Keys 1 to 3 fit, with key 1 stamped at +10 s after its reading. Saving 4 drops
  // key 2 (+2 s), and saving 5 drops key 3 (+3 s), which leaves 1, 4 and 5.
  for (uint64_t key = 1; key <= 5; ++key) {
    raster_store::Save(key, s, 3);
    // A clear order of use, whatever the file system's clock resolution.
    fs::last_write_time(raster_store::PathOf(key), past + std::chrono::seconds(key));
    if (key == 2) {
      // Read again: used after 3, so it outlives 3 when 5 arrives.
      SDL_Surface* back = raster_store::Load(1);
      ASSERT_NE(back, nullptr);
      SDL_FreeSurface(back);
      fs::last_write_time(raster_store::PathOf(1), past + std::chrono::seconds(10));
    }
  }
  SDL_FreeSurface(s);
  std::vector<std::string> kept;
  for (uint64_t key = 1; key <= 5; ++key)
    if (fs::exists(raster_store::PathOf(key))) kept.push_back(std::to_string(key));
  EXPECT_EQ(kept, (std::vector<std::string>{"1", "4", "5"}));
}

TEST_F(RasterStoreTest, AFolderThatCannotBeWrittenIsLoggedOnceAndDrawingGoesOn) {
  fs::create_directories(folder_);
  // A regular file stands where a parent folder is needed, so the cache folder cannot be created
  // below it, whatever rights the user running the test has.
  const fs::path blocker = folder_ / "a-file";
  std::ofstream(blocker) << "not a folder";
  SetRasterStoreFolder((blocker / "raster-cache").string());
  LogCapture log;
  // Two launches with four things to save in each give eight chances to complain, yet one error is
  // expected. The report is therefore tied to the folder and not to a display or a file.
  const Image first = Launch();
  const Image second = Launch();
  size_t errors = 0;
  for (const LogLine& l : log.Lines()) errors += l.level == LogLevel::Error ? 1 : 0;
  EXPECT_EQ(errors, 1u);
  EXPECT_TRUE(log.ContainsError("cannot keep rasterised art in"));
  EXPECT_EQ(first.rgba, second.rgba);
  EXPECT_FALSE(first.Empty());
}

// A store folder that is a symbolic link would have its target trimmed: 86 of 300 other
// files there went in one launch. The link is refused, nothing is written or removed
// there, and the game draws on.
TEST_F(RasterStoreTest, AFolderThatIsALinkIsRefusedAndItsTargetLeftAlone) {
  const fs::path target = folder_ / "someone-elses";
  fs::create_directories(target);
  for (int i = 0; i < 300; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%016x.raster", i);
    std::ofstream(target / name) << "theirs";
  }
  const fs::path link = folder_ / "raster-cache";
  fs::create_directory_symlink(target, link);
  LogCapture log;
  SetRasterStoreFolder(link.string());
  const Image first = Launch();
  const Image second = Launch();
  EXPECT_TRUE(log.ContainsError("it is a symbolic link"));
  size_t errors = 0;
  for (const LogLine& l : log.Lines()) errors += l.level == LogLevel::Error ? 1 : 0;
  EXPECT_EQ(errors, 1u);
  size_t theirs = 0;
  for (const auto& e : fs::directory_iterator(target)) theirs += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(theirs, 300u) << "none removed, none added";
  EXPECT_EQ(Cache().StoreLoadCount(), 0u);
  EXPECT_EQ(first.rgba, second.rgba);
}

// Trimming counts and removes only the store's own files: not another program's file
// with the same extension, not a link named like a raster (nor what it points to).
TEST_F(RasterStoreTest, TrimmingRemovesOnlyTheStoresOwnFiles) {
  SetRasterStoreFolder(folder_.string());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  // A good raster of key 0xff, moved outside the folder and linked from its name there.
  raster_store::Save(0xff, s, 8);
  const fs::path outside = fs::path(NC_TEST_BINARY_DIR) / "raster-store-outside.raster";
  const fs::path link = raster_store::PathOf(0xff);
  fs::rename(link, outside);
  fs::create_symlink(outside, link);
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(2);
  const fs::path foreign = folder_ / "notes.raster";
  std::ofstream(foreign) << "notes";
  fs::last_write_time(foreign, past);
  for (uint64_t key = 1; key <= 4; ++key) raster_store::Save(key, s, 2);
  SDL_FreeSurface(s);
  EXPECT_TRUE(fs::exists(foreign));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_EQ(raster_store::Load(0xff), nullptr) << "never read through a link";
  size_t own = 0;
  for (uint64_t key = 1; key <= 4; ++key) own += fs::exists(raster_store::PathOf(key)) ? 1 : 0;
  EXPECT_EQ(own, 2u);
  fs::remove(outside);
}

// A launch killed while writing leaves "<name>.tmp<pid>" behind; the next launch removes
// those whose writer is gone or that are older than any write takes, and keeps a live
// launch's fresh one.
TEST_F(RasterStoreTest, TemporariesOfEndedLaunchesAreRemoved) {
  fs::create_directories(folder_);
  const std::string name = "0123456789abcdef.raster.tmp";
  const fs::path dead = folder_ / (name + "2147483646");  // beyond any process id
  const fs::path live = folder_ / (name + std::to_string(::getppid()));
  const fs::path old = folder_ / ("fedcba9876543210.raster.tmp" + std::to_string(::getppid()));
  const fs::path foreign = folder_ / "notes.tmp1";
  for (const fs::path& p : {dead, live, old, foreign}) std::ofstream(p) << "part";
  fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(1));
  SetRasterStoreFolder(folder_.string());
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(foreign));
}

// Found by fuzzing: a format word that says 32 bits in 3 bytes a pixel was read as a
// surface of that other layout (rows of up to 3 pixels still have the length of the
// file's). Only packed 4-byte formats are read.
TEST_F(RasterStoreTest, APixelFormatOfAnotherLayoutReadsAsMissing) {
  SetRasterStoreFolder(folder_.string());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 3, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  raster_store::Save(9, s, 8);
  SDL_FreeSurface(s);
  SDL_Surface* back = raster_store::Load(9);
  ASSERT_NE(back, nullptr);
  SDL_FreeSurface(back);
  {
    std::fstream f(raster_store::PathOf(9), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(24);  // the low byte of the format word: bytes a pixel
    f.put('\x03');
  }
  EXPECT_EQ(raster_store::Load(9), nullptr);
}

}  // namespace
}  // namespace platform

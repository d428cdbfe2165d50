#include "app/frame_pacer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/log.h"

namespace app {
namespace {

// Runs `frames` frames that each take `work` seconds and present (or not), starting each
// frame when the pacer says; a vsync that waits holds every present until the next
// refresh of a `displayHz` display. Returns the start of the frame after the last.
struct Loop {
  FramePacer& pacer;
  double now = 0;
  double Run(int frames, double work, bool presented, bool vsyncWaits = false,
             double displayHz = 60) {
    for (int i = 0; i < frames; ++i) {
      const double start = now;
      double end = start + work;
      if (presented && vsyncWaits) {
        const double period = 1.0 / displayHz;
        end = (std::floor(end / period) + 1) * period;
      }
      now = std::max(end, pacer.FrameDone(start, end, presented));
    }
    return now;
  }
};

TEST(FramePacer, RunsAtTheDisplaysRateOrTheCapWhicheverIsLower) {
  struct Case {
    int refreshHz, cap;
    double hz;
  };
  const Case cases[] = {{60, 0, 60},  {90, 0, 90},   {120, 0, 120}, {0, 0, 60},
                        {120, 60, 60}, {60, 144, 60}, {0, 30, 30},   {144, 100, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.refreshHz) + " Hz, cap " + std::to_string(c.cap));
    FramePacer pacer({c.refreshHz, c.cap, false});
    EXPECT_NEAR(pacer.Interval(), 1.0 / c.hz, 1e-12);
    // Paced by the clock: a second of 2 ms frames makes as many frames as the rate.
    Loop loop{pacer};
    loop.Run(1, 0.002, true);
    const double start = loop.now;
    loop.Run(static_cast<int>(c.hz), 0.002, true);
    EXPECT_NEAR(loop.now - start, 1.0, 1e-6);
  }
}

TEST(FramePacer, TrustsAVsyncThatWaitsAndKeepsLeftOutFramesOnTheClock) {
  FramePacer pacer({60, 0, true});
  Loop loop{pacer};
  loop.Run(30, 0.003, true, /*vsyncWaits=*/true);
  EXPECT_TRUE(pacer.PacedByVsync());
  // Presented frames start as soon as the present comes back: no wait of the loop's own.
  const double end = 0.5 + 0.003 + 1e-4;
  EXPECT_EQ(pacer.FrameDone(0.5, end, true), end);
  // A frame left out presents nothing, so vsync cannot hold it: the clock does, a whole
  // interval after the last frame, however many are left out.
  const double idle = pacer.FrameDone(end, end + 0.001, false);
  EXPECT_NEAR(idle, end + 1.0 / 60.0, 1e-9);
  EXPECT_NEAR(pacer.FrameDone(idle, idle + 0.001, false), idle + 1.0 / 60.0, 1e-9);
  EXPECT_TRUE(pacer.PacedByVsync());

  // A cap below the display's rate is held by the clock on top of vsync.
  FramePacer capped({120, 60, true});
  Loop slow{capped};
  slow.Run(1, 0.002, true, true, 120);
  const double start = slow.now;
  slow.Run(60, 0.002, true, true, 120);
  EXPECT_NEAR(slow.now - start, 1.0, 0.01);
  EXPECT_TRUE(capped.PacedByVsync());
}

TEST(FramePacer, FallsBackToTheClockWhenVsyncDoesNotWait) {
  platform::LogCapture log;
  FramePacer pacer({60, 0, true});
  Loop loop{pacer};
  // Presents come back after a millisecond: eight of them in a row give it away.
  loop.Run(static_cast<int>(FramePacer::kProbeFrames), 0.001, true);
  EXPECT_TRUE(pacer.PacedByVsync()) << "not judged before eight intervals";
  loop.Run(1, 0.001, true);
  EXPECT_FALSE(pacer.PacedByVsync());
  EXPECT_TRUE(log.Contains("vsync does not wait for the display here"));
  EXPECT_THAT(pacer.Describe(), ::testing::HasSubstr("60 frames a second (16.67 ms), paced by the clock"));
  // From then on the clock holds 60 frames a second.
  const double start = loop.now;
  loop.Run(60, 0.001, true);
  EXPECT_NEAR(loop.now - start, 1.0, 1e-6);

  // Slow frames (a long first frame, a heavy scene) are no sign either way.
  FramePacer slow({60, 0, true});
  Loop heavy{slow};
  heavy.Run(20, 0.030, true);
  EXPECT_TRUE(slow.PacedByVsync());
}

TEST(FramePacer, TheClockKeepsTheDisplaysExactPeriodForMinutes) {
  struct Case {
    int refreshHz;
    const char* said;
  };
  const Case cases[] = {{60, "60 frames a second (16.67 ms), paced by the clock; measured mean "
                             "interval 16.67 ms"},
                        {90, "(11.11 ms), paced by the clock; measured mean interval 11.11 ms"},
                        {120, "(8.33 ms), paced by the clock; measured mean interval 8.33 ms"},
                        {0, "(16.67 ms), paced by the clock; measured mean interval 16.67 ms"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.refreshHz) + " Hz");
    FramePacer pacer({c.refreshHz, 0, false});
    const double period = 1.0 / (c.refreshHz > 0 ? c.refreshHz : 60);
    // Ten minutes of frames whose work varies from 3 % to 45 % of the period.
    Loop loop{pacer};
    loop.now = 1000.25;  // a steady clock's arbitrary origin
    const double start = loop.now;
    const int frames = static_cast<int>(std::lround(600 / period));
    for (int i = 0; i < frames; ++i) loop.Run(1, period * (0.03 + 0.03 * (i * 7 % 15)), true);
    EXPECT_NEAR(loop.now - start, frames * period, 1e-6) << "no drift";
    EXPECT_NEAR(pacer.MeanInterval(), period, 1e-9);
    EXPECT_THAT(pacer.Describe(), ::testing::HasSubstr(c.said));
    EXPECT_THAT(pacer.Describe(), ::testing::Not(::testing::HasSubstr("took longer")));
    // A frame that overran is said, and the cadence goes on from its end.
    loop.Run(1, 2.5 * period, true);
    EXPECT_THAT(pacer.Describe(), ::testing::HasSubstr("(1 frame took longer than that)"));
    const double late = loop.now;
    loop.Run(10, 0.1 * period, true);
    EXPECT_NEAR(loop.now - late, 10 * period, 1e-9);
  }
}

TEST(FramePacer, GivesUpAVsyncThatKeepsABeatOfItsOwn) {
  platform::LogCapture log;
  // A virtual display whose vsync comes every 15.85 ms where the display says 60 Hz.
  FramePacer pacer({60, 0, true});
  Loop loop{pacer};
  loop.Run(static_cast<int>(FramePacer::kProbeFrames) + 2, 0.003, true, true, 1 / 0.01585);
  EXPECT_FALSE(pacer.PacedByVsync());
  EXPECT_TRUE(log.Contains("vsync waits 15.85 ms between presents, not the display's 16.67 ms"));
  // The loop turns vsync off; the clock then holds the display's period.
  const double start = loop.now;
  loop.Run(3600, 0.003, true);
  EXPECT_NEAR(loop.now - start, 60.0, 1e-6);

  // A 59.94 Hz display that says 60 keeps its vsync, and so does one at 90 Hz.
  for (const auto& [said, real] : {std::pair{60, 59.94}, {90, 90.0}}) {
    FramePacer near({said, 0, true});
    Loop beat{near};
    beat.Run(60, 0.003, true, true, real);
    EXPECT_TRUE(near.PacedByVsync()) << real << " Hz";
    EXPECT_NEAR(near.MeanInterval(), 1 / real, 1e-6);
  }
}

}  // namespace
}  // namespace app

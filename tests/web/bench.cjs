// The browser build's frame rate at phone sizes (make bench-web): a seeded autoplay run of
// SECONDS (default 30) at each size in headless Chromium, with the game's own figures: the
// frames it ran (fps: frames / seconds), and the time between frames (median as a rate,
// p50, p99), as app/web_main.cpp measures and logs them.
//
//   node tests/web/bench.cjs SITE [SECONDS]
'use strict';

const path = require('path');
const { serve, launch, waitForLine } = require('./support.cjs');

const site = path.resolve(process.argv[2] || 'build-web/site');
const seconds = Number(process.argv[3] || 30);

const SIZES = [
  { name: 'phone 412x915 @2.625', width: 412, height: 915, scale: 2.625 },
  { name: 'phone 390x844 @3', width: 390, height: 844, scale: 3 },
  { name: 'phone 360x640 @2', width: 360, height: 640, scale: 2 },
  { name: 'tablet 820x1180 @2', width: 820, height: 1180, scale: 2 },
  { name: 'landscape 915x412 @2.625', width: 915, height: 412, scale: 2.625 },
];

(async () => {
  const server = await serve(site);
  const browser = await launch(site);
  try {
    console.log(`${seconds} s of seeded autoplay (seed 7) per size; frame interval in ms`);
    console.log('size                          canvas px     fps  1/p50     p50    p99');
    for (const s of SIZES) {
      const context = await browser.newContext({
        viewport: { width: s.width, height: s.height }, deviceScaleFactor: s.scale,
        isMobile: true, hasTouch: true });
      const page = await context.newPage();
      // The game's own figures: the time between its frames (animation frame to animation
      // frame) over the run, logged when the run reaches its bound.
      const figures = waitForLine(page, /^frame times over/, (seconds + 90) * 1000);
      await page.goto(`${server.base}?autoplay&seed=7&seconds=${seconds}`);
      const line = (await figures).text();
      const canvas = await page.evaluate(() => {
        const c = document.getElementById('canvas');
        return `${c.width}x${c.height}`;
      });
      await context.close();
      const m = /over (\d+) frames: interval median ([\d.]+) ms, p99 ([\d.]+) ms/.exec(line);
      if (!m) throw new Error(`unexpected figures line: ${line}`);
      const p50 = Number(m[2]);
      const p99 = Number(m[3]);
      const fps = Number(m[1]) / seconds;
      console.log(`${s.name.padEnd(30)}${canvas.padEnd(12)}${fps.toFixed(1).padStart(6)}` +
                  `${(1000 / p50).toFixed(1).padStart(8)}${p50.toFixed(1).padStart(7)}${p99.toFixed(1).padStart(7)}`);
    }
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => {
  console.error(`bench-web failed: ${e.message}`);
  process.exitCode = 1;
});

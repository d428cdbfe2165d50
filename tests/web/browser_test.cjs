// The browser test of the web build: the built page in headless Chromium, as a phone
// (412 x 915 CSS pixels, device scale 2.625, touch).
//
//   node tests/web/browser_test.cjs SITE OUT            the test (make test-web)
//   node tests/web/browser_test.cjs SITE OUT --measure  the figures: first frame (5 loads)
//                                                        and a 60 s autoplay run's frame times
//
// The test: the home screen is drawn (screenshot) on a page with nothing to scroll, select
// or zoom; a tap on Play starts a run and the sound (the mixer's output is listened to); a
// few seconds of play with tilt (device motion events) and keys (screenshot); a hidden tab
// pauses the run (screenshot); then a seeded autoplay run to its end stores a best score,
// which is there again after a reload (read from the save folder, and shown on the home
// screen: screenshot). Any error in the browser's console, or an uncaught exception,
// fails it. Screenshots and the console's log are written to OUT.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { execSync } = require('child_process');

const site = path.resolve(process.argv[2] || 'build-web/site');
const out = path.resolve(process.argv[3] || 'build-web/test-web');
const measure = process.argv.includes('--measure');
const { chromium } = require(path.join(path.dirname(site), 'node_modules', 'playwright-core'));

const PHONE = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
// --measure only: another device scale (NC_WEB_SCALE=1 draws a seventh of the pixels), to
// tell the game's own cost from the browser's.
if (measure && process.env.NC_WEB_SCALE) PHONE.deviceScaleFactor = Number(process.env.NC_WEB_SCALE);
// Where the home screen's Play button is on that phone, in CSS pixels (its centre).
const PLAY = { x: 206, y: 723 };
// And the pause menu's Continue.
const CONTINUE = { x: 206, y: 407 };

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.svg': 'image/svg+xml' };

// A static server for SITE on 127.0.0.1, at a free port.
function serve() {
  return new Promise((resolve) => {
    const server = http.createServer((req, res) => {
      const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
      const file = path.join(site, name === '/' ? 'index.html' : name);
      if (!file.startsWith(site + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
        res.writeHead(404);
        res.end();
        return;
      }
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
      fs.createReadStream(file).pipe(res);
    });
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execSync(`command -v ${name}`, { encoding: 'utf8' }).trim();
    } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (scripts/install-web-deps installs it)');
}

async function launch() {
  const args = ['--enable-unsafe-swiftshader'];
  // Chromium's sandbox refuses to start as root (CI containers).
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return chromium.launch({ executablePath: chromiumPath(), args });
}

// Keeps every console line; errors are the test's failures.
function watch(page, log, errors) {
  page.on('console', (m) => {
    log.push(`[${m.type()}] ${m.text()}`);
    if (m.type() === 'error') errors.push(m.text());
  });
  page.on('pageerror', (e) => {
    log.push(`[pageerror] ${e}`);
    errors.push(String(e));
  });
}

function waitForLine(page, pattern, timeout) {
  return page.waitForEvent('console', { predicate: (m) => pattern.test(m.text()), timeout });
}

// The stored values of the save folder, as the game wrote them (null: no file yet).
async function savedValues(page) {
  return page.evaluate(() => {
    try {
      return JSON.parse(Module.FS.readFile('/save/settings.json', { encoding: 'utf8' })).values;
    } catch (e) {
      return null;
    }
  });
}

async function waitForSavesCopied(page) {
  await page.waitForFunction(() => Module.ncSavesPending && !Module.ncSavesPending(), null, { timeout: 10000 });
}

// The game's own clock (game seconds; it stands still while the game is paused).
function gameSeconds(page) {
  return page.evaluate(() => Module._nc_game_seconds());
}

// Tells the page that its tab is hidden or shown again, as a browser does.
async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', { value: h, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: h ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

// The character's x in the world (grows to the right).
function playerX(page) {
  return page.evaluate(() => Module._nc_player_x());
}

// A finger held at (x, y) CSS px for `ms`, through the browser's own touch input.
async function holdFinger(page, cdp, x, y, ms) {
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
  await page.waitForTimeout(ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// How far the character moves while `act` runs (world units, + to the right), summed
// from samples so that a wrap from one side of the screen to the other does not count.
async function moveDuring(page, act) {
  let done = false;
  let moved = 0;
  let last = await playerX(page);
  const sampling = (async () => {
    while (!done) {
      await page.waitForTimeout(30);
      const x = await playerX(page);
      if (Math.abs(x - last) < 1) moved += x - last;
      last = x;
    }
  })();
  await act();
  done = true;
  await sampling;
  return moved;
}

async function tilt(page, x) {
  // A phone held upright, leaning sideways: gravity's reaction in m/s^2.
  await page.evaluate((gx) => {
    window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
      accelerationIncludingGravity: { x: gx, y: 6.0, z: 7.5 }, interval: 16 }));
  }, x);
}

// CPU seconds (user + system) used so far by this test and every process below it, the
// browser's included (Linux /proc; the browser's helpers are not reaped by this process,
// so its own usage misses them). null where unknown.
function treeCpuSeconds() {
  try {
    const root = process.pid;
    const stats = fs.readdirSync('/proc').filter((d) => /^\d+$/.test(d)).map((pid) => {
      try {
        const f = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
        const rest = f.slice(f.lastIndexOf(')') + 2).split(' ');
        return { pid: Number(pid), ppid: Number(rest[1]), ticks: Number(rest[11]) + Number(rest[12]) };
      } catch (e) {
        return null;
      }
    }).filter(Boolean);
    const mine = new Set([root]);
    for (let grew = true; grew;) {
      grew = false;
      for (const p of stats) if (!mine.has(p.pid) && mine.has(p.ppid)) { mine.add(p.pid); grew = true; }
    }
    const ticks = stats.filter((p) => mine.has(p.pid)).reduce((a, p) => a + p.ticks, 0);
    return ticks / 100;  // USER_HZ
  } catch (e) {
    return null;
  }
}

async function test(base) {
  const browser = await launch();
  const context = await browser.newContext(PHONE);
  // The motion permission refused, as an iPhone's player may: the game must steer by touch.
  await context.addInitScript(() => {
    for (const kind of [window.DeviceMotionEvent, window.DeviceOrientationEvent])
      if (kind) kind.requestPermission = () => Promise.resolve('denied');
  });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const log = [];
  const errors = [];
  watch(page, log, errors);
  const step = (what) => log.push(`--- ${what}`);
  try {
    step('home screen');
    // Seeded, so every run of the test climbs the same platforms.
    await page.goto(base + '?seed=7');
    await waitForLine(page, /first frame drawn/, 30000);
    await page.waitForTimeout(500);
    await page.screenshot({ path: path.join(out, 'home.png') });
    // The page as a phone app: nothing to scroll, select or zoom, the canvas on the whole
    // viewport.
    const shape = await page.evaluate(() => {
      const c = document.getElementById('canvas').getBoundingClientRect();
      const body = getComputedStyle(document.body);
      return { scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
               view: [innerWidth, innerHeight], canvas: [c.width, c.height],
               select: body.userSelect || body.webkitUserSelect,
               touch: getComputedStyle(document.getElementById('canvas')).touchAction };
    });
    const [w, h] = shape.view;
    if (shape.scroll[0] > w || shape.scroll[1] > h || shape.canvas[0] !== w || shape.canvas[1] !== h ||
        shape.select !== 'none' || shape.touch !== 'none')
      throw new Error(`the page is not laid out as a full-screen app: ${JSON.stringify(shape)}`);

    step('tap on Play');
    const started = waitForLine(page, /scene Game loaded/, 10000);
    await page.touchscreen.tap(PLAY.x, PLAY.y);
    await started.catch(() => {
      throw new Error(`a tap at (${PLAY.x}, ${PLAY.y}) CSS px, where Play is on the home screen, started no run`);
    });
    // Browsers keep sound suspended until a tap; that tap must have started it.
    const audio = await page.evaluate(() =>
      Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none');
    if (audio !== 'running') throw new Error(`sound did not start with the tap (audio context: ${audio})`);
    // Listens to what the game's mixer sends to the speakers from now on.
    await page.evaluate(() => {
      const a = Module.SDL2;
      window.ncListener = a.audioContext.createAnalyser();
      window.ncLoudest = 0;
      a.audio.scriptProcessorNode.connect(window.ncListener);
      const samples = new Float32Array(window.ncListener.fftSize);
      window.ncListen = setInterval(() => {
        window.ncListener.getFloatTimeDomainData(samples);
        for (const v of samples) window.ncLoudest = Math.max(window.ncLoudest, Math.abs(v));
      }, 50);
    });

    step('the tab hidden: the run pauses');
    await page.waitForTimeout(800);
    await setHidden(page, true);
    await page.waitForTimeout(400);
    await page.screenshot({ path: path.join(out, 'hidden-paused.png') });
    const pausedAt = await gameSeconds(page);
    await page.waitForTimeout(400);
    if ((await gameSeconds(page)) !== pausedAt)
      throw new Error('the game time went on while the tab was hidden');
    await setHidden(page, false);
    await page.touchscreen.tap(CONTINUE.x, CONTINUE.y);
    await page.waitForTimeout(300);
    if (!((await gameSeconds(page)) > pausedAt))
      throw new Error(`the run did not go on after a tap on Continue at (${CONTINUE.x}, ${CONTINUE.y})`);

    step('the refused motion permission: touch steering, and a line that says so');
    const refusal = await page.evaluate(() => {
      const n = document.getElementById('notice');
      return n.classList.contains('shown') ? n.textContent : '';
    });
    if (!/finger/.test(refusal)) throw new Error(`no line on screen after the motion permission was refused (${JSON.stringify(refusal)})`);
    await page.screenshot({ path: path.join(out, 'touch-steering.png') });
    // Beside the buttons (pause at the top right, the shell at the bottom right).
    // Short holds, there and back, so that she keeps to her platforms.
    const right = await moveDuring(page, () => holdFinger(page, cdp, 330, 480, 250));
    const left = await moveDuring(page, () => holdFinger(page, cdp, 80, 480, 250));
    log.push(`a finger held right moved the granny ${right.toFixed(2)}, left ${left.toFixed(2)}`);
    if (!(right > 0.2) || !(left < -0.2))
      throw new Error(`a finger held on the right / left moved the granny by ${right} / ${left}`);

    step('deviceorientation alone steers');
    const orient = (gamma) => page.evaluate((g) => window.dispatchEvent(
      new DeviceOrientationEvent('deviceorientation', { alpha: 0, beta: 45, gamma: g })), gamma);
    const leanFor = (gamma, ms) => moveDuring(page, async () => {
      for (let t = 0; t < ms; t += 40) {
        await orient(gamma);
        await page.waitForTimeout(40);
      }
    });
    // Held level first (the reading the game's calibration may take), then leaned.
    await orient(0);
    await page.waitForTimeout(100);
    const tiltRight = await leanFor(15, 250);
    const tiltLeft = await leanFor(-15, 250);
    await orient(0);
    log.push(`deviceorientation gamma +15 moved the granny ${tiltRight.toFixed(2)}, -15 ${tiltLeft.toFixed(2)}`);
    if (!(tiltRight > 0.2) || !(tiltLeft < -0.2))
      throw new Error(`deviceorientation gamma +15 / -15 moved the granny by ${tiltRight} / ${tiltLeft}`);

    step('a few seconds of play: tilt and keys');
    await page.screenshot({ path: path.join(out, 'run.png') });
    await page.keyboard.press('KeyD');
    await page.keyboard.press('Space');
    for (let i = 0; i < 20; i++) {
      await tilt(page, i < 10 ? -1.5 : 1.5);
      await page.waitForTimeout(50);
    }
    const loudest = await page.evaluate(() => { clearInterval(window.ncListen); return window.ncLoudest; });
    log.push(`loudest sample in the first seconds of play: ${loudest.toFixed(3)}`);
    if (!(loudest > 0.01)) throw new Error(`the run made no sound (loudest sample ${loudest})`);

    step('a seeded autoplay run to its end stores the best score');
    // The page plays in real time and its frame times vary, so the run's length does too
    // (runs of this seed have lasted from under a minute to over two on a busy machine).
    const ended = waitForLine(page, /^run: seed=7 /, 300000).catch(() => {
      throw new Error('the seeded autoplay run did not end within 5 minutes');
    });
    await page.goto(base + '?autoplay&seed=7&runs=1');
    const summary = (await ended).text();
    const best = Number((/ best=(\d+)/.exec(summary) || [])[1]);
    await waitForSavesCopied(page);
    const before = await savedValues(page);
    if (!before || !before.SCORE_PREFIX || before.SCORE_PREFIX.int !== best || !(best > 0))
      throw new Error(`the run's best score ${best} is not in the save folder: ${JSON.stringify(before)}`);

    step('after a reload the best score is still there');
    await page.goto(base);
    await waitForLine(page, /first frame drawn/, 30000);
    const after = await savedValues(page);
    if (!after || !after.SCORE_PREFIX || after.SCORE_PREFIX.int !== best)
      throw new Error(`after a reload the saved best score is ${JSON.stringify(after && after.SCORE_PREFIX)}, not ${best}`);
    await page.waitForTimeout(500);
    await page.screenshot({ path: path.join(out, 'home-after-reload.png') });
    log.push(`best score ${best} kept across the reload`);
  } finally {
    const cpu = treeCpuSeconds();
    if (cpu !== null) log.push(`CPU of the test and the browser: ${cpu.toFixed(1)} s (user + system)`);
    fs.writeFileSync(path.join(out, 'console.log'), log.join('\n') + '\n');
    await browser.close();
  }
  if (errors.length) throw new Error('errors in the browser console:\n  ' + errors.join('\n  '));
}

function percentile(values, q) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
}

async function figures(base) {
  const browser = await launch();
  const firsts = [];
  for (let i = 0; i < 5; i++) {
    // A new context each time: nothing cached, nothing saved.
    const context = await browser.newContext(PHONE);
    const page = await context.newPage();
    const line = waitForLine(page, /first frame drawn/, 30000);
    await page.goto(base);
    firsts.push(Number(/drawn (\d+) ms/.exec((await line).text())[1]));
    await context.close();
  }
  console.log(`first frame after page load: ${firsts.join(', ')} ms; median ${percentile(firsts, 0.5)} ms`);
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const times = waitForLine(page, /^frame times over/, 120000);
  await page.goto(base + '?autoplay&seed=7&seconds=60');
  console.log((await times).text());
  await page.screenshot({ path: path.join(out, 'autoplay-60s.png') });
  await browser.close();
}

(async () => {
  fs.mkdirSync(out, { recursive: true });
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}/`;
  try {
    if (measure) await figures(base);
    else await test(base);
    if (!measure) console.log(`browser test passed; screenshots and console log in ${out}`);
  } catch (e) {
    console.error(`browser test failed: ${e.message}\n(console log and screenshots in ${out})`);
    process.exitCode = 1;
  } finally {
    server.close();
  }
})();

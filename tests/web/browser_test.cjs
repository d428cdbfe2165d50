// The browser test of the web build: the built page in headless Chromium, as a phone
// (412 x 915 CSS pixels, device scale 2.625, touch), served as a static host serves it
// (scripts/web/serve.py).
//
//   node tests/web/browser_test.cjs SITE OUT            the test (make test-web)
//   node tests/web/browser_test.cjs SITE OUT --measure  the figures: first frame (5 loads)
//                                                        and a 60 s autoplay run's frame times
//
// The test, one phone session for the game and one page for a start from a file:
// - the home screen is drawn (screenshot) on a page with nothing to scroll, select or
//   zoom; the manifest parses and its icons load at their sizes;
// - the motion permission refused: a tap on Play starts a run and the sound (the mixer's
//   output is listened to), a line on screen says to steer by touch, and a finger held
//   right / left moves the granny (screenshot); the screen is kept awake during the run;
//   a hidden tab pauses the run and lets the screen sleep; the
//   deviceorientation angles alone steer; tilt (device motion) and keys play on;
// - two tabs: while tab A plays a seeded autoplay run to its end, tab B shows that the game
//   is open elsewhere (screenshot); A closed, B starts with everything A stored, and a
//   reload keeps it (screenshot); the site's storage cleared under B, its next save
//   writes the whole state again;
// - offline: the reloaded page starts and plays from the service worker's cache
//   (screenshot); a second build served replaces the whole cache, the first one's gone;
// - a page opened from a file says what to do (screenshot);
// - the server sends compressed copies and the cache headers;
// - a friend's challenge (a page of its own): a damaged link says so on screen and in the
//   console and the game starts as usual; a challenge put in the open page's fragment
//   starts its climb; a challenge address opens its climb with the
//   offer (screenshot), the autopilot plays it to its end and the death menu says who got
//   higher (screenshot); "Challenge a friend" there copies an address holding the run's
//   record, the sender's path included (screenshot).
// Any error in the browser's console, or an uncaught exception, fails it (the start from a
// file: any but its own message). Screenshots and the console's log are written to OUT.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const { serve, launch, percentile, waitForLine } = require('./support.cjs');

const site = path.resolve(process.argv[2] || 'build-web/site');
const out = path.resolve(process.argv[3] || 'build-web/test-web');
const measure = process.argv.includes('--measure');

const PHONE = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true };
// --measure only: another device scale (NC_WEB_SCALE=1 draws a seventh of the pixels), to
// tell the game's own cost from the browser's.
if (measure && process.env.NC_WEB_SCALE) PHONE.deviceScaleFactor = Number(process.env.NC_WEB_SCALE);
// Where the home screen's Play button is on that phone, in CSS pixels (its centre): left
// of the middle, the daily climb's button beside it (8 + 236 / 2 reference pixels, at the
// phone's interface scale, 412 / 540).
const PLAY = { x: Math.round(206 - (8 + 236 / 2) * (412 / 540)), y: 723 };
// And the pause menu's Continue.
const CONTINUE = { x: 206, y: 407 };
// The friend's challenge the test opens: a layout seed and theme in which the autopilot
// (its own seed) tends to fall within a minute, to keep the case short.
const CHALLENGE = { seed: 901, theme: 'Hell', score: 40, autopilotSeed: 3 };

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

// The manifest parses, names the game and its start, and its icons (and the apple touch
// icon) load at the sizes they claim.
async function checkManifest(page) {
  const found = await page.evaluate(async () => {
    const link = document.querySelector('link[rel=manifest]');
    const manifest = await (await fetch(link.href)).json();
    const size = (src) => new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve(`${img.naturalWidth}x${img.naturalHeight}`);
      img.onerror = () => resolve('failed');
      img.src = new URL(src, link.href).href;
    });
    const icons = [];
    for (const icon of manifest.icons) icons.push({ ...icon, loaded: await size(icon.src) });
    const apple = await size(document.querySelector('link[rel=apple-touch-icon]').href);
    return { manifest, icons, apple };
  });
  const m = found.manifest;
  const problems = [];
  if (!m.name || !m.short_name || !m.start_url) problems.push('name, short_name or start_url missing');
  if (!['standalone', 'fullscreen'].includes(m.display)) problems.push(`display ${m.display}`);
  if (m.orientation !== 'portrait') problems.push(`orientation ${m.orientation}`);
  if (!m.theme_color || !m.background_color) problems.push('no theme or background colour');
  for (const want of [['192x192', 'any'], ['512x512', 'any'], ['512x512', 'maskable']]) {
    const icon = found.icons.find((i) => i.sizes === want[0] && i.purpose === want[1] && i.type === 'image/png');
    if (!icon) problems.push(`no ${want[1]} PNG icon of ${want[0]}`);
    else if (icon.loaded !== want[0]) problems.push(`${icon.src} loaded as ${icon.loaded}`);
  }
  if (found.apple !== '180x180') problems.push(`apple-touch-icon.png loaded as ${found.apple}`);
  if (problems.length) throw new Error(`the manifest: ${problems.join('; ')}`);
}

// The service worker's caches and what each holds (paths with their queries).
function cachedFiles(page) {
  return page.evaluate(async () => {
    const all = {};
    for (const key of await caches.keys())
      all[key] = (await (await caches.open(key)).keys()).map((r) => { const u = new URL(r.url); return u.pathname + u.search; });
    return all;
  });
}

// The page's build version (index.html's VERSION).
function pageVersion(page) {
  return page.evaluate(() => VERSION);
}

// Writes a second build over the served one: the same files under another version, as
// a new build's page and service worker name them.
function serveSecondBuild(served, first) {
  const second = first.split('').reverse().join('');
  for (const name of ['index.html', 'sw.js']) {
    const file = path.join(served, name);
    fs.writeFileSync(file, fs.readFileSync(file, 'utf8').split(first).join(second));
    for (const z of ['.gz', '.br']) fs.rmSync(file + z, { force: true });
  }
  return second;
}

function get(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (res) => {
      res.resume();
      res.on('end', () => resolve(res.headers));
    }).on('error', reject);
  });
}

// The server sends the precompressed copies where they are accepted, caches versioned
// files for good and revalidates the page and the service worker.
async function checkHeaders(base, version) {
  const problems = [];
  const wasm = await get(`${base}nanaclimb.wasm?v=${version}`, { 'Accept-Encoding': 'gzip, deflate, br' });
  if (wasm['content-encoding'] !== 'br') problems.push(`wasm sent as ${wasm['content-encoding']}, not br`);
  if (!/immutable/.test(wasm['cache-control'] || '')) problems.push(`wasm cached as ${wasm['cache-control']}`);
  if (wasm['content-type'] !== 'application/wasm') problems.push(`wasm typed ${wasm['content-type']}`);
  const gz = await get(`${base}nanaclimb.data?v=${version}`, { 'Accept-Encoding': 'gzip' });
  if (gz['content-encoding'] !== 'gzip') problems.push(`data sent as ${gz['content-encoding']} to a gzip-only client`);
  for (const name of ['', 'index.html', 'sw.js']) {
    const h = await get(base + name, { 'Accept-Encoding': 'br' });
    if (h['cache-control'] !== 'no-cache') problems.push(`/${name} cached as ${h['cache-control']}`);
  }
  if (problems.length) throw new Error(`the server's headers: ${problems.join('; ')}`);
}

// A challenge record's text form (meta/challenge.h), as the game writes one, without a
// ghost: "NCCH", version 1, seed, theme, score, height, name, ghost, CRC-32; base64url.
function challengeText(seed, theme, score, height) {
  const parts = [Buffer.from('NCCH'), Buffer.from([1])];
  const u32 = (v) => { const b = Buffer.alloc(4); b.writeUInt32LE(v >>> 0); return b; };
  const f32 = (v) => { const b = Buffer.alloc(4); b.writeFloatLE(v); return b; };
  parts.push(u32(seed), Buffer.from([theme.length]), Buffer.from(theme), u32(score), f32(height),
             Buffer.from([0]), u32(0));
  const body = Buffer.concat(parts);
  return Buffer.concat([body, u32(crc32(body))]).toString('base64url');
}

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c & 1) ? (0xedb88320 ^ (c >>> 1)) : (c >>> 1);
  }
  return (c ^ 0xffffffff) >>> 0;
}

// What a challenge address holds: its record's fields, or null when it holds none that is
// whole (the checksum checked).
function readChallenge(address) {
  const m = /#challenge=([A-Za-z0-9_-]+)$/.exec(address);
  if (!m) return null;
  const b = Buffer.from(m[1], 'base64url');
  if (b.length < 31 || b.toString('latin1', 0, 4) !== 'NCCH' || b[4] !== 1) return null;
  if (crc32(b.subarray(0, b.length - 4)) !== b.readUInt32LE(b.length - 4)) return null;
  let at = 5;
  const seed = b.readUInt32LE(at); at += 4;
  const theme = b.toString('latin1', at + 1, at + 1 + b[at]); at += 1 + b[at];
  const score = b.readInt32LE(at); at += 8;
  at += 1 + b[at];
  const ghostBytes = b.readUInt32LE(at);
  return { seed, theme, score, ghostBytes, length: m[1].length };
}

// Where the death menu's "Challenge a friend" is on the phone (CSS px): the bonus start's
// row (84 px tall, its top 606 px below the panel's) of the 460 x 830 panel centred in the
// view, the 540 x 960 layout scaled to fit.
function challengeButton() {
  const k = Math.min(PHONE.viewport.width / 540, PHONE.viewport.height / 960);
  const top = PHONE.viewport.height / 2 - 415 * k;
  return { x: PHONE.viewport.width / 2, y: top + (606 + 42) * k };
}

// A friend's challenge, on a phone of its own (nothing stored yet): a bad link, then a good
// one played to its end and sent back.
async function challenge(browser, base, log, errors) {
  const context = await browser.newContext(PHONE);
  // The clipboard kept by the page itself (headless Chromium has no clipboard to read), and
  // no share sheet, as on a desktop browser: the link is copied.
  await context.addInitScript(() => {
    window.ncCopied = null;
    Object.defineProperty(navigator, 'share', { configurable: true, value: undefined });
    Object.defineProperty(navigator, 'clipboard', { configurable: true, value: {
      writeText: (t) => { window.ncCopied = t; return Promise.resolve(); } } });
  });
  const page = await context.newPage();
  const mine = [];
  watch(page, log, mine);
  const step = (what) => log.push(`--- ${what}`);
  try {
    step('challenge: a damaged link says so, and the game starts as usual');
    const good = challengeText(CHALLENGE.seed, CHALLENGE.theme, CHALLENGE.score, CHALLENGE.score + 0.5);
    const damaged = good.slice(0, 20) + (good[20] === 'A' ? 'B' : 'A') + good.slice(21);
    const refused = waitForLine(page, /challenge link cannot be opened: the challenge is damaged/, 30000);
    await page.goto(base + '#challenge=' + damaged);
    await refused.catch(() => { throw new Error('a damaged challenge link was not refused in the console'); });
    await waitForLine(page, /first frame drawn/, 30000);
    const said = await page.evaluate(() => document.getElementById('notice').textContent);
    if (!/cannot be opened/.test(said)) throw new Error(`a damaged challenge link says on screen: '${said}'`);
    await page.screenshot({ path: path.join(out, 'challenge-bad-link.png') });
    const refusals = mine.filter((e) => /challenge link cannot be opened/.test(e));
    if (refusals.length !== 1) throw new Error(`the damaged link's refusal: ${JSON.stringify(mine)}`);
    mine.length = 0;

    step('challenge: a link opened in the open page (its fragment changed) starts its climb');
    const changed = waitForLine(page, new RegExp(`challenge climb: Challenge from a friend: beat ${CHALLENGE.score}$`), 30000);
    await page.evaluate((text) => { location.hash = 'challenge=' + text; }, good);
    await changed.catch(() => { throw new Error('a challenge put in the open page\'s fragment did not start its climb'); });

    step('challenge: its address opens the climb, played to its end');
    const offered = waitForLine(page, new RegExp(`challenge climb: Challenge from a friend: beat ${CHALLENGE.score}$`), 30000);
    const ended = waitForLine(page, /^challenge ended: /, 300000);
    const summary = waitForLine(page, new RegExp(`^run: seed=${CHALLENGE.autopilotSeed} `), 300000);
    await page.goto(`${base}?autoplay&seed=${CHALLENGE.autopilotSeed}&runs=1#challenge=${good}`);
    await offered.catch(() => { throw new Error('the challenge address did not open its climb with its offer'); });
    await page.waitForTimeout(1200);
    await page.screenshot({ path: path.join(out, 'challenge-start.png') });
    const verdict = (await ended.catch(() => { throw new Error('the challenge climb did not end within 5 minutes'); })).text();
    const run = (await summary).text();
    const score = Number((/ score=(\d+)/.exec(run) || [])[1]);
    const want = score > CHALLENGE.score ? ': you win!' : score === CHALLENGE.score ? ' too: a tie!' : ': your friend wins.';
    if (verdict !== `challenge ended: You climbed ${score} - your friend ${CHALLENGE.score}${want}`)
      throw new Error(`the end of a challenge climb scored ${score} says '${verdict}'`);
    if (!new RegExp(` theme=${CHALLENGE.theme} `).test(run)) throw new Error(`the challenge was not climbed in its theme: ${run}`);
    log.push(verdict);
    await page.waitForTimeout(800);
    await page.screenshot({ path: path.join(out, 'challenge-end.png') });

    step('challenge: "Challenge a friend" copies an address holding the run');
    const at = challengeButton();
    await page.touchscreen.tap(at.x, at.y);
    await page.waitForFunction(() => window.ncCopied, null, { timeout: 10000 })
      .catch(() => { throw new Error('"Challenge a friend" copied no address'); });
    const copied = await page.evaluate(() => window.ncCopied);
    const back = readChallenge(copied);
    if (!copied.startsWith(base + '#challenge=') || !back || back.seed !== CHALLENGE.seed ||
        back.theme !== CHALLENGE.theme || back.score !== score || !(back.ghostBytes > 0))
      throw new Error(`the copied challenge address holds ${JSON.stringify(back)}: ${copied.slice(0, 120)}`);
    await page.waitForFunction(() => /copied/.test(document.getElementById('notice').textContent), null, { timeout: 5000 })
      .catch(() => { throw new Error('no line on screen says the challenge link was copied'); });
    await page.waitForTimeout(400);
    await page.screenshot({ path: path.join(out, 'challenge-offer.png') });
    log.push(`challenge sent back: score ${back.score}, ghost ${back.ghostBytes} bytes, address fragment ${back.length} characters`);
  } finally {
    errors.push(...mine);
    await context.close();
  }
}

// Opened from a file, the page says what to do instead of loading for good.
async function fromFile(browser) {
  const context = await browser.newContext(PHONE);
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  try {
    await page.goto('file://' + path.join(site, 'index.html'));
    await page.waitForFunction(() => /from a file/.test(document.getElementById('status').textContent), null, { timeout: 10000 })
      .catch(() => { throw new Error('a page opened from a file does not say why it cannot start'); });
    const help = await page.evaluate(() => document.getElementById('help').textContent);
    if (!/serve-web|web server/.test(help)) throw new Error(`the page opened from a file says nothing to do: ${help}`);
    await page.screenshot({ path: path.join(out, 'from-file.png') });
    const others = errors.filter((e) => !/cannot start from a file/.test(e));
    if (others.length) throw new Error('errors in the console of the page opened from a file:\n  ' + others.join('\n  '));
  } finally {
    await context.close();
  }
}

async function test(served) {
  const server = await serve(served);
  const base = server.base;
  const browser = await launch(site);
  const context = await browser.newContext(PHONE);
  // The motion permission refused, as an iPhone's player may: the game must steer by touch.
  await context.addInitScript(() => {
    for (const kind of [window.DeviceMotionEvent, window.DeviceOrientationEvent])
      if (kind) kind.requestPermission = () => Promise.resolve('denied');
    // A stand-in for the screen wake lock (headless Chromium refuses the real one): it
    // records whether the page holds it.
    window.ncLockHeld = false;
    Object.defineProperty(navigator, 'wakeLock', { configurable: true, value: {
      request: () => {
        window.ncLockHeld = true;
        const lock = new EventTarget();
        lock.release = () => { window.ncLockHeld = false; lock.dispatchEvent(new Event('release')); return Promise.resolve(); };
        return Promise.resolve(lock);
      } } });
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

    await checkManifest(page);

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
    if (!(await page.evaluate(() => window.ncLockHeld))) throw new Error('the screen is not kept awake during a run');
    await setHidden(page, true);
    await page.waitForTimeout(400);
    await page.screenshot({ path: path.join(out, 'hidden-paused.png') });
    const pausedAt = await gameSeconds(page);
    if (await page.evaluate(() => window.ncLockHeld)) throw new Error('the screen is kept awake while the run is paused');
    await page.waitForTimeout(400);
    if ((await gameSeconds(page)) !== pausedAt)
      throw new Error('the game time went on while the tab was hidden');
    await setHidden(page, false);
    await page.touchscreen.tap(CONTINUE.x, CONTINUE.y);
    await page.waitForTimeout(300);
    if (!((await gameSeconds(page)) > pausedAt))
      throw new Error(`the run did not go on after a tap on Continue at (${CONTINUE.x}, ${CONTINUE.y})`);
    if (!(await page.evaluate(() => window.ncLockHeld))) throw new Error('the screen is not kept awake again after Continue');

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
    // The game reads the tilt (always), and it moves the granny (while she is alive: a
    // lean may carry her off her platforms, which ends the run).
    const tiltX = [];
    const tiltRight = await leanFor(6, 250);
    tiltX.push(await page.evaluate(() => Module._nc_tilt_x()));
    const aliveRight = await page.evaluate(() => Module._nc_player_alive());
    const tiltLeft = await leanFor(-6, 250);
    tiltX.push(await page.evaluate(() => Module._nc_tilt_x()));
    const aliveLeft = await page.evaluate(() => Module._nc_player_alive());
    await orient(0);
    log.push(`deviceorientation gamma +6 read as tilt ${tiltX[0].toFixed(3)} g and moved the granny ` +
             `${tiltRight.toFixed(2)}, -6 ${tiltX[1].toFixed(3)} g and ${tiltLeft.toFixed(2)}` +
             (aliveLeft ? '' : ' (she fell meanwhile)'));
    if (!(tiltX[0] > 0.05) || !(tiltX[1] < -0.05))
      throw new Error(`deviceorientation gamma +6 / -6 read as tilt ${tiltX[0]} / ${tiltX[1]} g`);
    if ((aliveRight && !(tiltRight > 0.15)) || (aliveLeft && !(tiltLeft < -0.15)))
      throw new Error(`deviceorientation gamma +6 / -6 moved the granny by ${tiltRight} / ${tiltLeft}`);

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

    step('two tabs: the second waits for the first and starts with what it stored');
    // Tab B opened while tab A plays its run: it shows that the game is open elsewhere.
    const tabB = await context.newPage();
    watch(tabB, log, errors);
    await tabB.goto(base);
    await tabB.waitForFunction(() => /another tab/.test(document.getElementById('status').textContent), null, { timeout: 15000 })
      .catch(() => { throw new Error('a second tab does not say that the game is open in another'); });
    await tabB.screenshot({ path: path.join(out, 'two-tabs.png') });
    await waitForSavesCopied(page);
    const lastInA = await savedValues(page);
    const waited = waitForLine(tabB, /first frame drawn/, 60000);
    await page.close();
    await waited.catch(() => { throw new Error('the second tab did not start when the first was closed'); });
    // Every value A stored is in B as A left it (B may have added its own first reads).
    const inB = await savedValues(tabB);
    const lost = Object.keys(lastInA).filter((k) => !inB || JSON.stringify(inB[k]) !== JSON.stringify(lastInA[k]));
    if (lost.length)
      throw new Error(`tab B started without what tab A stored (${lost.join(', ')}): ${JSON.stringify(inB)} against ${JSON.stringify(lastInA)}`);
    log.push(`tab B started with tab A's best score ${best} and ${lastInA.Silver ? lastInA.Silver.int : 0} coins`);

    step('after a reload the best score is still there');
    await tabB.reload();
    await waitForLine(tabB, /first frame drawn/, 30000);
    const after = await savedValues(tabB);
    if (!after || !after.SCORE_PREFIX || after.SCORE_PREFIX.int !== best)
      throw new Error(`after a reload the saved best score is ${JSON.stringify(after && after.SCORE_PREFIX)}, not ${best}`);
    await tabB.waitForTimeout(500);
    await tabB.screenshot({ path: path.join(out, 'home-after-reload.png') });
    log.push(`best score ${best} kept across the reload`);

    step("the site's storage cleared under the open page: the next save writes everything");
    const cdpB = await context.newCDPSession(tabB);
    await cdpB.send('Storage.clearDataForOrigin', { origin: new URL(base).origin, storageTypes: 'indexeddb' });
    // The browser closes the page's connection to the database it removed.
    await tabB.waitForTimeout(500);
    await tabB.evaluate(() => { Module.FS.writeFile('/save/probe.txt', 'x'); Module.ncSyncSaves(); });
    await waitForSavesCopied(tabB);
    const storedKeys = await tabB.evaluate(async () => {
      if (!(await indexedDB.databases()).some((d) => d.name === '/save')) return ['no database'];
      return new Promise((resolve) => {
      const open = indexedDB.open('/save');
      open.onerror = () => resolve(['the database did not open']);
      open.onsuccess = () => {
        const db = open.result;
        try {
          const keys = db.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
          keys.onsuccess = () => { db.close(); resolve(keys.result.map(String)); };
          keys.onerror = () => { db.close(); resolve(['no keys']); };
        } catch (e) {
          db.close();
          resolve([String(e)]);
        }
      };
      });
    });
    if (!storedKeys.includes('/save/settings.json') || !storedKeys.includes('/save/probe.txt'))
      throw new Error(`after the storage was cleared, IndexedDB holds ${JSON.stringify(storedKeys)}`);
    await tabB.evaluate(() => { Module.FS.unlink('/save/probe.txt'); Module.ncSyncSaves(); });
    await waitForSavesCopied(tabB);

    step('offline: the page starts and plays from the cache');
    const first = await pageVersion(tabB);
    await tabB.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null, { timeout: 30000 })
      .catch(() => { throw new Error('no service worker controls the page'); });
    await context.setOffline(true);
    await tabB.reload();
    await waitForLine(tabB, /first frame drawn/, 30000).catch(() => {
      throw new Error('offline, the reloaded page did not start');
    });
    const offlineRun = waitForLine(tabB, /scene Game loaded/, 10000);
    await tabB.touchscreen.tap(PLAY.x, PLAY.y);
    await offlineRun.catch(() => { throw new Error('offline, a tap on Play started no run'); });
    const t0 = await gameSeconds(tabB);
    await tabB.waitForTimeout(1500);
    if (!((await gameSeconds(tabB)) > t0 + 0.5)) throw new Error('offline, the run does not go on');
    await tabB.screenshot({ path: path.join(out, 'offline.png') });
    await context.setOffline(false);

    step('a second build replaces the first in the cache');
    const second = serveSecondBuild(served, first);
    await tabB.reload();
    await waitForLine(tabB, /first frame drawn/, 30000);
    // The new worker caches the whole build, then removes the old cache. (A navigation
    // makes the browser look for a new worker too; asking at once makes it sooner.)
    await tabB.evaluate(() => navigator.serviceWorker.ready.then((r) => r.update()));
    let caches = {};
    for (let waited = 0; waited < 60000; waited += 250) {
      caches = await cachedFiles(tabB);
      if (Object.keys(caches).join() === 'nanaclimb-' + second) break;
      await tabB.waitForTimeout(250);
    }
    if (Object.keys(caches).join() !== 'nanaclimb-' + second)
      throw new Error(`the caches after a second build: ${JSON.stringify(caches)}`);
    const cached = caches['nanaclimb-' + second];
    const stale = cached.filter((f) => /\?v=/.test(f) && !f.endsWith('?v=' + second));
    if (stale.length || !cached.some((f) => f.endsWith('nanaclimb.wasm?v=' + second)))
      throw new Error(`the second build's cache holds ${JSON.stringify(cached)}`);
    await tabB.reload();
    await waitForLine(tabB, /first frame drawn/, 30000);
    if ((await pageVersion(tabB)) !== second) throw new Error('after the second build, the page is still the first');
    log.push(`build ${first} replaced by ${second} in the cache`);
    await checkHeaders(base, second);

    await challenge(browser, base, log, errors);
  } finally {
    const cpu = treeCpuSeconds();
    if (cpu !== null) log.push(`CPU of the test and the browser: ${cpu.toFixed(1)} s (user + system)`);
    fs.writeFileSync(path.join(out, 'console.log'), log.join('\n') + '\n');
    if (!errors.length) await fromFile(browser).catch((e) => { errors.push(e.message); });
    await browser.close();
    server.close();
  }
  if (errors.length) throw new Error('errors in the browser console:\n  ' + errors.join('\n  '));
}

async function figures() {
  const server = await serve(site);
  const base = server.base;
  const browser = await launch(site);
  try {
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
  } finally {
    await browser.close();
    server.close();
  }
}

(async () => {
  fs.mkdirSync(out, { recursive: true });
  try {
    if (measure) {
      await figures();
    } else {
      // A copy of the site is served, so that the test can put a second build in its place.
      const served = path.join(out, 'served');
      fs.rmSync(served, { recursive: true, force: true });
      fs.cpSync(site, served, { recursive: true });
      await test(served);
      console.log(`browser test passed; screenshots and console log in ${out}`);
    }
  } catch (e) {
    console.error(`browser test failed: ${e.message}\n(console log and screenshots in ${out})`);
    process.exitCode = 1;
  }
})();

// What the browser test and the browser benchmark share: the site served as a static host
// serves it (scripts/web/serve.py), headless Chromium, percentiles.
'use strict';

const path = require('path');
const { execSync, spawn } = require('child_process');

const ROOT = path.resolve(__dirname, '..', '..');

// Serves `site` on 127.0.0.1 at a free port; resolves to { base, close }.
function serve(site) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(ROOT, 'scripts', 'web', 'serve.py'), site, '0'],
                         { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`the site's server ended (${code}) before it served`)));
    server.stdout.on('data', (d) => {
      text += d;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(text);
      if (m) resolve({ base: m[0], close: () => server.kill() });
    });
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

// The browser driver installed next to the site (scripts/install-web-deps).
function driver(site) {
  return require(path.join(path.dirname(site), 'node_modules', 'playwright-core'));
}

async function launch(site) {
  const args = ['--enable-unsafe-swiftshader'];
  // Chromium's sandbox refuses to start as root (CI containers).
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return driver(site).chromium.launch({ executablePath: chromiumPath(), args });
}

function percentile(values, q) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
}

function waitForLine(page, pattern, timeout) {
  return page.waitForEvent('console', { predicate: (m) => pattern.test(m.text()), timeout });
}

module.exports = { serve, launch, percentile, waitForLine };

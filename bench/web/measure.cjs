// Start-up and frame figures of the web game in headless Chromium at a phone viewport, beside a bare WebGL2
// page built by the same emscripten in the same run, and the download a phone needs. Prints a table.
//
// Usage: node measure.cjs BASE_URL SITE_DIR [DESKTOP_FRAME_LINE]
//   BASE_URL serves SITE_DIR at /site/ and the bare page at /bench/bare.html
const { chromium } = require('playwright-core');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [base, siteDir, desktopLine] = process.argv.slice(2);
const RUNS = 3;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function firstFrame(browser, url, marker) {
  // A new context each time: an empty cache and no service worker, as on a first visit.
  const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction((m) => window[m] !== undefined, marker, { timeout: 60000 });
  const ms = await page.evaluate((m) => window[m], marker);  // performance.now() counts from navigation start
  // When each file arrived and each stage the game marks was reached, in ms after navigation.
  const stages = await page.evaluate(() => {
    const at = {};
    for (const r of performance.getEntriesByType('resource'))
      if (/stickrail\.(js|wasm|data)$/.test(r.name)) at[r.name.split('/').pop() + ' loaded'] = r.responseEnd;
    for (const m of performance.getEntriesByType('mark'))
      if (m.name.startsWith('stickrail ')) at[m.name.slice('stickrail '.length)] = m.startTime;
    return at;
  });
  return { ms, stages, page, context };
}

// The median of each stage over the runs, in the order the stages came.
function stageMedians(runs) {
  const names = [...new Set(runs.flatMap((r) => Object.keys(r)))];
  const medians = names.map((n) => [n, median(runs.filter((r) => n in r).map((r) => r[n]))]);
  return medians.sort((a, b) => a[1] - b[1]).map(([n, t]) => `${n} ${t.toFixed(0)}`).join(', ');
}

async function main() {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
  const browser = await chromium.launch({ executablePath, headless: true, args });
  const bare = [], game = [], gameStages = [];
  for (let i = 0; i < RUNS; ++i) {
    const b = await firstFrame(browser, base + '/bench/bare.html', 'bareFirstFrameAt');
    bare.push(b.ms);
    await b.context.close();
    const g = await firstFrame(browser, base + '/site/index.html', 'stickrailFirstFrameAt');
    game.push(g.ms);
    gameStages.push(g.stages);
    await g.context.close();
  }
  // A race's frame work: start level 1 and let it run.
  const { page, context } = await firstFrame(browser, base + '/site/index.html', 'stickrailFirstFrameAt');
  await page.waitForFunction(() => document.title.includes('Level'));
  const cdp = await context.newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 180, y: 410, id: 1 }] });
  await page.waitForTimeout(80);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.waitForTimeout(10000);
  const work = await page.evaluate(() => window.Module.stickrailFrameWork);
  await browser.close();

  const files = ['index.html', 'stickrail.js', 'stickrail.wasm', 'stickrail.data'];
  const sizes = files.map((f) => zlib.gzipSync(fs.readFileSync(path.join(siteDir, f)), { level: 9 }).length);
  const total = sizes.reduce((a, b) => a + b, 0);
  const kib = (n) => (n / 1024).toFixed(0) + ' KiB';
  const rows = [
    ['download to play level 1 (gzip)', kib(total) + ' (' + files.map((f, i) => f + ' ' + kib(sizes[i])).join(', ') + ')', 'at most 2048 KiB'],
    ['navigation to first frame, game (median of ' + RUNS + ')', median(game).toFixed(0) + ' ms', ''],
    ['where the game\'s start goes (median ms after navigation)', stageMedians(gameStages) + ', first frame ' + median(game).toFixed(0), ''],
    ['navigation to first frame, bare WebGL2 page', median(bare).toFixed(0) + ' ms', ''],
    ['game / bare', (median(game) / median(bare)).toFixed(2) + 'x', 'at most 3x'],
    ['race frame work in the browser (SwiftShader)', work ? `median ${work.medianMs.toFixed(2)} ms, p99 ${work.p99Ms.toFixed(2)} ms over ${work.frames} frames, render scale ${work.renderScale.toFixed(2)}` : 'not reported', ''],
    ['race frame interval in the browser (SwiftShader)', work ? `median ${work.intervalMedianMs.toFixed(2)} ms, p99 ${work.intervalP99Ms.toFixed(2)} ms` : 'not reported', ''],
    ['race frame work on the desktop', desktopLine || 'not measured', ''],
  ];
  console.log('| figure | measured | target |\n|---|---|---|');
  for (const r of rows) console.log('| ' + r.join(' | ') + ' |');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});

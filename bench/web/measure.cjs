// Start-up and frame figures of the web game in headless Chromium at a phone viewport (360 x 640 CSS pixels,
// pixel ratio 3), beside a bare WebGL2 page built by the same emscripten in the same run, the download a
// phone needs, and a race's frames with the CPU as it is and slowed 4x. Prints a table.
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

// One race of level 1 in a fresh phone-sized page with the CPU slowed `rate` times: the frame figures the
// game publishes (Module.stickrailFrameWork) over RACE_MS of racing, counted from SETTLE_MS after the start.
const SETTLE_MS = 6000;
const RACE_MS = 8000;
async function race(browser, rate) {
  const context = await browser.newContext({ viewport: { width: 360, height: 640 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await page.goto(base + '/site/index.html');
  await page.waitForFunction(() => window.stickrailFirstFrameAt !== undefined, null, { timeout: 120000 });
  await page.waitForFunction(() => document.title.includes('Level'), null, { timeout: 60000 });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 180, y: 410, id: 1 }] });
  await page.waitForTimeout(80);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.waitForTimeout(SETTLE_MS);
  await page.evaluate(() => { window.Module.stickrailRestartFrameFigures = true; });
  await page.waitForTimeout(RACE_MS);
  const work = await page.evaluate(() => window.Module.stickrailFrameWork);
  await context.close();
  return { rate, work };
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
  // A race at the phone viewport, as it plays and with the CPU slowed 4x (Chromium's throttling of the
  // page's own thread, through the DevTools protocol): start level 1, let the controller settle, then
  // measure the race's frames alone.
  const races = [];
  for (const rate of [1, 4]) races.push(await race(browser, rate));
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
    ['game / bare', (median(game) / median(bare)).toFixed(2) + 'x', 'at most 1.8x'],
  ];
  const budget = 1000 / 60;
  for (const { rate, work } of races) {
    const cpu = rate === 1 ? 'the CPU as it is' : `the CPU slowed ${rate}x`;
    if (!work) {
      rows.push([`race at the phone viewport, ${cpu}`, 'not reported', '']);
      continue;
    }
    rows.push([`race at the phone viewport, ${cpu}: frame interval`, `median ${work.intervalMedianMs.toFixed(2)} ms, p95 ${work.intervalP95Ms.toFixed(2)} ms, p99 ${work.intervalP99Ms.toFixed(2)} ms over ${work.frames} frames`, '']);
    rows.push([`race at the phone viewport, ${cpu}: the game's own work per frame`, `median ${work.medianMs.toFixed(2)} ms (${(100 * work.medianMs / budget).toFixed(0)} % of 16.7 ms), p99 ${work.p99Ms.toFixed(2)} ms`, rate === 4 ? 'at most 25 % (4.17 ms)' : '']);
    rows.push([`race at the phone viewport, ${cpu}: settled on`, `render scale ${work.renderScale.toFixed(2)}, anti-aliasing ${work.antiAliasing}, canvas ${work.canvas[0]} x ${work.canvas[1]}, GPU ${work.gpuMedianMs === null ? 'not timed' : 'median ' + work.gpuMedianMs.toFixed(2) + ' ms'}`, '']);
  }
  const renderer = races.map((r) => r.work && r.work.renderer).find((r) => r);
  rows.push(['the browser\'s renderer', renderer || 'not reported', '']);
  rows.push(['race frame work on the desktop', desktopLine || 'not measured', '']);
  console.log('| figure | measured | target |\n|---|---|---|');
  for (const r of rows) console.log('| ' + r.join(' | ') + ' |');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});

// The WebGL context taken away and given back (WEBGL_lose_context), as a phone short of memory or a GPU
// reset does: while it is lost the page says so and the race waits on its pause panel; within a second of
// its return the same picture is drawn again, made with new shaders, meshes, textures and text; and the
// race goes on as if nothing had happened. Twice: once from the pause panel (the picture before and after
// must match), once in the middle of a race (which must pause by itself).
//
// Usage: node context_loss_test.cjs URL OUT_DIR   (playwright-core on NODE_PATH, chromium on PATH)
const { chromium } = require('playwright-core');
const fs = require('fs');
const path = require('path');
const { decodePng } = require('./png_reader.cjs');
const { PageLog, tap, levelLoaded, startRace, winLevel, chromiumPath, sleep } = require('./page_tools.cjs');

const [url, outDir] = process.argv.slice(2);
const PHONE = { width: 360, height: 640 };
const failures = [];
const check = (ok, what) => {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
};

const LOST = 'The picture was lost; the game waits until the browser gives it back.';

async function shot(page, name) {
  const file = path.join(outDir, name + '.png');
  await page.screenshot({ path: file });
  return decodePng(fs.readFileSync(file));
}

// The page's own WEBGL_lose_context on the game's canvas.
const loseContext = (page) => page.evaluate(() => {
  window.loseContextForTest = window.Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
  window.stickrailGraphicsBackAt = 0;
  window.loseContextForTest.loseContext();
});
// Gives the context back; the milliseconds from then until the game drew again, or null.
async function restoreContext(page) {
  const asked = await page.evaluate(() => {
    window.loseContextForTest.restoreContext();
    return performance.now();
  });
  const back = await page.waitForFunction(() => window.stickrailGraphicsBackAt, null, { timeout: 5000 })
    .then((handle) => handle.jsonValue(), () => 0);
  return back ? back - asked : null;
}
const coverSays = (page) => page.evaluate(() =>
  getComputedStyle(document.getElementById('cover')).display !== 'none' ? document.getElementById('message').textContent : '');

// The picture of a race behind the pause panel's dimming: sky at the top, rails and sleepers near the
// bottom.
function looksLikeTheRace(picture) {
  const sky = (r, g, b) => b > 90 && b >= r + 30;
  const rail = (r, g, b) => (Math.min(r, g, b) > 80 && Math.max(r, g, b) - Math.min(r, g, b) < 25) ||
                            (r > 60 && r > g + 15 && g > b + 5);  // steel or the wooden sleepers
  return picture.share([0.0, 0.0, 1.0, 0.04], sky) > 0.5 && picture.share([0.0, 0.82, 1.0, 1.0], rail) > 0.05;
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
  const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const log = new PageLog(page);
  try {
    await page.goto(url + '?dev');
    await levelLoaded(page, log);
    check(await startRace(page, log), 'the race starts');
    await sleep(800);

    // From the pause panel: the game stands still, so the picture after must be the picture before.
    check(await log.after(() => page.keyboard.press('Escape'), 'Game paused'), 'the race is paused');
    await sleep(500);
    const before = await shot(page, 'context-before');
    const linesBefore = log.lines.length;
    await loseContext(page);
    await page.waitForFunction((text) => document.getElementById('message').textContent === text, LOST, { timeout: 5000 })
      .catch(() => {});
    check(await coverSays(page) === LOST, 'while the context is lost the page says so');
    await shot(page, 'context-lost');
    await sleep(1000);
    const ms = await restoreContext(page);
    check(ms !== null && ms <= 1000, `the game draws again within 1 s of the restore (${ms === null ? 'never' : Math.round(ms) + ' ms'})`);
    await sleep(300);
    const after = await shot(page, 'context-restored');
    check(await coverSays(page) === '', 'and the message is gone');
    const difference = before.difference(after);
    check(looksLikeTheRace(after) && difference < 3, `the same picture as before the loss (mean difference ${difference.toFixed(2)} of 255)`);
    const meanwhile = log.lines.slice(linesBefore).map((r) => r.text);
    check(JSON.stringify(meanwhile) === JSON.stringify(['The graphics were lost; the race waits until the browser restores them',
                                                        'The graphics are back']),
          'nothing else happened meanwhile (' + meanwhile.join(' | ') + ')');

    // RESUME counts 3-2-1 and the race goes on; lost in the middle of it, the race pauses by itself.
    check(await log.after(() => tap(page, PHONE.width * 0.5, PHONE.height * 0.443), 'Game resumed', 8000),
          'RESUME lets the race go on');
    await sleep(500);
    check(await log.after(() => loseContext(page), 'Game paused'), 'lost in the middle of a race, the race pauses');
    check(await coverSays(page) === LOST, 'and the page says why');
    const again = await restoreContext(page);
    check(again !== null && again <= 1000, `given back again, it draws within 1 s (${again === null ? 'never' : Math.round(again) + ' ms'})`);
    await sleep(300);
    check(looksLikeTheRace(await shot(page, 'context-restored-again')), 'the race is drawn again');
    check(await log.after(() => tap(page, PHONE.width * 0.5, PHONE.height * 0.443), 'Game resumed', 8000),
          'RESUME lets it go on');
    check(await winLevel(page, log), 'and the race is won as usual');
    check(log.count('OnLevelManagerLoaded trigerred') === 1 && log.count('OnStartGame trigerred') === 1,
          'one level, one race from start to finish');
  } finally {
    check(log.problems.length === 0, 'no console errors or warnings' + (log.problems.length ? ': ' + log.problems.join(' | ') : ''));
    await browser.close();
  }
  if (failures.length) {
    console.log(failures.length + ' context loss check(s) failed');
    process.exit(1);
  }
  console.log('all context loss checks passed');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});

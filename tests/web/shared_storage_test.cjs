// Two tabs of the game on one storage (two pages of one browser context). The first tab saves; the second,
// opened beside it, plays on without saving and says so on screen. Afterwards every level the first
// reached and every event it stored is in IndexedDB, and a tab opened then finds them. Once the first tab
// closes, the second offers to save after a reload, and does. Run with the browser's Web Locks, then
// without them (a page on plain http from another computer gets none), where the tabs elect the one that
// saves over a BroadcastChannel.
//
// Usage: node shared_storage_test.cjs URL OUT_DIR   (playwright-core on NODE_PATH, chromium and python3 on PATH)
const { chromium } = require('playwright-core');
const fs = require('fs');
const path = require('path');
const {
  PageLog, levelLoaded, level, landed, startRace, winLevel, nextLevel, storedEvents, chromiumPath, sleep,
} = require('./page_tools.cjs');

const [url, outDir] = process.argv.slice(2);
const PHONE = { width: 360, height: 640 };
const failures = [];
const check = (ok, what) => {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
};

const NOT_SAVING = 'Stickrail is open in another tab: this tab does not save.';
const FREE = 'The other tab has closed: reload this one to save here.';
// The storage line over the game, or '' when there is none.
const notice = (page) => page.evaluate(() => {
  const line = document.getElementById('notice');
  return line && getComputedStyle(line).display !== 'none' ? line.textContent : '';
});
const noticeBecomes = (page, text, ms = 5000) =>
  page.waitForFunction((t) => {
    const line = document.getElementById('notice');
    return line && getComputedStyle(line).display !== 'none' && line.textContent.startsWith(t);
  }, text, { timeout: ms }).then(() => true, () => false);

// A level played as a player does: TAP TO PLAY, then the developer key wins it.
const playAndWin = async (page, log) => (await startRace(page, log)) && (await winLevel(page, log));
// The analytics events of levels from..to played and won: a start with the level, a completion with the next.
const eventsOf = (from, to) => {
  const events = [];
  for (let l = from; l <= to; ++l) events.push('level_started ' + l, 'level_complete ' + (l + 1));
  return events;
};

async function openTab(context, problems) {
  const page = await context.newPage();
  const log = new PageLog(page, { problems, detach() {} });  // the tabs share one list of problems
  await page.goto(url + '?dev');
  await levelLoaded(page, log);
  return { page, log };
}

// `locks`: whether the page keeps the browser's Web Locks; `levels`: how many levels the first tab wins.
async function twoTabs(browser, { name, locks, levels }) {
  const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  // eslint-disable-next-line no-undef
  if (!locks) await context.addInitScript(() => { delete Navigator.prototype.locks; });
  const problems = [];
  try {
    const a = await openTab(context, problems);
    check(!locks || await a.page.evaluate(() => !!navigator.locks), `${name}: the page has Web Locks as asked`);
    check(locks || await a.page.evaluate(() => !navigator.locks), `${name}: the page has no Web Locks as asked`);
    await landed(a.page);
    const b = await openTab(context, problems);
    check(await level(b.page) === 1, `${name}: the second tab opens at level 1 too`);
    check(await noticeBecomes(b.page, NOT_SAVING), `${name}: the second tab says it does not save`);
    check(await notice(a.page) === '', `${name}: the first tab says nothing about saving`);
    await b.page.screenshot({ path: path.join(outDir, name + '-second-tab.png') });

    // The first tab plays on and saves; the second wins its own level 1 meanwhile, and keeps it to itself.
    for (let l = 1; l <= levels; ++l) {
      check(await playAndWin(a.page, a.log), `${name}: the first tab wins level ${l}`);
      if (l < levels) check(await nextLevel(a.page, a.log), `${name}: and goes on to level ${l + 1}`);
    }
    await landed(a.page);
    check(await playAndWin(b.page, b.log), `${name}: the second tab wins its level 1`);
    await sleep(500);  // a write back would have started by now
    check(await b.page.evaluate(() => window.Module.stickrailStorage.asked + window.Module.stickrailStorage.landed) === 0,
          `${name}: the second tab wrote nothing back`);
    const stored = JSON.stringify(await storedEvents(b.page));
    check(stored === JSON.stringify(eventsOf(1, levels)),
          `${name}: IndexedDB holds every event the first tab stored, and only those (${stored})`);

    // A third tab opened now, beside both, finds the first tab's progress.
    const c = await openTab(context, problems);
    check(await level(c.page) === levels + 1, `${name}: a tab opened now is at level ${levels + 1}`);
    check(await noticeBecomes(c.page, NOT_SAVING), `${name}: and does not save either`);
    await c.page.close();

    // The first tab closes: the second may save once it is reloaded, and does.
    await a.page.close();
    check(await noticeBecomes(b.page, FREE), `${name}: with the first tab closed the second offers to save after a reload`);
    await b.page.screenshot({ path: path.join(outDir, name + '-other-tab-closed.png') });
    b.log = new PageLog(b.page, b.log);
    await Promise.all([b.page.waitForEvent('load'), b.page.click('#notice button')]);
    await levelLoaded(b.page, b.log);
    check(await level(b.page) === levels + 1, `${name}: reloaded, it goes on from level ${levels + 1}`);
    await landed(b.page);
    check(await notice(b.page) === '', `${name}: and now saves`);
    check(await playAndWin(b.page, b.log), `${name}: it wins level ${levels + 1}`);
    await landed(b.page);
    const after = JSON.stringify(await storedEvents(b.page));
    check(after === JSON.stringify(eventsOf(1, levels + 1)), `${name}: and its events are stored after the first tab's (${after})`);
  } finally {
    check(problems.length === 0, `${name}: no console errors or warnings` + (problems.length ? ': ' + problems.join(' | ') : ''));
    await context.close();
  }
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
  try {
    // The scene of the report: the first tab wins levels 1 to 3 while the second plays its level 1.
    await twoTabs(browser, { name: 'web-locks', locks: true, levels: 3 });
    await twoTabs(browser, { name: 'broadcast-channel', locks: false, levels: 1 });
  } finally {
    await browser.close();
  }
  if (failures.length) {
    console.log(failures.length + ' shared storage check(s) failed');
    process.exit(1);
  }
  console.log('all shared storage checks passed');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});

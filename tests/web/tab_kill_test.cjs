// What survives when a phone kills the game's tab: Chromium with a profile folder of its own, the tab's
// renderer crashed or the whole browser killed with SIGKILL at chosen moments, then the game opened again
// with the same profile. The moments are held exactly with the debugger: the page stops on a `debugger`
// statement wrapped around the storage's own steps, and is killed while it stands there.
//
// Usage: node tab_kill_test.cjs URL   (playwright-core on NODE_PATH, chromium and python3 on PATH)
const { chromium } = require('playwright-core');
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {
  PageLog, hide, levelLoaded, level, landed, winLevel, storedEvents, holdStorage, chromiumPath, sleep,
} = require('./page_tools.cjs');

const [url] = process.argv.slice(2);
const PHONE = { width: 360, height: 640 };
const failures = [];
const check = (ok, what) => {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
};

// A browser of our own, so that it can be killed as a phone's system kills it and started again on the
// same profile.
async function launch(profile) {
  const args = ['--headless', '--remote-debugging-port=0', '--user-data-dir=' + profile, '--no-first-run',
                '--no-default-browser-check', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const proc = spawn(chromiumPath(), [...args, 'about:blank'], { stdio: ['ignore', 'ignore', 'pipe'] });
  const exited = new Promise((r) => proc.once('exit', r));
  // A test stopped from outside (a timeout, ^C) takes its browser with it.
  const stopWithTest = () => proc.kill('SIGKILL');
  process.prependOnceListener('exit', stopWithTest);  // before the profile folder is removed
  exited.then(() => process.off('exit', stopWithTest));
  for (const signal of ['SIGINT', 'SIGTERM']) process.once(signal, () => process.exit(1));
  const endpoint = await new Promise((resolve, reject) => {
    let text = '';
    proc.stderr.on('data', (d) => {
      text += d;
      const found = /DevTools listening on (ws:\S+)/.exec(text);
      if (found) resolve(found[1]);
    });
    exited.then(() => reject(new Error('chromium ended before it listened: ' + text.slice(-500))));
  });
  const browser = await chromium.connectOverCDP(endpoint);
  return {
    context: browser.contexts()[0],
    async kill() {
      proc.kill('SIGKILL');
      await exited;
    },
    // A quit as the user asks for it: the browser writes everything down first.
    async close() {
      const session = await browser.newBrowserCDPSession();
      session.send('Browser.close').catch(() => {});
      if (await Promise.race([exited.then(() => true), sleep(10000).then(() => false)])) return;
      proc.kill('SIGKILL');
      await exited;
    },
  };
}

// The game at a phone's size, with the developer keys (A wins the level), once its stored data is back.
async function openGame(browser, previousLog) {
  const page = await browser.context.newPage();
  await page.setViewportSize(PHONE);
  const log = new PageLog(page, previousLog);
  await page.goto(url + '?dev');
  await levelLoaded(page, log);
  await landed(page);
  return { page, log };
}

// Kills the tab's renderer, as a phone's system does to a tab in the background; Page.crash works even
// while the page stands in the debugger.
async function crashTab(page, cdp) {
  const session = cdp || (await page.context().newCDPSession(page));
  const gone = new Promise((r) => page.once('crash', r));
  session.send('Page.crash').catch(() => {});
  await Promise.race([gone, sleep(5000)]);
  await page.close().catch(() => {});
}

// Wraps the storage's step `name` so that the page stops in the debugger just before or just after it
// (with `file`: only once that file of the data folder has changed); `crash` kills the tab where it stands.
async function stopAt(page, name, when, file) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Debugger.enable');
  const stopped = new Promise((r) => cdp.once('Debugger.paused', r));
  await page.evaluate(([step, after, watched]) => {
    const storage = window.Module.stickrailStorage;
    const original = storage[step];
    const stamp = () => (watched ? FS.stat(watched).mtime.getTime() : 0);
    const unchanged = stamp();
    storage[step] = (...args) => {
      const stop = !watched || stamp() !== unchanged;
      if (stop && !after) debugger;  // eslint-disable-line no-debugger
      original(...args);
      if (stop && after) debugger;  // eslint-disable-line no-debugger
    };
  }, [name, when === 'after', file || '']);
  return {
    stopped: Promise.race([stopped.then(() => true), sleep(15000).then(() => false)]),
    crash: () => crashTab(page, cdp),
  };
}

// Makes the page's first read of its IndexedDB fail.
function failFirstStorageRead() {
  const openKeyCursor = IDBIndex.prototype.openKeyCursor;
  let failed = false;
  IDBIndex.prototype.openKeyCursor = function (...args) {
    if (!failed) {
      failed = true;
      throw new DOMException('the test refuses this read', 'UnknownError');
    }
    return openKeyCursor.apply(this, args);
  };
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'stickrail-tab-kill-'));
  process.once('exit', () => fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5 }));
  let browser = await launch(profile);
  let log = null;
  const reopen = async () => {
    const game = await openGame(browser, log);
    log = game.log;
    return game.page;
  };
  const events = (page) => storedEvents(page).then((list) => JSON.stringify(list));
  try {
    let page = await reopen();
    check(await level(page) === 1, 'a fresh profile starts at level 1');

    // The worst moment promised: the tab dies the instant the level reached has been copied to
    // localStorage, before anything else runs (its write back to IndexedDB has not even started).
    let stop = await stopAt(page, 'keep', 'after');
    check(await winLevel(page, log), 'level 1 is won');
    check(await stop.stopped, 'the page stands just after copying the stored level');
    await stop.crash();
    page = await reopen();
    check(await level(page) === 2, 'a tab killed at once after the win opens again at level 2');
    check(await events(page) === '[]', 'the analytics event of that win, not yet sent, is lost');

    // Killed once the write back has landed: everything is there.
    check(await winLevel(page, log), 'level 2 is won');
    await landed(page);
    await crashTab(page);
    page = await reopen();
    check(await level(page) === 3, 'a tab killed after the write back landed opens again at level 3');
    check(await events(page) === '["level_complete 3"]', 'and the win\'s analytics event is stored');

    // What can be lost: the analytics event is in the page's memory, its write back not started yet.
    stop = await stopAt(page, 'write', 'before', '/data/analytics.db');
    check(await winLevel(page, log), 'level 3 is won');
    check(await stop.stopped, 'the page stands with the win\'s event in memory, before its write back');
    await stop.crash();
    page = await reopen();
    check(await level(page) === 4, 'a tab killed then opens again at level 4');
    check(await events(page) === '["level_complete 3"]', 'but the event of that win is lost');

    // The whole browser killed once the write back has landed keeps everything, although such a kill can
    // take the copies in localStorage back to older ones: the newer file wins over them.
    check(await winLevel(page, log), 'level 4 is won');
    await landed(page);
    await browser.kill();
    browser = await launch(profile);
    page = await reopen();
    check(await level(page) === 5, 'the browser killed after the write back landed opens again at level 5');
    check(await events(page) === '["level_complete 3","level_complete 5"]', 'and the win\'s event is stored');

    // Hidden while it loads (a phone's user switching away at once), then killed: the page must not write
    // back its data folder before it has read it, which would empty what the browser holds. (One tab at a
    // time: a second one beside it would not save.)
    await page.close();
    page = await browser.context.newPage();
    await page.addInitScript(holdStorage);
    log = new PageLog(page, log);
    await page.goto(url + '?dev');
    await page.waitForFunction(() => window.Module && window.Module.stickrailStorage);
    await hide(page);
    await sleep(300);
    stop = await stopAt(page, 'write', 'before');
    await page.evaluate(() => window.releaseStorage());
    check(await stop.stopped, 'the page hidden while loading stands at its first write back');
    await stop.crash();
    page = await reopen();
    check(await level(page) === 5, 'and opens again at level 5 after the kill');
    check(await events(page) === '["level_complete 3","level_complete 5"]', 'with its events');

    // A clean quit and a relaunch keep everything too, localStorage included.
    check(await winLevel(page, log), 'level 5 is won');
    await landed(page);
    await browser.close();
    browser = await launch(profile);
    page = await reopen();
    check(await level(page) === 6, 'after a clean quit and a relaunch the game is at level 6');
    check(await events(page) === '["level_complete 3","level_complete 5","level_complete 6"]', 'with every event');

    // IndexedDB fails to read back: the visit plays from the copy in localStorage and must not write its own
    // folder back over what it could not read.
    await page.close();
    page = await browser.context.newPage();
    await page.addInitScript(failFirstStorageRead);
    log = new PageLog(page, log);
    await page.goto(url + '?dev');
    await levelLoaded(page, log);
    check(await level(page) === 6, 'with IndexedDB unreadable the game opens at level 6 from its copy');
    check(await winLevel(page, log), 'level 6 is won');
    await sleep(500);
    await crashTab(page);
    const expected = (p) => p.includes('cannot read the browser storage');
    check(log.problems.filter(expected).length === 1, 'the failed read is reported once');
    log.problems.splice(0, log.problems.length, ...log.problems.filter((p) => !expected(p)));
    page = await reopen();
    check(await level(page) === 7, 'the level won meanwhile is kept by its copy');
    check(await events(page) === '["level_complete 3","level_complete 5","level_complete 6"]',
          'and what IndexedDB held is still there');
  } finally {
    if (log) {
      const problems = log.problems;
      check(problems.length === 0, 'no console errors or warnings' + (problems.length ? ': ' + problems.join(' | ') : ''));
    }
    await browser.kill().catch(() => {});
    fs.rmSync(profile, { recursive: true, force: true });
  }
  if (failures.length) {
    console.log(failures.length + ' tab kill check(s) failed');
    process.exit(1);
  }
  console.log('all tab kill checks passed');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});

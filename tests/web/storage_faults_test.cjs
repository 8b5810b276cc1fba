// The browser's storage when it is not what the game left there: a damaged analytics store and a damaged
// preference file in IndexedDB before the page opens (both moved aside, new ones started, new events
// stored), and an IndexedDB that does not answer: one that answers late (the game then opens as usual),
// and one the player stops waiting for (the game plays on without saving, and an answer that comes after
// that changes nothing).
//
// Usage: node storage_faults_test.cjs URL OUT_DIR   (playwright-core on NODE_PATH, chromium and python3 on PATH)
const { chromium } = require('playwright-core');
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {
  PageLog, levelLoaded, level, landed, startRace, winLevel, storedEvents, storedFiles, eventsIn, putStoredFiles,
  holdStorage, chromiumPath, sleep,
} = require('./page_tools.cjs');

const [url, outDir] = process.argv.slice(2);
const PHONE = { width: 360, height: 640 };
const failures = [];
const check = (ok, what) => {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
};

// An analytics store of a few thousand events with one of its inner pages overwritten, as a failing disk
// leaves it: SQLite opens it and finds the damage when it checks it.
function damagedAnalyticsStore() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'stickrail-damaged-'));
  try {
    const file = path.join(dir, 'analytics.db');
    execFileSync('python3', ['-c', [
      'import sqlite3, sys',
      'db = sqlite3.connect(sys.argv[1])',
      'db.execute("CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, session TEXT NOT NULL, seq INTEGER NOT NULL,' +
        ' event TEXT NOT NULL, level INTEGER NOT NULL, score INTEGER NOT NULL, time TEXT NOT NULL, UNIQUE (session, seq))")',
      'db.executemany("INSERT INTO events (session, seq, event, level, score, time) VALUES (?, ?, ?, ?, 99, ?)",' +
        ' [("earlier", i, "level_started", i, "2026-01-01T00:00:00.000Z") for i in range(2000)])',
      'db.commit()',
    ].join('\n'), file]);
    const bytes = fs.readFileSync(file);
    bytes.fill(0xde, 4096 * 5, 4096 * 6);
    return bytes;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

const warnings = (log) => log.lines.filter((r) => r.level === 'warning').map((r) => r.text);
const copiesOf = (files, name) => Object.keys(files).filter((n) => n.startsWith(name + '.corrupt-'));

async function newContext(browser) {
  const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
  // A page of the game's origin that does not start the game, to set IndexedDB up before it does.
  const setup = await context.newPage();
  await setup.goto(url + 'manifest.webmanifest');
  return { context, setup };
}

async function damagedStores(browser, problems) {
  const { context, setup } = await newContext(browser);
  try {
    const damaged = damagedAnalyticsStore();
    await putStoredFiles(setup, { 'analytics.db': damaged, 'prefs.json': '{"currentLevel": 3' });
    await setup.close();
    const page = await context.newPage();
    const log = new PageLog(page, { problems, detach() {} });
    await page.goto(url + '?dev');
    await levelLoaded(page, log);
    await landed(page);
    const said = warnings(log);
    check(said.some((w) => /^prefs: \/data\/prefs\.json is not valid JSON; moved to \/data\/prefs\.json\.corrupt-\d+; starting empty$/.test(w)),
          'the damaged prefs.json is moved aside (' + said.join(' | ') + ')');
    check(said.some((w) => /^analytics: \/data\/analytics\.db is damaged \(.*\); moved to \/data\/analytics\.db\.corrupt-\d+; a new store is started$/.test(w)),
          'the damaged analytics.db is moved aside');
    check(!said.some((w) => w.includes('cannot be moved aside')), 'nothing fails to move aside');
    check(await level(page) === 1, 'the game starts at level 1 with new preferences');

    check(await startRace(page, log) && await winLevel(page, log), 'level 1 is played and won');
    await landed(page);
    check(JSON.stringify(await storedEvents(page)) === '["level_started 1","level_complete 2"]',
          'the new store holds the new events');
    const files = await storedFiles(page);
    const prefsCopies = copiesOf(files, 'prefs.json'), storeCopies = copiesOf(files, 'analytics.db');
    check(prefsCopies.length === 1 && files[prefsCopies[0]].toString() === '{"currentLevel": 3',
          'IndexedDB keeps the damaged prefs.json aside as it was');
    check(storeCopies.length === 1 && files[storeCopies[0]].length === damaged.length,
          'and the damaged analytics store beside it');
    check(JSON.parse(files['prefs.json'].toString()).currentLevel === 2, 'the new prefs.json holds the level won');

    // Opened again, nothing is damaged any more.
    const again = new PageLog(page, log);
    await page.reload();
    await levelLoaded(page, again);
    check(await level(page) === 2 && warnings(again).length === 0, 'opened again, the game is at level 2 without a warning');
  } finally {
    await context.close();
  }
}

// The cover's question while IndexedDB does not answer, or '' when it asks none.
const question = (page) => page.evaluate(() => {
  const choices = document.querySelectorAll('#choices button');
  return choices.length ? document.getElementById('message').textContent : '';
});
const SLOW = 'The browser\'s storage does not answer, so the level you reached cannot be read.';

async function storageThatDoesNotAnswer(browser, problems) {
  const { context, setup } = await newContext(browser);
  try {
    await putStoredFiles(setup, { 'prefs.json': '{"currentLevel": 3}' });
    await setup.close();

    // Late: the question comes after a few seconds, and goes once IndexedDB answers; nothing is lost.
    let page = await context.newPage();
    await page.addInitScript(holdStorage);
    let log = new PageLog(page, { problems, detach() {} });
    await page.goto(url + '?dev');
    await page.waitForFunction((text) => document.getElementById('message').textContent === text, SLOW, { timeout: 10000 });
    check(await question(page) === SLOW && !log.has('OnLevelManagerLoaded trigerred'),
          'a storage that does not answer stops the loading with a question');
    await page.screenshot({ path: path.join(outDir, 'storage-does-not-answer.png') });
    await page.evaluate(() => window.releaseStorage());
    await levelLoaded(page, log);
    check(await level(page) === 3 && await question(page) === '', 'answering late, it opens the game at the stored level 3');
    check(await winLevel(page, log), 'level 3 is won');
    await landed(page);
    check(JSON.parse((await storedFiles(page))['prefs.json'].toString()).currentLevel === 4, 'and level 4 is saved');
    await page.close();

    // Never: the player goes on without it. The level comes from the page's own copy; nothing is saved,
    // and an answer after that is not read over the game that runs.
    page = await context.newPage();
    await page.addInitScript(holdStorage);
    log = new PageLog(page, { problems, detach() {} });
    await page.goto(url + '?dev');
    await page.waitForFunction((text) => document.getElementById('message').textContent === text, SLOW, { timeout: 10000 });
    await page.click('#choices button >> text=PLAY WITHOUT SAVING');
    await levelLoaded(page, log);
    check(await level(page) === 4, 'without the storage the game opens at level 4, from the copy the page keeps');
    const notice = await page.evaluate(() => document.getElementById('notice').textContent);
    check(notice.startsWith('The browser\'s storage did not answer: this visit is not saved.'), 'and says it does not save');
    await page.screenshot({ path: path.join(outDir, 'storage-not-saving.png') });
    await page.evaluate(() => window.releaseStorage());
    check(await startRace(page, log) && await winLevel(page, log), 'level 4 is played and won');
    await sleep(500);
    const inPage = await page.evaluate(() => Object.fromEntries(FS.readdir('/data').filter((n) => n.startsWith('analytics.db'))
      .map((n) => [n, btoa(String.fromCharCode(...FS.readFile('/data/' + n)))])));
    const played = eventsIn(Object.fromEntries(Object.entries(inPage).map(([n, b]) => [n, Buffer.from(b, 'base64')])));
    check(JSON.stringify(played) === '["level_started 4","level_complete 5"]',
          'the late answer did not replace the files of the game under way (' + JSON.stringify(played) + ')');
    check(await page.evaluate(() => window.Module.stickrailStorage.asked) === 0, 'nothing was written back');
    const copy = await page.evaluate(() => JSON.parse(JSON.parse(localStorage.getItem('stickrail:/data/prefs.json')).text));
    check(copy.currentLevel === 4, 'nor copied');
    await page.close();

    page = await context.newPage();
    log = new PageLog(page, { problems, detach() {} });
    await page.goto(url + '?dev');
    await levelLoaded(page, log);
    check(await level(page) === 4, 'opened again with the storage, the game is at level 4');
    check(JSON.stringify(await storedEvents(page)) === '["level_complete 4"]', 'with the events saved before');
  } finally {
    await context.close();
  }
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
  const problems = [];
  try {
    await damagedStores(browser, problems);
    await storageThatDoesNotAnswer(browser, problems);
  } finally {
    check(problems.length === 0, 'no console errors or warnings' + (problems.length ? ': ' + problems.join(' | ') : ''));
    await browser.close();
  }
  if (failures.length) {
    console.log(failures.length + ' storage fault check(s) failed');
    process.exit(1);
  }
  console.log('all storage fault checks passed');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});

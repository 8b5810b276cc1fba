// What the browser tests share: the game's log as the page writes it, a finger's tap, the game's steps a
// player takes (start, win with the developer key, next level), what the browser's storage holds, and
// Debian's chromium.
const { execFileSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The game's log lines arrive as JSON on the console; everything else the page says is kept apart.
class PageLog {
  // A reload keeps the problems seen so far; the log starts again with the page.
  constructor(page, previous) {
    this.lines = [];
    this.problems = previous ? previous.problems : [];
    if (previous) previous.detach();
    this.page = page;
    this.onConsole = (m) => {
      const text = m.text();
      if (m.type() === 'error' || m.type() === 'warning') this.problems.push(m.type() + ': ' + text);
      try {
        const record = JSON.parse(text);
        if (record && typeof record.text === 'string') this.lines.push(record);
      } catch (_) { /* not a log line */ }
    };
    this.onError = (e) => this.problems.push('page error: ' + e.message);
    page.on('console', this.onConsole);
    page.on('pageerror', this.onError);
  }
  detach() {
    this.page.off('console', this.onConsole);
    this.page.off('pageerror', this.onError);
  }
  has(text) { return this.lines.some((r) => r.text === text); }
  count(text) { return this.lines.filter((r) => r.text === text).length; }
  // Runs `action`, then waits for one more line `text` than there was before it.
  async after(action, text, ms = 5000) {
    const before = this.count(text);
    await action();
    const end = Date.now() + ms;
    while (Date.now() < end && this.count(text) === before) await sleep(50);
    return this.count(text) > before;
  }
  async waitFor(text, ms = 20000) {
    const end = Date.now() + ms;
    while (Date.now() < end) {
      if (this.has(text)) return true;
      await new Promise((r) => setTimeout(r, 50));
    }
    return false;
  }
}

// A tap as a finger makes it: down, held for a few frames, up.
async function tap(page, x, y) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  await page.waitForTimeout(80);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// Hides the page the way switching apps does: the browser says the page is no longer visible.
async function hide(page) {
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
    Object.defineProperty(document, 'hidden', { value: true, configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
}

// The level scene has read the stored level and the tab's title names it: the log's announcement comes in
// the frame that also sets the title.
async function levelLoaded(page, log) {
  await log.waitFor('OnLevelManagerLoaded trigerred');
  await page.waitForFunction(() => document.title.includes('Level'), null, { timeout: 20000 });
}

// The level the tab's title names.
const level = (page) => page.title().then((t) => Number(t.replace(/.*Level /, '')));

// Every write back asked for is in the browser's IndexedDB.
const landed = (page) => page.waitForFunction(() => {
  const storage = window.Module && window.Module.stickrailStorage;
  return storage && storage.ready && storage.saved() && !storage.busy;
}, null, { timeout: 10000 });

// TAP TO PLAY starts the race (and sends the level's start event).
async function startRace(page, log) {
  const { width, height } = page.viewportSize();
  return log.after(() => tap(page, width * 0.5, height * 0.64), 'OnStartGame trigerred');
}

// The developer key wins the level; the win stores the next one (a game closed on the win panel goes on
// from there) and sends the level's analytics event.
const winLevel = (page, log) => log.after(() => page.keyboard.press('a'), 'OnWinLevel trigerred');

// NEXT LEVEL on the win panel, tapped where the button rests once the panel has slid in (a slow frame
// rate can leave it still on its way), then the next level's title screen.
async function nextLevel(page, log) {
  const { width, height } = page.viewportSize();
  const loaded = log.count('OnLevelManagerLoaded trigerred');
  let tapped = false;
  for (let attempt = 0; attempt < 8 && !tapped; ++attempt)
    tapped = await log.after(() => tap(page, width * 0.5, height * 0.69), 'OnLoadNextLevel trigerred', 1000);
  if (!tapped) return false;
  const end = Date.now() + 20000;
  while (Date.now() < end && log.count('OnLevelManagerLoaded trigerred') === loaded) await sleep(50);
  return log.count('OnLevelManagerLoaded trigerred') > loaded;
}

// The analytics events the browser holds ("level_started 1", ...), read straight from the IndexedDB that
// the data folder lives in, and the store opened as the desktop's tools would.
async function storedEvents(page) {
  return eventsIn(await storedFiles(page, (name) => name.startsWith('analytics.db')));
}

// The events of an analytics store given as its files by name (analytics.db and its log).
function eventsIn(files) {
  if (!files['analytics.db']) return [];
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'stickrail-web-db-'));
  try {
    for (const [name, bytes] of Object.entries(files))
      if (name === 'analytics.db' || name === 'analytics.db-wal') fs.writeFileSync(path.join(dir, name), bytes);
    const query = 'import json, sqlite3, sys\n' +
      'rows = sqlite3.connect(sys.argv[1]).execute("SELECT event, level FROM events ORDER BY id").fetchall()\n' +
      'print(json.dumps([e + " " + str(l) for e, l in rows]))';
    return JSON.parse(execFileSync('python3', ['-c', query, path.join(dir, 'analytics.db')], { encoding: 'utf8' }));
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The files of the data folder that IndexedDB holds, by name (those `wanted` names), as Buffers.
async function storedFiles(page, wanted = () => true) {
  const all = await page.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const found = {};
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(found);
      const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onerror = () => reject(cursor.error);
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) {
          db.close();
          return resolve(found);
        }
        if (at.value.contents && String(at.key).startsWith('/data/')) {
          let text = '';
          for (const byte of at.value.contents) text += String.fromCharCode(byte);
          found[String(at.key).slice('/data/'.length)] = btoa(text);
        }
        at.continue();
      };
    };
  }));
  const files = {};
  for (const [name, bytes] of Object.entries(all)) if (wanted(name)) files[name] = Buffer.from(bytes, 'base64');
  return files;
}

// Puts files into the data folder's IndexedDB before the game opens it (the page must be on the game's
// origin): {name: Buffer or text}. Made as the browser's file system makes its database.
async function putStoredFiles(page, files) {
  const encoded = Object.fromEntries(Object.entries(files).map(([n, b]) => [n, Buffer.from(b).toString('base64')]));
  await page.evaluate((given) => new Promise((resolve, reject) => {
    const open = indexedDB.open('/data', 21);
    open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const transaction = open.result.transaction('FILE_DATA', 'readwrite');
      for (const [name, text] of Object.entries(given)) {
        const contents = Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
        transaction.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 0o100644, contents }, '/data/' + name);
      }
      transaction.oncomplete = () => { open.result.close(); resolve(); };
      transaction.onerror = () => reject(transaction.error);
    };
  }), encoded);
}

// Holds back the page's IndexedDB until window.releaseStorage() (an init script): the page goes on loading
// meanwhile.
function holdStorage() {
  let release;
  const held = new Promise((r) => { release = r; });
  window.releaseStorage = () => release();
  const open = IDBFactory.prototype.open;
  IDBFactory.prototype.open = function (...args) {
    const request = open.apply(this, args);
    let handler = null;
    Object.defineProperty(request, 'onsuccess', { configurable: true, get: () => handler, set: (f) => { handler = f; } });
    request.addEventListener('success', (e) => held.then(() => handler && handler.call(request, e)));
    return request;
  };
}

function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

module.exports = {
  PageLog, tap, hide, levelLoaded, level, landed, startRace, winLevel, nextLevel, storedEvents, storedFiles, eventsIn,
  putStoredFiles, holdStorage, chromiumPath, sleep,
};

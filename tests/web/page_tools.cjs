// What the browser tests share: the game's log as the page writes it, a finger's tap, and Debian's chromium.
const { execFileSync } = require('child_process');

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

function chromiumPath() {
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

module.exports = { PageLog, tap, hide, levelLoaded, chromiumPath };

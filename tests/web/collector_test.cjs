// The web game with the studio's collector running: a race's events reach ClickHouse within 5 s of the race,
// and the events a hidden page still held go with a beacon. Fails on any console error or warning but those
// of the fetches the test itself cuts off and of the service worker it keeps out.
//
// Usage: node collector_test.cjs URL OUT_DIR COLLECTOR_URL CLICKHOUSE_URL DATABASE
const { chromium } = require('playwright-core');
const fs = require('fs');
const path = require('path');
const { PageLog, hide, levelLoaded, startRace, winLevel, nextLevel, chromiumPath, sleep } = require('./page_tools.cjs');

const [url, outDir, collectorUrl, clickhouseUrl, database] = process.argv.slice(2);
const PHONE = { width: 360, height: 640 };
const failures = [];
const check = (ok, what) => {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
};

async function query(sql) {
  const answer = await fetch(clickhouseUrl + '/', { method: 'POST', body: sql });
  return (await answer.text()).trim();
}

// The events ClickHouse holds once each, as "event level" lines, once they number `count`, within `ms`.
async function storedWithin(count, ms) {
  const end = Date.now() + ms;
  let rows = [];
  while (Date.now() < end) {
    const text = await query(`SELECT event, level FROM ${database}.events FINAL ORDER BY time, seq FORMAT TabSeparated`);
    rows = text ? text.split('\n').map((line) => line.replace('\t', ' ')) : [];
    if (rows.length >= count) break;
    await sleep(100);
  }
  return rows;
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
  // The site's analytics.json names the collector; the worker would answer it from its cache.
  const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 3, hasTouch: true, isMobile: true,
                                             serviceWorkers: 'block' });
  await context.route('**/analytics.json', (route) =>
    route.fulfill({ contentType: 'application/json', body: JSON.stringify({ collector: collectorUrl }) }));
  const page = await context.newPage();
  const log = new PageLog(page);
  try {
    await page.goto(url + '?dev');
    await levelLoaded(page, log);
    check(await startRace(page, log), 'the race starts');
    await page.waitForTimeout(500);
    check(await winLevel(page, log), 'the developer key wins it');
    const won = Date.now();
    const rows = await storedWithin(2, 5000);
    check(JSON.stringify(rows) === JSON.stringify(['level_started 1', 'level_complete 2']),
          `its events are in ClickHouse within 5 s (${((Date.now() - won) / 1000).toFixed(1)} s: ${rows.join(', ')})`);
    await page.screenshot({ path: path.join(outDir, 'collector-win.png') });

    // From now on the page's fetches to the collector are cut off: only a beacon gets through.
    let cut = 0;
    await context.route(collectorUrl + '/v1/events', (route) => {
      if (route.request().resourceType() === 'fetch') {
        ++cut;
        return route.abort();
      }
      return route.continue();
    });
    check(await nextLevel(page, log), 'NEXT LEVEL opens level 2');
    check(await startRace(page, log), 'the level 2 race starts');
    const cutOff = Date.now();
    while (Date.now() < cutOff + 5000 && cut === 0) await sleep(50);
    check(cut > 0, 'the level 2 start was tried with a fetch, which did not get through');
    await hide(page);
    const after = await storedWithin(3, 5000);
    check(after[2] === 'level_started 2', 'hiding the page sends it with a beacon (' + after.join(', ') + ')');
  } finally {
    const problems = log.problems.filter((p) => !/Failed to load resource|net::ERR_FAILED|Failed to fetch|Service Worker registration blocked/.test(p));
    check(problems.length === 0, 'no console errors or warnings' + (problems.length ? ': ' + problems.join(' | ') : ''));
    await browser.close();
  }
  if (failures.length) {
    console.log(failures.length + ' collector check(s) failed');
    process.exit(1);
  }
  console.log('all collector checks passed');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});

// The web build in real headless Chromium at a phone's viewport, with touch: loads the page, starts a race
// with a tap, switches rail with a touch swipe, checks the picture, wins, goes on to level 2, reloads and
// finds level 2 again, hides the page and sees the race pause. Then, with navigator.vibrate stubbed on the
// page, a fall vibrates with the switch on and not with it off, and where the browser has no
// navigator.vibrate the settings leave the switch out. A generated level plays: the daily race of a fixed
// date, made in the page, whose scene has the same bytes as the desktop's. Fails on any console error or
// warning.
//
// Usage: node browser_test.cjs URL OUT_DIR   (playwright-core on NODE_PATH, chromium on PATH)
const { chromium } = require('playwright-core');
const { spawnSync } = require('child_process');
const os = require('os');
const fs = require('fs');
const path = require('path');
const { decodePng } = require('./png_reader.cjs');
const { PageLog, tap, hide, levelLoaded, chromiumPath } = require('./page_tools.cjs');

const [url, outDir] = process.argv.slice(2);
const PHONE = { width: 360, height: 640 };
const failures = [];
const check = (ok, what) => {
  console.log((ok ? 'ok   ' : 'FAIL ') + what);
  if (!ok) failures.push(what);
};

// A swipe as a finger makes it: down, a few moves, up (the game's threshold is 20 pixels).
async function swipe(page, from, to) {
  const cdp = await page.context().newCDPSession(page);
  const point = (p) => [{ x: p.x, y: p.y, id: 1 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: point(from) });
  for (let i = 1; i <= 5; ++i) {
    const p = { x: from.x + (to.x - from.x) * i / 5, y: from.y + (to.y - from.y) * i / 5 };
    await page.waitForTimeout(16);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: point(p) });
  }
  await page.waitForTimeout(16);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

async function shot(page, name) {
  const file = path.join(outDir, name + '.png');
  await page.screenshot({ path: file });
  return decodePng(fs.readFileSync(file));
}

// The picture of a race: sky above, rails below, the HUD's place number and progress bar at the top. After the
// swipe to the left the camera rides the left rail, so the left edge holds no rail any more, only grass.
const isGrass = (r, g, b) => g > r + 40 && g > b + 40;
// The left edge low on the screen, above where a lesson's hint sits: the left rail runs through it while the
// racer rides the middle one.
const LEFT_CORNER = [0.0, 0.7, 0.2, 0.84];

function lookAtRace(before, race) {
  const sky = (r, g, b) => b > 150 && b >= r + 15;
  const grass = isGrass;
  const rail = (r, g, b) => (r > 180 && g > 180 && b > 180 && Math.max(r, g, b) - Math.min(r, g, b) < 40) ||
                            (r > 130 && r > g + 25 && g > b + 15);  // steel or the wooden sleepers
  const yellow = (r, g, b) => r > 200 && g > 160 && b < 110;
  const barBlue = (r, g, b) => b > r + 30 && b < 200 && r < 120;
  // The left half: the sun's glow pales the sky on the right.
  check(race.share([0.0, 0.22, 0.5, 0.4], sky) > 0.7, 'the sky fills the top of the race');
  check(race.share([0.2, 0.6, 0.8, 1.0], rail) > 0.1, 'rails run down the middle of the race');
  check(race.share([0.05, 0.08, 0.35, 0.18], yellow) > 0.05, 'the HUD shows the place number');
  check(race.share([0.1, 0.04, 0.9, 0.07], barBlue) > 0.5, 'the HUD shows the progress bar');
  const corner = LEFT_CORNER;
  const leftBefore = before.share(corner, grass), leftAfter = race.share(corner, grass);
  check(leftAfter > 0.95 && leftAfter > leftBefore + 0.1,
        `the racer switched to the left rail (grass at the left edge ${leftBefore.toFixed(2)} -> ${leftAfter.toFixed(2)})`);
}

// Vibration. The page's navigator.vibrate is replaced before the game loads: by a stub that notes each
// call, or by nothing, as in a browser without it. Each case has a browser context of its own.
const NOTE_VIBRATIONS = () => {
  window.stickrailVibrations = [];
  Object.defineProperty(Navigator.prototype, 'vibrate', {
    configurable: true,
    value: (pattern) => { window.stickrailVibrations.push(pattern); return true; },
  });
};
const NO_VIBRATION = () => { delete Navigator.prototype.vibrate; };
// Where the settings panel's switches sit on the phone's screen (CSS pixels); the panel is laid out on a
// 1080 x 1920 canvas, three times the viewport.
const GEAR = { x: 360 - 110 / 3, y: 110 / 3 };
// The panel's switches stand in rows 160 canvas pixels apart, from 320 above its middle down to 320 below.
const switchAt = (rowY) => ({ x: 180 + 270 / 3, y: 320 - rowY / 3 });
const SWITCH_ROWS = [320, 160, 0, -160, -320].map(switchAt);
const VIBRATION_SWITCH = switchAt(-160);
const SETTINGS_BACK = { x: 180, y: 320 + 470 / 3 };
const switchBox = (at) => [(at.x - 30) / PHONE.width, (at.y - 12) / PHONE.height,
                           (at.x + 30) / PHONE.width, (at.y + 12) / PHONE.height];
const switchGreen = (r, g, b) => g > 150 && g > r + 80 && g > b + 60;
// The level starts this far along the middle rail, short of its end: a fall comes a moment after the start.
const FALL_FROM = JSON.parse(fs.readFileSync(path.join(__dirname, '../../assets/layouts/level1.json'))).rails.Middle.end - 20;

async function checkVibration(browser) {
  const problems = [];
  const open = async (initScript) => {
    const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    await context.addInitScript(initScript);
    const page = await context.newPage();
    return { context, page, log: new PageLog(page) };
  };
  const startAndFall = async (page, log) => {
    await tap(page, PHONE.width * 0.5, PHONE.height * 0.64);
    check(await log.waitFor('OnStartGame trigerred'), 'a race starts a little before the end of the rail');
    check(await log.waitFor('<color=red>OnRailwayEnd Triggered!</color>', 15000), 'the racer rides off the end of its rail');
    await page.waitForTimeout(300);
    return page.evaluate(() => window.stickrailVibrations);
  };
  const vibrationSwitchShown = async (page, name) => {
    const settings = await shot(page, name);
    return SWITCH_ROWS.every((at) => settings.share(switchBox(at), switchGreen) > 0.5);
  };

  let { context, page, log } = await open(NOTE_VIBRATIONS);
  try {
    await page.goto(url + '?from=' + FALL_FROM);
    await levelLoaded(page, log);
    await tap(page, GEAR.x, GEAR.y);
    await page.waitForTimeout(500);
    check(await vibrationSwitchShown(page, 'settings-with-vibration'), 'with navigator.vibrate the settings show the vibration switch');
    await tap(page, SETTINGS_BACK.x, SETTINGS_BACK.y);
    await page.waitForTimeout(300);
    const pulses = await startAndFall(page, log);
    check(JSON.stringify(pulses) === '[80]', 'with the switch on the fall vibrates: navigator.vibrate(80) (' + JSON.stringify(pulses) + ')');

    log = new PageLog(page, log);
    await page.reload();
    await levelLoaded(page, log);
    await tap(page, GEAR.x, GEAR.y);
    await page.waitForTimeout(500);
    await tap(page, VIBRATION_SWITCH.x, VIBRATION_SWITCH.y);
    check(await log.waitFor('Setting vibrationOn off', 5000), 'a tap on the vibration switch turns it off');
    await tap(page, SETTINGS_BACK.x, SETTINGS_BACK.y);
    await page.waitForTimeout(300);
    const none = await startAndFall(page, log);
    check(JSON.stringify(none) === '[]', 'with the switch off the fall does not vibrate (' + JSON.stringify(none) + ')');
  } finally {
    problems.push(...log.problems);
    await context.close();
  }

  ({ context, page, log } = await open(NO_VIBRATION));
  try {
    await page.goto(url);
    await levelLoaded(page, log);
    check(await page.evaluate(() => !('vibrate' in navigator)), 'the second browser has no navigator.vibrate');
    await tap(page, GEAR.x, GEAR.y);
    await page.waitForTimeout(500);
    const settings = await shot(page, 'settings-without-vibration');
    // One switch fewer, and the row under the vibration row closed up into its place.
    const shown = SWITCH_ROWS.map((at) => settings.share(switchBox(at), switchGreen) > 0.5);
    check(JSON.stringify(shown) === '[true,true,true,true,false]' &&
          settings.share(switchBox(SWITCH_ROWS[4]), switchGreen) < 0.02,
          'without navigator.vibrate the settings leave the vibration switch out (' + JSON.stringify(shown) + ')');
  } finally {
    problems.push(...log.problems);
    await context.close();
  }
  return problems;
}

// The daily race of a fixed day, as the page makes it and as the desktop build does: the same scene, byte for
// byte (its hash in the "Made" line). It plays, and its win keeps a time.
const DAILY = '2027-01-04';
const MADE_DAILY = new RegExp('^Made generated/daily_' + DAILY + '\\.json \\(difficulty 12, try [0-9]+, scene ([0-9a-f]{16})\\)$');
const DAILY_BUTTON = { x: 180, y: 640 * (1 - 0.17) };

function desktopDailyHash() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'stickrail-daily-'));
  fs.writeFileSync(path.join(dir, 'script.txt'), '0.3 press DailyButton\n0.6 quit\n');
  const run = spawnSync(path.join(__dirname, '../../build/stickrail'),
                        ['--headless', '--daily-date', DAILY, '--data-dir', dir, '--script', path.join(dir, 'script.txt')],
                        { encoding: 'utf8' });
  fs.rmSync(dir, { recursive: true, force: true });
  const line = (run.stderr || '').split('\n').map((l) => l.replace(/^\[ *[0-9.]+\] /, '')).find((l) => MADE_DAILY.test(l));
  return line ? MADE_DAILY.exec(line)[1] : null;
}

async function checkGeneratedLevel(browser) {
  const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const log = new PageLog(page);
  try {
    await page.goto(url + '?dev&daily=' + DAILY);
    await levelLoaded(page, log);
    const loads = log.count('OnLevelManagerLoaded trigerred');
    await tap(page, DAILY_BUTTON.x, DAILY_BUTTON.y);
    check(await log.waitFor('Making the daily race', 5000), 'DAILY RACE on the title screen asks for the day\'s level');
    const end = Date.now() + 30000;
    let made = null;
    while (Date.now() < end && !made) {
      made = log.lines.map((r) => MADE_DAILY.exec(r.text)).find((m) => m);
      if (!made) await page.waitForTimeout(100);
    }
    check(!!made, 'the page makes and proves the daily race of ' + DAILY);
    const desktop = desktopDailyHash();
    check(made && desktop && made[1] === desktop,
          `the page's daily race is the desktop's, byte for byte (scene ${made && made[1]}, desktop ${desktop})`);
    while (Date.now() < end && log.count('OnLevelManagerLoaded trigerred') === loads) await page.waitForTimeout(50);
    await page.waitForFunction(() => document.title.endsWith('Daily race'), null, { timeout: 20000 });
    await page.waitForTimeout(500);
    await shot(page, 'daily-title');
    await tap(page, PHONE.width * 0.5, PHONE.height * 0.64);
    check(await log.waitFor('OnStartGame trigerred'), 'the daily race starts');
    await page.waitForTimeout(2500);
    const race = await shot(page, 'daily-race');
    // Its sky is the level's theme; the rails and the HUD's place number are there whatever the theme.
    const rail = (r, g, b) => (r > 180 && g > 180 && b > 180 && Math.max(r, g, b) - Math.min(r, g, b) < 40) ||
                              (r > 130 && r > g + 25 && g > b + 15);
    check(race.share([0.2, 0.6, 0.8, 1.0], rail) > 0.1, 'the daily race is drawn: rails run down the middle');
    check(race.share([0.05, 0.08, 0.35, 0.18], (r, g, b) => r > 200 && g > 160 && b < 110) > 0.05,
          'the daily race is drawn: the HUD shows the place number');
    check(!log.lines.some((r) => r.text === 'OnLoseLevel trigerred'), 'the racer is still riding');
    await page.keyboard.press('a');
    check(await log.waitFor('OnWinLevel trigerred', 5000), 'the developer key wins the daily race');
    const kept = log.lines.some((r) => new RegExp('^Daily race ' + DAILY + ' won in [0-9.]+ s . new best!$').test(r.text));
    check(kept, 'its time is the day\'s first best');
    await page.waitForTimeout(2500);
    await shot(page, 'daily-win');
  } finally {
    await context.close();
  }
  return log.problems;
}

async function main() {
  fs.mkdirSync(outDir, { recursive: true });
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  // Chromium's sandbox refuses to run as root; anywhere else it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath: chromiumPath(), headless: true, args });
  const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  let page = await context.newPage();
  let log = new PageLog(page);
  try {
    // ?dev turns on the developer keys, as --dev does on the desktop: A wins the level.
    await page.goto(url + '?dev');
    check(await log.waitFor('OnLevelManagerLoaded trigerred'), 'the level loads');
    await page.waitForFunction(() => document.title.includes('Level'), null, { timeout: 20000 });
    await page.waitForTimeout(500);
    await shot(page, 'title');
    check(await page.title() === 'Stickrail \u00b7 Level 1', 'a fresh browser starts at level 1');

    // The game's screen is the page in device pixels; the canvas's backing store holds it at the render scale
    // (never under one pixel per CSS pixel) and the page stretches it over the screen.
    const canvasFit = () => page.evaluate(() => {
      const c = window.Module.canvas, noted = window.Module.stickrailCanvas, css = c.getBoundingClientRect();
      return { screen: noted.screen, scale: noted.renderScale, store: [c.width, c.height], css: [css.width, css.height] };
    });
    const fits = (fit, screen) => {
      const ofScreen = Math.max(fit.scale, 1 / 3);
      return JSON.stringify(fit.screen) === JSON.stringify(screen) &&
             fit.store[0] === Math.round(screen[0] * ofScreen) && fit.store[1] === Math.round(screen[1] * ofScreen) &&
             Math.round(fit.css[0] * 3) === screen[0] && Math.round(fit.css[1] * 3) === screen[1];
    };
    let fit = await canvasFit();
    check(fits(fit, [1080, 1920]), 'the game draws for the device pixel ratio (1080 x 1920), its canvas at the render scale (' + JSON.stringify(fit) + ')');
    // Turned on its side and back, the canvas follows the screen.
    await page.setViewportSize({ width: PHONE.height, height: PHONE.width });
    await page.waitForTimeout(300);
    fit = await canvasFit();
    check(fits(fit, [1920, 1080]), 'the canvas follows the phone when it turns (' + JSON.stringify(fit) + ')');
    await page.setViewportSize(PHONE);
    await page.waitForTimeout(300);

    // Headless Chromium keeps a phone's rule that a page's audio starts only in a tap or key press. The
    // AudioContext changes state a moment after it is asked to.
    const audioState = () => window.Module.stickrailAudioState ? window.Module.stickrailAudioState() : 'none';
    const audioBecomes = (state) => page.waitForFunction(`(${audioState})() === '${state}'`, null, { timeout: 5000 })
      .then(() => true, () => false);
    check(await page.evaluate(audioState) !== 'running', 'no sound plays before the first tap');
    await tap(page, PHONE.width * 0.5, PHONE.height * 0.64);
    check(await log.waitFor('OnStartGame trigerred'), 'TAP TO PLAY starts the race ("OnStartGame trigerred")');
    check(await audioBecomes('running'), 'the first tap starts the page\'s audio (its AudioContext is running)');
    await page.waitForTimeout(800);
    const before = await shot(page, 'race-before-swipe');
    await swipe(page, { x: 220, y: 450 }, { x: 100, y: 450 });
    check(await log.waitFor('Swipe in Direction: Left', 5000), 'a touch swipe to the left is seen ("Swipe in Direction: Left")');
    // The racer slides over and the camera follows it with damping, later when frames are slow: look again
    // for a while before judging the switch.
    await page.waitForTimeout(600);
    let race = await shot(page, 'race');
    for (let look = 0; look < 6 && race.share(LEFT_CORNER, isGrass) <= 0.95; ++look) {
      await page.waitForTimeout(500);
      race = await shot(page, 'race');
    }
    lookAtRace(before, race);

    await page.keyboard.press('a');
    check(await log.waitFor('OnWinLevel trigerred', 5000), 'the developer key wins the level');
    // The panel slides in; game time runs slower than the clock here when frames take longer than 1/20 s.
    await page.waitForTimeout(3000);
    await shot(page, 'win');
    // Where the button rests once the panel has slid in; a slow frame rate can leave it still on its way.
    let nextLevel = false;
    for (let attempt = 0; attempt < 5 && !nextLevel; ++attempt) {
      await tap(page, PHONE.width * 0.5, PHONE.height * 0.69);
      nextLevel = await log.waitFor('OnLoadNextLevel trigerred', 1500);
    }
    check(nextLevel, 'NEXT LEVEL is tapped');
    await page.waitForFunction(() => document.title.endsWith('Level 2'), null, { timeout: 20000 });
    // What the promise is: the store reaches the browser's storage on its own, without the page going away.
    await page.waitForTimeout(300);
    await page.waitForFunction(() => window.Module.stickrailStorage && !window.Module.stickrailStorage.busy);

    log = new PageLog(page, log);
    await page.reload();
    // The boot scene reads the stored level and opens that level; the tab's title names it once the level has
    // read it (for the frame of the scene load it shows the scene's default).
    await levelLoaded(page, log);
    const reloadedTitle = await page.title();
    check(reloadedTitle === 'Stickrail \u00b7 Level 2', 'after a reload the game is at level 2 again (' + reloadedTitle + ')');
    await tap(page, PHONE.width * 0.5, PHONE.height * 0.64);
    check(await log.waitFor('OnStartGame trigerred'), 'the level 2 race starts');
    await page.waitForTimeout(500);
    await hide(page);
    check(await log.waitFor('Game paused', 5000), 'hiding the page pauses the race ("Game paused")');
    check(await audioBecomes('suspended'), 'hiding the page stops its audio');

    // Once visited, the page opens and plays without the network, from the service worker's cache.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await context.setOffline(true);
    log = new PageLog(page, log);
    await page.reload();
    await levelLoaded(page, log);
    check(await page.title() === 'Stickrail \u00b7 Level 2', 'offline, the page opens again at level 2');
    await tap(page, PHONE.width * 0.5, PHONE.height * 0.64);
    check(await log.waitFor('OnStartGame trigerred'), 'offline, a race starts');
    await context.setOffline(false);
    log.problems.push(...await checkVibration(browser));
    log.problems.push(...await checkGeneratedLevel(browser));
  } finally {
    const problems = log.problems;
    check(problems.length === 0, 'no console errors or warnings' + (problems.length ? ': ' + problems.join(' | ') : ''));
    await browser.close();
  }
  if (failures.length) {
    console.log(failures.length + ' browser check(s) failed');
    process.exit(1);
  }
  console.log('all browser checks passed');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});

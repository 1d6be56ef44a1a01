#!/usr/bin/env node
// The web build on a phone: a headless Chromium with a landscape phone's touch screen plays the
// site as scripts/web/serve.py serves it, from the first start to an offline start.
//
//   node tests/web/phone.test.js [--site DIR] [--artifacts DIR] [--chromium PATH]
//
// The site defaults to build/web/site; the screenshot and the figures (phone-figures.json) go to
// --artifacts, else $DUSTFRONT_WEB_ARTIFACTS, else test-artifacts beside the site. Exits 77 (a
// skip) when Chromium or tests/web/node_modules (npm ci in tests/web) is missing.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const kSkip = 77;
// The goal for the download before the menu shows (docs/performance.md), gzip -9.
const kMostBeforeMenu = 5 * 1000 * 1000;
const repo = path.resolve(__dirname, '..', '..');

function parseArguments(argv) {
  const args = {
    site: path.join(repo, 'build', 'web', 'site'),
    artifacts: process.env.DUSTFRONT_WEB_ARTIFACTS || '',
    chromium: process.env.DUSTFRONT_CHROMIUM || '/usr/bin/chromium',
  };
  for (let i = 0; i < argv.length; ++i) {
    const name = argv[i].replace(/^--/, '');
    if (!(name in args) || i + 1 >= argv.length) {
      console.error(`phone.test.js: unknown option or missing value: ${argv[i]}`);
      process.exit(2);
    }
    args[name] = path.resolve(argv[++i]);
  }
  if (!args.artifacts) args.artifacts = path.join(path.dirname(args.site), 'test-artifacts');
  return args;
}

const args = parseArguments(process.argv.slice(2));

function skip(why) {
  console.log(`SKIP: ${why}`);
  process.exit(kSkip);
}

let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch (error) {
  skip('tests/web/node_modules is missing (run npm ci in tests/web)');
}
try {
  fs.accessSync(args.chromium, fs.constants.X_OK);
} catch (error) {
  skip(`no Chromium at ${args.chromium} (Debian package chromium)`);
}
if (!fs.existsSync(path.join(args.site, 'index.html'))) {
  console.error(`phone.test.js: ${args.site}: no site there (build the web preset first)`);
  process.exit(1);
}

// A landscape phone (a Pixel 7's screen) with touch.
const phone = {
  viewport: {
    width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true,
    isLandscape: true,
  },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/126.0 Mobile Safari/537.36',
};
const playerName = 'Rook';

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The site through the project's own server on a free port; resolves to its address.
function startServer(site) {
  const server = childProcess.spawn('python3',
    [path.join(repo, 'scripts', 'web', 'serve.py'), site, '--port', '0', '--quiet'],
    {stdio: ['ignore', 'pipe', 'inherit']});
  const address = new Promise((resolve, reject) => {
    let out = '';
    const timer = setTimeout(() => reject(new Error('serve.py printed no address in 10 s')),
      10000);
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const found = /Dustfront is at (http:\/\/\S+)/.exec(out);
      if (found) {
        clearTimeout(timer);
        resolve(found[1]);
      }
    });
    server.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`serve.py ended with code ${code} before it served`));
    });
  });
  return {server, address};
}

function stopServer(server) {
  if (server.exitCode !== null || server.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    server.on('exit', () => resolve());
    server.kill('SIGTERM');
  });
}

class StepFailed extends Error {}

// The game's objects as the page reports them (Module.dustfront.inspect), with a clear failure
// when one does not turn up as expected.
class Game {
  constructor(page) {
    this.page = page;
  }

  inspect(name) {
    return this.page.evaluate((n) => {
      const bridge = window.Module && Module.dustfront;
      return bridge && bridge.inspect ? bridge.inspect(n) : null;
    }, name);
  }

  count(name) {
    return this.page.evaluate((n) => {
      const bridge = window.Module && Module.dustfront;
      return bridge && bridge.count ? bridge.count(n) : 0;
    }, name);
  }

  // What the page fetched after the menu's first frame (web/page.js): when, and how many files.
  late() {
    return this.page.evaluate(() => {
      const bridge = window.Module && Module.dustfront;
      return bridge && bridge.late ? Object.assign({}, bridge.late) : null;
    });
  }

  frames() {
    return this.page.evaluate(() => {
      const bridge = window.Module && Module.dustfront;
      return bridge && bridge.frames ? Object.assign({}, bridge.frames) : null;
    });
  }

  // Waits (at most `timeoutMs`) until a second of frames runs at `rate` or more; resolves to the
  // last second's rate. The browser first runs the program through its quick compiler and swaps
  // in the optimised code when that is ready, which on two cores takes tens of seconds.
  async steady(rate = 30, timeoutMs = 90000) {
    const until = Date.now() + timeoutMs;
    for (;;) {
      const a = await this.frames();
      await sleep(1000);
      const b = await this.frames();
      const fps = (b.count - a.count) / ((b.last - a.last) / 1000 || 1);
      if (fps >= rate || Date.now() > until) return fps;
    }
  }

  // Resolves to the object once test(object) holds; fails with what was last seen.
  async waitFor(name, test, what, timeoutMs = 90000) {
    const until = Date.now() + timeoutMs;
    let last = null;
    for (;;) {
      last = await this.inspect(name);
      if (last && test(last)) return last;
      if (Date.now() > until) {
        throw new StepFailed(`${what}: not within ${timeoutMs / 1000} s ` +
          `(${name} is ${JSON.stringify(last)})`);
      }
      await sleep(100);
    }
  }

  waitVisible(name, what, timeoutMs) {
    return this.waitFor(name, (o) => o.visible, what, timeoutMs);
  }

  async tap(name, what) {
    const o = await this.waitVisible(name, what);
    await this.page.touchscreen.tap(o.x + o.w / 2, o.y + o.h / 2);
    return o;
  }
}

const centre = (o) => ({x: o.x + o.w / 2, y: o.y + o.h / 2});

// Two fingers through the DevTools protocol, each its own touch point, held and moved together.
class TwoFingers {
  constructor(cdp) {
    this.cdp = cdp;
  }

  send(type, points) {
    return this.cdp.send('Input.dispatchTouchEvent', {
      type,
      touchPoints: points.map((p, id) => ({x: p.x, y: p.y, id, radiusX: 8, radiusY: 8, force: 1})),
    });
  }

  // Down at `from`, slid to `to` in a few moves, held there for holdMs with small moves (a
  // resting thumb is never quite still), then lifted.
  async hold(from, to, holdMs) {
    await this.send('touchStart', from);
    const slides = 8;
    for (let i = 1; i <= slides; ++i) {
      await this.send('touchMove', from.map((f, k) => ({
        x: f.x + (to[k].x - f.x) * i / slides, y: f.y + (to[k].y - f.y) * i / slides,
      })));
      await sleep(30);
    }
    const until = Date.now() + holdMs;
    for (let n = 0; Date.now() < until; ++n) {
      const wobble = n % 2 ? 1 : -1;
      await this.send('touchMove', to.map((t) => ({x: t.x + wobble, y: t.y})));
      await sleep(100);
    }
    await this.send('touchEnd', []);
  }
}

// What the page fetched on its way to the menu, with each file's size under gzip -9 (what a
// server compressing its files sends).
function loadedSize(site, urls) {
  const files = {};
  let raw = 0;
  let gzip = 0;
  for (const url of urls) {
    const relative = decodeURIComponent(new URL(url).pathname).replace(/^\//, '') || 'index.html';
    const file = path.join(site, relative);
    if (relative in files || !fs.existsSync(file) || !fs.statSync(file).isFile()) continue;
    const bytes = fs.readFileSync(file);
    const packed = zlib.gzipSync(bytes, {level: 9}).length;
    files[relative] = {bytes: bytes.length, gzip: packed};
    raw += bytes.length;
    gzip += packed;
  }
  return {bytes: raw, gzip, files};
}

async function main() {
  fs.mkdirSync(args.artifacts, {recursive: true});
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'dustfront-phone-'));
  // A copy of the site is served, so that a step can put a new build's worker in its place.
  const site = path.join(profile, 'site');
  fs.cpSync(args.site, site, {recursive: true});
  const {server, address} = startServer(site);
  const figures = {};
  const consoleLines = [];
  let browser = null;
  let page = null;
  let current = 'start';

  // A step that fails stops the test, but for one that leaves the page as the next step needs
  // it (`goOn`): its failure is told and counted, and the test goes on.
  const failed = [];
  async function step(name, body, {goOn = false} = {}) {
    current = name;
    const started = Date.now();
    try {
      await body();
    } catch (error) {
      if (!goOn || !(error instanceof StepFailed)) throw error;
      console.log(`not ok - ${name}: ${error.message}`);
      failed.push(name);
      return;
    }
    console.log(`ok - ${name} (${((Date.now() - started) / 1000).toFixed(1)} s)`);
  }

  try {
    const url = await address;
    const chromiumArgs = [
      // Sound only after a gesture, as on a phone.
      '--autoplay-policy=document-user-activation-required',
      // WebGL on the CPU, as a headless machine has no GPU: through ANGLE, which draws a level
      // about three times as fast as Chromium's other software path here.
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    ];
    if (process.getuid && process.getuid() === 0) chromiumArgs.push('--no-sandbox');
    browser = await puppeteer.launch({
      executablePath: args.chromium, headless: true, userDataDir: path.join(profile, 'browser'),
      args: chromiumArgs, protocolTimeout: 120000,
    });
    async function openPage() {
      page = await browser.newPage();
      page.on('console', (m) => consoleLines.push(m.text()));
      page.on('pageerror', (e) => consoleLines.push('page error: ' + e.message));
      await page.emulate(phone);
      return new Game(page);
    }
    let game = await openPage();
    const cdp = await page.createCDPSession();
    const offlineCopies = () => page.evaluate(async () =>
      (await caches.keys()).filter((name) => name.startsWith('dustfront-')));
    const audioState = () => page.evaluate(() => {
      const sdl = window.Module && Module.SDL2;
      return sdl && sdl.audioContext ? sdl.audioContext.state : 'none';
    });

    const fetched = [];
    const onRequest = (request) => fetched.push(request.url());
    page.on('request', onRequest);
    let soundBefore = '';
    const isLate = (url) => new URL(url).pathname.startsWith('/late/');
    const lateNames = JSON.parse(fs.readFileSync(path.join(args.site, 'late', 'files.json')));
    const lateArrived = () => page.waitForFunction((count) => {
      const late = window.Module && Module.dustfront && Module.dustfront.late;
      return late && late.files === count;
    }, {timeout: 60000, polling: 200}, lateNames.length).then(() => true, () => false);

    await step('first start shows the name panel', async () => {
      await page.goto(url, {waitUntil: 'load'});
      await game.waitVisible('PannelInputName', 'the name panel did not show on the first start',
        60000);
      await game.waitVisible('txtName', 'the name field did not show');
      const frames = await game.frames();
      // The menu is the first scene: its first frame is the first frame presented.
      figures.firstMenuFrameMs = Math.round(frames.first);
      // The site's late/ folder is fetched after the menu's first frame, which the page says.
      figures.beforeMenu = loadedSize(args.site, fetched.filter((url) => !isLate(url)));
      soundBefore = await audioState();
      const late = await game.late();
      if (late.started && late.started < frames.first) {
        throw new StepFailed(`the music and the fallback font were fetched at ${late.started} ms, ` +
          `before the menu's first frame at ${frames.first} ms`);
      }
      if (figures.beforeMenu.gzip > kMostBeforeMenu) {
        throw new StepFailed(`${figures.beforeMenu.gzip} bytes (gzip) before the menu shows, ` +
          `more than ${kMostBeforeMenu}`);
      }
    });

    await step('the music and the fallback font arrive after the menu', async () => {
      const names = lateNames;
      const arrived = await lateArrived();
      page.off('request', onRequest);
      figures.afterMenu = loadedSize(args.site, fetched.filter(isLate));
      if (!arrived) {
        throw new StepFailed(`the page wrote ${JSON.stringify(await game.late())} of ` +
          `${names.length} late files`);
      }
      const sizes = await page.evaluate((files) =>
        files.map((name) => FS.stat('/assets/' + name).size), names);
      // The program must look for the fallback where the page writes it.
      for (const line of consoleLines) {
        const font = /font (\S+) would not open/.exec(line);
        if (font && font[1] !== '/assets/fonts/wqy-microhei.ttc') {
          throw new StepFailed(`the program looks for a font at ${font[1]}, which the page ` +
            `never writes`);
        }
      }
      names.forEach((name, i) => {
        const staged = fs.statSync(path.join(args.site, 'late', name)).size;
        if (sizes[i] !== staged) {
          throw new StepFailed(`/assets/${name} is ${sizes[i]} bytes, not ${staged}`);
        }
      });
    }, {goOn: true});

    await step('the name is typed into the page\'s field', async () => {
      const entry = await page.waitForSelector('#text-entry:not([hidden])', {timeout: 10000})
        .catch(() => {
          throw new StepFailed('the page did not put its text field over the name field');
        });
      const box = await entry.boundingBox();
      const field = await game.inspect('txtName');
      if (Math.abs(box.x - field.x) > 2 || Math.abs(box.y - field.y) > 2) {
        throw new StepFailed(`the page's text field (${JSON.stringify(box)}) is not over the ` +
          `game's name field (${JSON.stringify(field)})`);
      }
      await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      await page.keyboard.type(playerName, {delay: 40});
      await game.waitFor('txtName', (o) => o.text === playerName,
        `the name field did not read "${playerName}"`, 10000);
    });

    await step('sound starts with the first tap', async () => {
      const after = await audioState();
      figures.sound = {beforeFirstTap: soundBefore, afterFirstTap: after};
      if (soundBefore === 'running') {
        figures.sound.note = 'headless Chromium played sound before any gesture: ' +
          'the unlock on the first tap is not shown here';
        console.log(`# ${figures.sound.note}`);
      } else if (after !== 'running') {
        throw new StepFailed(`the sound is "${after}" after the first tap (it was ` +
          `"${soundBefore}" before)`);
      }
    });

    await step('OK by touch shows the menu with the name on the plate', async () => {
      await game.tap('EnterName', 'the OK button of the name panel is not there');
      await game.waitVisible('BtPlay', 'the menu did not show after OK');
      await game.waitFor('UserName', (o) => o.visible && o.text === playerName,
        `the plate did not show the name "${playerName}"`, 10000);
    });

    await step('Play by touch loads level 1', async () => {
      // In the menu, where nothing attacks, until the browser runs the optimised program: waited
      // out in the level, the bots would win before the thumbs go down.
      figures.steadyAfterMs = Date.now();
      await game.steady();
      figures.steadyAfterMs = Date.now() - figures.steadyAfterMs;
      await game.tap('BtPlay', 'the Play button is not there');
      await game.waitFor('joystickRun', () => true, 'level 1 did not load', 60000);
      // Level 1 opens with how to play over the sticks, a moment after the level shows; its OK
      // puts it away. The sticks count as there once both have stayed uncovered a while. A
      // machine of two cores still compiling the program's faster tier takes its time.
      const until = Date.now() + 120000;
      let clearSince = 0;
      for (;;) {
        const tutorial = await game.inspect('btClickOKtutorial');
        const run = await game.inspect('joystickRun');
        const aim = await game.inspect('joystickTurn');
        if (tutorial && tutorial.visible) {
          await page.touchscreen.tap(centre(tutorial).x, centre(tutorial).y);
          clearSince = 0;
        } else if (run && run.visible && aim && aim.visible) {
          if (!clearSince) clearSince = Date.now();
          if (Date.now() - clearSince > 1500) break;
        } else {
          clearSince = 0;
        }
        if (Date.now() > until) {
          throw new StepFailed('the sticks did not show on level 1 ' +
            `(joystickRun ${JSON.stringify(run)}, joystickTurn ${JSON.stringify(aim)})`);
        }
        await sleep(100);
      }
    });

    await step('two thumbs move the soldier and shoot', async () => {
      const run = centre(await game.inspect('joystickRun'));
      const aim = centre(await game.inspect('joystickTurn'));
      const ammoBefore = (await game.inspect('showDan')).text;
      // The frame rate over a few seconds of the level with nothing else asked of the browser (a
      // screenshot stalls the drawing).
      const framesBefore = await game.frames();
      await sleep(3000);
      const framesAfter = await game.frames();
      figures.level1FramesPerSecond = Number(((framesAfter.count - framesBefore.count) /
        ((framesAfter.last - framesBefore.last) / 1000)).toFixed(1));
      // Both thumbs down for 4 s. Tried up to three times: on a slow machine a panel (how to
      // play, the pause a lost focus brings) may still come over the sticks; Esc answers it.
      async function holdBothSticks() {
        for (let wait = Date.now() + 15000; Date.now() < wait; await sleep(250)) {
          const o = await game.inspect('joystickRun');
          if (o && o.visible) break;
          await page.keyboard.press('Escape');
        }
        const start = (await game.inspect('Player')).position;
        let shots = 0;
        const fingers = new TwoFingers(cdp);
        const holding = fingers.hold([run, aim], [{x: run.x + 60, y: run.y},
          {x: aim.x, y: aim.y - 60}], 4000);
        // The shots in flight, looked at while the thumbs are down; the picture of the level
        // with both thumbs on it, half way through.
        let done = false;
        holding.finally(() => { done = true; });
        let shot = null;
        const pictureAt = Date.now() + 1500;
        while (!done) {
          shots = Math.max(shots, await game.count('bullet'));
          if (!shot && Date.now() >= pictureAt) shot = await page.screenshot({encoding: 'base64'});
          await sleep(50);
        }
        await holding;
        return {start, end: (await game.inspect('Player')).position, shots, shot};
      }
      let attempt = null;
      for (let tries = 0; tries < 3; ++tries) {
        attempt = await holdBothSticks();
        if (attempt.shots > 0 && attempt.end[0] - attempt.start[0] >= 1) break;
      }
      const before = attempt.start;
      const after = attempt.end;
      const shotsSeen = attempt.shots;
      const picture = attempt.shot;
      const ammoAfter = (await game.inspect('showDan')).text;
      const walked = {x: after[0] - before[0], y: after[1] - before[1]};
      const coverNow = await game.inspect('joystickRun');
      figures.holdBothSticks = {shotsInFlightMost: shotsSeen, ammoBefore, ammoAfter, walked};
      if (shotsSeen === 0 && ammoAfter === ammoBefore) {
        throw new StepFailed(`no shot was fired while the aim stick was held (no "bullet" ` +
          `object; the ammunition read "${ammoBefore}" before and after; the move stick: ` +
          `${JSON.stringify(coverNow)})`);
      }
      // Pushed right: the soldier walks right (world units, y up), a good way whatever the frame
      // rate; walls on the way may turn him aside, but not back or straight up or down.
      if (walked.x < 1 || Math.abs(walked.y) > walked.x * 2) {
        throw new StepFailed(`the soldier did not walk right while the move stick was held ` +
          `(from ${JSON.stringify(before)} to ${JSON.stringify(after)})`);
      }
      const shot = path.join(args.artifacts, 'phone-level1.png');
      const image = picture || await page.screenshot({encoding: 'base64'});
      fs.writeFileSync(shot, Buffer.from(image, 'base64'));
    });

    await step('a reload keeps the profile', async () => {
      await page.reload({waitUntil: 'load'});
      await game.waitFor('UserName', (o) => o.visible && o.text === playerName,
        `the plate did not show "${playerName}" after a reload`, 60000);
      const panel = await game.inspect('PannelInputName');
      if (panel) throw new StepFailed('the name panel showed again after a reload');
    });

    await step('the menu keeps clear of a notch the page reports', async () => {
      // What CSS's env(safe-area-inset-*) gives on a phone with a notch, stood in for by the
      // probe's own padding: 40 CSS px from the left and the right.
      const inset = 40;
      await page.evaluate((px) => {
        const probe = document.getElementById('safe-area');
        probe.style.setProperty('padding-left', px + 'px', 'important');
        probe.style.setProperty('padding-right', px + 'px', 'important');
      }, inset);
      const width = await page.evaluate(() => window.innerWidth);
      const widgets = ['UserName', 'BtPlay', 'BtPlayAgain', 'MenuGem'];
      const inside = (o) => o && o.x >= inset - 0.5 && o.x + o.w <= width - inset + 0.5;
      const deadline = Date.now() + 15000;
      let seen = [];
      for (;;) {
        seen = await Promise.all(widgets.map((name) => game.inspect(name)));
        if (seen.every(inside)) break;
        if (Date.now() > deadline) {
          const out = widgets.filter((name, i) => !inside(seen[i]));
          throw new StepFailed(`${out.join(', ')} still reach into the ${inset} px the page ` +
            `keeps for the notch: ${JSON.stringify(seen)}`);
        }
        await sleep(200);
      }
      await page.evaluate(() => {
        const probe = document.getElementById('safe-area');
        probe.style.removeProperty('padding-left');
        probe.style.removeProperty('padding-right');
      });
    });

    await step('the page is an installable app', async () => {
      const manifest = await cdp.send('Page.getAppManifest');
      const problems = (manifest.errors || []).map((e) => e.message);
      if (!manifest.data || problems.length) {
        throw new StepFailed(`the manifest (${manifest.url || 'none'}) does not read: ` +
          (problems.join('; ') || 'no manifest'));
      }
      const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
      figures.installable = installabilityErrors.length === 0;
      if (installabilityErrors.length) {
        throw new StepFailed('the browser would not install the page: ' +
          installabilityErrors.map((e) => e.errorId).join(', '));
      }
    });

    await step('the built-in player wins level 1', async () => {
      const linesBefore = consoleLines.length;
      await page.goto(url + '?autoplay&scene=1', {waitUntil: 'load'});
      // The player's own report of the level ("level 1 won 24.0 s ..."). In a window the game
      // stays on screen after the run, as it does on the desktop, so the report is the end.
      const until = Date.now() + 5 * 60 * 1000;
      for (;;) {
        const report = consoleLines.slice(linesBefore).find((l) => /^level 1 (won|lost)/.test(l));
        if (report && report.startsWith('level 1 won')) {
          figures.autoplay = report;
          return;
        }
        if (report) throw new StepFailed(`the built-in player reported "${report}"`);
        const code = await page.evaluate(() => window.dustfrontExitCode);
        if (code !== undefined) {
          throw new StepFailed(`the program ended (exit code ${code}) before the player's report`);
        }
        if (Date.now() > until) {
          throw new StepFailed('the built-in player had not won level 1 within 5 minutes');
        }
        await sleep(500);
      }
    }, {goOn: true});

    await step('a new build takes over once the game has closed, and drops the old copy',
      async () => {
        await page.goto(url, {waitUntil: 'load'});
        const before = await offlineCopies();
        if (before.length !== 1) {
          throw new StepFailed(`one offline copy expected, found ${JSON.stringify(before)}`);
        }
        // A new build: its worker names a new version.
        const workerFile = path.join(site, 'sw.js');
        const worker = fs.readFileSync(workerFile, 'utf8');
        const version = /const version = '([0-9a-f]+)'/.exec(worker);
        if (!version) throw new StepFailed('sw.js names no version');
        const next = version[1].split('').reverse().join('');
        fs.writeFileSync(workerFile, worker.replace(version[0], `const version = '${next}'`));
        // The browser looks for a new worker on its own schedule (with the game running, a
        // minute later); the test closes the game, stays in the site, and asks at once.
        await page.goto(url + 'manifest.webmanifest');
        await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
        const waiting = await page.waitForFunction(async () => {
          const registration = await navigator.serviceWorker.getRegistration();
          return registration && registration.waiting;
        }, {timeout: 60000, polling: 200}).then(() => true, () => false);
        if (!waiting) throw new StepFailed('the new build\'s worker did not install');
        // While a tab of the old build is open, the old copy serves it.
        if ((await offlineCopies()).length !== 2) {
          throw new StepFailed(`the old and the new copy expected side by side, found ` +
            JSON.stringify(await offlineCopies()));
        }
        await page.close();
        game = await openPage();
        await page.goto(url, {waitUntil: 'load'});
        const expected = [`dustfront-${next}`];
        let copies = [];
        // The new worker takes over, and drops the old copy, once no tab uses the old one. On a
        // slow machine the new tab may load before the closed one has let go, and the old worker
        // then serves it too: leaving the site for a moment frees it, as closing the game would.
        for (const until = Date.now() + 120000; Date.now() < until; await sleep(200)) {
          copies = await offlineCopies();
          if (JSON.stringify(copies) === JSON.stringify(expected)) break;
          if (copies.length > 1) {
            await page.goto('about:blank');
            await sleep(1000);
            await page.goto(url, {waitUntil: 'load'});
          }
        }
        if (JSON.stringify(copies) !== JSON.stringify(expected)) {
          throw new StepFailed(`after the old build's tab closed, the offline copies are ` +
            `${JSON.stringify(copies)}, not ${JSON.stringify(expected)}`);
        }
      });

    await step('offline, the game starts from the offline copy', async () => {
      await page.goto(url, {waitUntil: 'load'});
      const controlled = await page.waitForFunction(
        () => navigator.serviceWorker && navigator.serviceWorker.controller,
        {timeout: 30000}).then(() => true, () => false);
      if (!controlled) throw new StepFailed('no service worker controls the page');
      await game.waitVisible('BtPlay', 'the menu did not show online before going offline', 60000);
      await page.setOfflineMode(true);
      await stopServer(server);
      await page.reload({waitUntil: 'load'});
      await game.waitVisible('BtPlay', 'the game did not start offline', 60000);
      figures.offlineMenuFrameMs = Math.round((await game.frames()).first);
      if (!await lateArrived()) {
        throw new StepFailed(`offline, the page wrote ${JSON.stringify(await game.late())} of ` +
          `${lateNames.length} late files`);
      }
    });
    if (failed.length) {
      console.log(`# failed: ${failed.join('; ')}`);
      process.exitCode = 1;
    }
  } catch (error) {
    const why = error instanceof StepFailed ? error.message : error.stack;
    console.log(`not ok - ${current}: ${why}`);
    if (page) {
      await page.screenshot({path: path.join(args.artifacts, 'phone-failure.png')})
        .catch(() => {});
    }
    console.log('# the page said, last:\n' + consoleLines.slice(-20).map((l) => '#   ' + l)
      .join('\n'));
    process.exitCode = 1;
  } finally {
    fs.writeFileSync(path.join(args.artifacts, 'phone-figures.json'),
      JSON.stringify(figures, null, 2) + '\n');
    fs.writeFileSync(path.join(args.artifacts, 'phone-console.log'),
      consoleLines.join('\n') + '\n');
    if (browser) await browser.close().catch(() => {});
    await stopServer(server);
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log(`# figures: ${path.join(args.artifacts, 'phone-figures.json')}`);
}

main();

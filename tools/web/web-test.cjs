// The browser build played in Debian's Chromium, headless, on a software GPU (SwiftShader), driven by
// puppeteer-core and served from 127.0.0.1: the page loads and draws; level 1 is won by a touch drag;
// the sound device runs after that first touch; the progress is in IndexedDB and still there after a
// reload and after the browser itself is closed and opened again on the same profile, and written back
// when the page is left; the canvas follows a turned phone; an input script given by address plays; a
// bad address flag is refused on the page; a promotion download fails without harm; a mouse drag, and a
// touch drag on a sharp (2x) screen, win too; and the frame rate at 540 x 960 with four vehicles driving
// (level 22), beside the desktop window's when build/release/waymark and xvfb-run are there.
// Usage: node tools/web/web-test.cjs [WEB_FOLDER]   (NODE_PATH must reach puppeteer-core)
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const {spawnSync} = require("child_process");
const puppeteer = require("puppeteer-core");
const {serve} = require("./serve.cjs");

const REPO = path.resolve(__dirname, "../..");
const WEB = path.resolve(process.argv[2] || path.join(REPO, "build/web"));
const OUT = path.join(REPO, "build/web-test");
const WIDTH = 540, HEIGHT = 960;
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";

let passed = 0, failed = 0;
const log = [];  // the page's console, cleared before each step that reads it
const pageErrors = [];  // uncaught errors and aborts over the whole run
function check(ok, what, detail = "") {
  if (ok) passed++;
  else failed++;
  console.log(`web-test: ${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function launch(profile) {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    userDataDir: profile,
    headless: true,
    args: ["--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           `--window-size=${WIDTH},${HEIGHT}`, "--autoplay-policy=user-gesture-required"],
  });
}

async function openPage(browser, url, log) {
  const page = await browser.newPage();
  await page.setViewport({width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
  page.on("console", (m) => {
    log.push(m.text());
    if (/Aborted|RuntimeError|exception thrown/.test(m.text())) pageErrors.push(m.text());
  });
  page.on("pageerror", (e) => {
    log.push("pageerror: " + e.message);
    pageErrors.push(e.message);
  });
  await page.goto(url, {waitUntil: "load"});
  return page;
}

// Frames drawn since the page started, as the game publishes them.
const framesAtLeast = (page, n, timeout = 90000) =>
  page.waitForFunction((n) => window.Module && Module.waymark && Module.waymark.frames >= n, {timeout}, n);

async function saveRecord(page) {
  return page.evaluate(() => {
    try {
      return JSON.parse(Module.FS.readFile("/save/SaveFile.json", {encoding: "utf8"}));
    } catch (e) {
      return null;
    }
  });
}

async function waitForSave(page, test, timeout = 30000) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const record = await saveRecord(page);
    if (record && test(record)) return record;
    await sleep(100);
  }
  return saveRecord(page);
}

// Waits until the page has written its save folder to IndexedDB after `since` writes.
const flushedAfter = (page, since) =>
  page.waitForFunction((n) => (Module.waymarkFlushed || 0) > n, {timeout: 20000}, since);
const flushes = (page) => page.evaluate(() => Module.waymarkFlushed || 0);

async function drag(page, from, to, steps = 24) {
  await page.touchscreen.touchStart(from[0], from[1]);
  for (let i = 1; i <= steps; i++) {
    const t = i / steps;
    await page.touchscreen.touchMove(from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t);
    await sleep(20);
  }
  await page.touchscreen.touchEnd();
}

function desktopFrameRate() {
  const binary = path.join(REPO, "build/release/waymark");
  const xvfb = spawnSync("sh", ["-c", "command -v xvfb-run"]).status === 0;
  if (!fs.existsSync(binary) || !xvfb) return "desktop window: not measured (needs build/release/waymark and xvfb-run)";
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "waymark-web-test-"));
  const run = spawnSync("xvfb-run", ["-a", "-s", "-screen 0 1280x1024x24", binary, "--autoplay", "22-22",
                                     "--stats", "--data-dir", data], {encoding: "utf8", timeout: 120000});
  fs.rmSync(data, {recursive: true, force: true});
  const line = (run.stdout || "").split("\n").find((l) => l.includes(" fps;"));
  return line ? "desktop window (Xvfb, Mesa): " + line.replace(/^waymark: /, "") : "desktop window: no summary line";
}

async function main() {
  for (const f of ["index.html", "waymark.js", "waymark.wasm", "waymark.data"]) {
    if (!fs.existsSync(path.join(WEB, f))) throw new Error(`${WEB}/${f} is missing: run ./run web first`);
  }
  fs.mkdirSync(OUT, {recursive: true});
  const server = await serve({"/": WEB, "/examples/": path.join(REPO, "docs/examples")});
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "waymark-chromium-"));
  let browser = await launch(profile);
  try {
    // 1. The page loads and draws level 1 on WebGL 2.
    let page = await openPage(browser, base, log);  // a new profile starts at level 1
    await framesAtLeast(page, 90);
    const gl = log.find((l) => l.includes("window: ")) || "";
    check(/WebGL 2/.test(gl), "level 1 draws on a WebGL 2 canvas", gl.replace(/^.*window: /, ""));
    check(await page.evaluate(() => self.crossOriginIsolated), "the page is cross-origin isolated (threads)");

    // The launch road: the splash and loading screens, then the menu's title view over level 1 with the
    // consent panel of a first launch. ACCEPT answers it, PLAY starts the level (both at the same place).
    const onMenu = await page.waitForFunction(() => Module.waymark && Module.waymark.scene === "Level1",
                                              {timeout: 60000}).then(() => true, () => false);
    check(onMenu, "the splash and loading screens lead to the menu");
    await sleep(1500);  // the fader reveals the menu
    await page.screenshot({path: path.join(OUT, "menu.png")});
    await page.touchscreen.tap(270, 565);
    await sleep(600);
    await page.touchscreen.tap(270, 570);
    await sleep(1000);  // the title view gives way to the play view
    await page.screenshot({path: path.join(REPO, "docs/web-level1.png")});

    // 2. A touch drag from the car to its spot wins level 1; the coins are saved and stored. A browser
    // holds the sound back until a first touch, which SDL's audio waits for to resume it.
    const audioState = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext
                                                    ? Module.SDL2.audioContext.state : "no audio");
    const soundBefore = await audioState();
    const before = await flushes(page);
    await drag(page, [270, 640], [270, 300]);
    await sleep(300);
    const soundAfter = await audioState();
    // Headless Chromium lets sound play before any touch, so only the outcome can be seen here: the
    // sound device is open and running once the player has touched the page.
    check(soundAfter === "running", "the sound device runs after the first touch",
          `${soundBefore} before, ${soundAfter} after`);
    const won = await waitForSave(page, (r) => r.UserCoins >= 2);
    check(won && won.UserCoins >= 2, "level 1 won by a touch drag", won ? `${won.UserCoins} coins saved` : "no save");
    await sleep(1500);  // the result screen's panels come in
    await page.screenshot({path: path.join(OUT, "won.png")});
    await flushedAfter(page, before).catch(() => {});
    check((await flushes(page)) > before, "the save went to IndexedDB after it was written");

    // 3. NEXT moves the progress on to level 2; the reload comes back to it.
    const beforeNext = await flushes(page);
    await page.touchscreen.tap(270, 610);
    const next = await waitForSave(page, (r) => r.LevelUnlocked === 1);
    check(next && next.LevelUnlocked === 1, "NEXT saves level 2 as the next to play");
    await flushedAfter(page, beforeNext).catch(() => {});
    await page.reload({waitUntil: "load"});
    await framesAtLeast(page, 30);
    let kept = await saveRecord(page);
    check(kept && kept.LevelUnlocked === 1 && kept.UserCoins >= 2, "the progress is there after a reload",
          kept ? `level index ${kept.LevelUnlocked}, ${kept.UserCoins} coins` : "no save file");
    await page.screenshot({path: path.join(OUT, "after-reload.png")});
    // Leaving the page writes the folder back too, whether or not anything was saved just then.
    const beforeHide = await flushes(page);
    await page.evaluate(() => window.dispatchEvent(new Event("pagehide")));
    const hid = await flushedAfter(page, beforeHide).then(() => true, () => false);
    check(hid, "leaving the page writes the save folder to IndexedDB");

    // 4. The browser closed and opened again on the same profile: still there.
    await browser.close();
    browser = await launch(profile);
    log.length = 0;
    page = await openPage(browser, base, log);
    await framesAtLeast(page, 30);
    kept = await saveRecord(page);
    check(kept && kept.LevelUnlocked === 1, "the progress is there after the browser was closed and opened");

    // A phone turned on its side: the canvas follows the page, and the board stays portrait between bars.
    await page.setViewport({width: HEIGHT, height: WIDTH, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
    const turned = await page.waitForFunction(() => {
      const c = document.getElementById("canvas");
      return c.width > c.height && Module.waymark.frames > 0;
    }, {timeout: 20000}).then(() => true, () => false);
    await sleep(500);
    await page.screenshot({path: path.join(OUT, "turned.png")});
    check(turned, "the canvas follows the page when the phone is turned",
          await page.evaluate(() => `${document.getElementById("canvas").width}x${document.getElementById("canvas").height}`));
    await page.setViewport({width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, hasTouch: true, isMobile: true});

    // 5. An input script by address plays to its end without a fault.
    log.length = 0;
    await page.goto(base + "?level=6&script=examples/crossing.json", {waitUntil: "load"});
    await page.waitForFunction(() => Module.waymark && Module.waymark.scriptDone, {timeout: 90000});
    const faults = log.filter((l) => /crossing\.json:|pageerror/.test(l));
    check(faults.length === 0, "?script= plays an input script fetched by address", faults.join("; "));

    // 6. A bad flag from the address is refused with the program's own message.
    log.length = 0;
    await page.goto(base + "?level=99", {waitUntil: "load"});
    await page.waitForFunction(() => /--level/.test(document.getElementById("status").textContent),
                               {timeout: 30000}).catch(() => {});
    const said = await page.evaluate(() => document.getElementById("status").textContent);
    check(/--level/.test(said), "?level=99 is refused on the page", said);

    // 7. A promotion asked for fails cleanly: there are no web requests from the game in a browser.
    log.length = 0;
    await page.goto(base + "?promo=" + encodeURIComponent("https://127.0.0.1:9/promo.json"), {waitUntil: "load"});
    // A plain page takes the launch road; the play scene, where the promotion is fetched, comes after it.
    await page.waitForFunction(() => Module.waymark && Module.waymark.scene === "Level1", {timeout: 60000})
        .catch(() => {});
    await sleep(2000);
    await framesAtLeast(page, 120);
    const said2 = log.filter((l) => /CrossPromotion|web: /.test(l));
    check(said2.length > 0 && (await page.evaluate(() => Module.waymark.frames)) >= 120,
          "a promotion download fails cleanly and the game plays on", said2.join(" | "));

    // 8. The mouse is the same pointer as a finger: a mouse drag wins level 1 again.
    const coins = (await saveRecord(page) || {}).UserCoins || 0;
    await page.goto(base + "?level=1", {waitUntil: "load"});
    await framesAtLeast(page, 90);
    await page.mouse.move(270, 640);
    await page.mouse.down();
    for (let i = 1; i <= 24; i++) {
      await page.mouse.move(270, 640 - (340 * i) / 24);
      await sleep(20);
    }
    await page.mouse.up();
    const again = await waitForSave(page, (r) => r.UserCoins > coins);
    check(again && again.UserCoins > coins, "level 1 won by a mouse drag", again ? `${again.UserCoins} coins` : "");

    // A phone's screen has two or three pixels to a point: the canvas gets them all, and a touch still
    // lands where the finger is.
    const coins2 = again ? again.UserCoins : coins;
    await page.setViewport({width: WIDTH, height: HEIGHT, deviceScaleFactor: 2, hasTouch: true, isMobile: true});
    await page.goto(base + "?level=1", {waitUntil: "load"});
    await framesAtLeast(page, 90);
    const sharp = await page.evaluate(() => document.getElementById("canvas").width);
    await drag(page, [270, 640], [270, 300]);
    const sharpWin = await waitForSave(page, (r) => r.UserCoins > coins2);
    check(sharp === 2 * WIDTH && sharpWin && sharpWin.UserCoins > coins2,
          "on a screen of two pixels a point the canvas is sharp and a touch drag wins", `canvas ${sharp} pixels wide`);
    await page.setViewport({width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, hasTouch: true, isMobile: true});

    // 9. Frame rate with four vehicles driving: level 22 played by its solution.
    log.length = 0;
    await page.goto(base + "?autoplay=22-22", {waitUntil: "load"});
    await framesAtLeast(page, 60);  // the first second builds shaders and atlases
    const samples = [];
    const start = await page.evaluate(() => ({frames: Module.waymark.frames, at: performance.now()}));
    let end = start;
    while (!(await page.evaluate(() => Module.waymark.scriptDone)) && samples.length < 120) {
      await sleep(500);
      samples.push(await page.evaluate(() => Module.waymark));
      end = await page.evaluate(() => ({frames: Module.waymark.frames, at: performance.now()}));
    }
    const fps = (end.frames - start.frames) / ((end.at - start.at) / 1000);
    const mean = (k) => samples.reduce((s, x) => s + x[k], 0) / Math.max(samples.length, 1);
    const won22 = log.some((l) => /every level won/.test(l));
    check(won22 && fps > 0, "level 22 played by its solution in the browser",
          won22 ? "" : log.filter((l) => /level|autoplay/i.test(l)).slice(-5).join(" | "));
    console.log(`web-test: browser (headless Chromium, SwiftShader) ${WIDTH}x${HEIGHT}, level 22, four vehicles: ` +
                `${fps.toFixed(1)} fps; game step ${mean("stepMs").toFixed(2)} ms, draw ${mean("drawMs").toFixed(2)} ms a frame`);
    console.log("web-test: " + desktopFrameRate());
    fs.writeFileSync(path.join(OUT, "console.log"), log.join("\n") + "\n");
    check(pageErrors.length === 0, "no page errors in any step", pageErrors.join("; "));
  } finally {
    await browser.close().catch(() => {});
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
  console.log(`web-test: ${passed} passed, ${failed} failed`);
  console.log("web-test: pictures in docs/web-level1.png and build/web-test/");
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((e) => {
  console.error("web-test: " + (e && e.stack ? e.stack : e));
  console.error("web-test: the page's last lines:\n  " + log.slice(-15).join("\n  "));
  console.log(`web-test: ${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});

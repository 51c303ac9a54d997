// The browser build played in Debian's Chromium, headless, on a software GPU (SwiftShader), driven by
// puppeteer-core and the DevTools protocol.
// A. A phone on a plain static host: python3's http.server, no special headers, a sub-folder, a name that
//    is not this machine's (waymark.test, mapped to 127.0.0.1 by Chromium's host-resolver rules) over plain
//    http, so neither cross-origin isolated nor a secure context; a 390 x 844 screen of three pixels a
//    point with touch. The splash and loading screens lead to the menu; level 1 is won by a touch drag; the
//    result screen comes; a reload keeps the progress; the vibration switch drives the phone's vibration.
// B. The loopback server (a secure context): the service worker keeps the game, and a second visit with
//    the network cut still starts and plays level 1; the manifest is valid; the files go compressed; an
//    outward link opens in a tab of its own. Then
//    the progress over a browser closed and opened, a turned phone, an input script by address, a bad flag,
//    a promotion download, mouse and sharp-screen drags, and the frame rate on level 22 with four vehicles
//    driving at 540 x 960 and on the phone's screen, beside the desktop window's when build/release/waymark
//    and xvfb-run are there. The page's bytes and its time to the first frame are printed.
// C. A fresh profile: ?lang=ru shows the menu in Cyrillic (its dump, read through Module._waymark_dump,
//    and a picture), and the menu's SURVIVAL starts a run on a level the generator made in the page.
// Usage: node tools/web/web-test.cjs [WEB_FOLDER]   (NODE_PATH must reach puppeteer-core)
"use strict";
const fs = require("fs");
const net = require("net");
const os = require("os");
const path = require("path");
const {spawn, spawnSync} = require("child_process");
const puppeteer = require("puppeteer-core");
const {serve} = require("./serve.cjs");
const {PAGE} = require("./pack.cjs");

const REPO = path.resolve(__dirname, "../..");
const WEB = path.resolve(process.argv[2] || path.join(REPO, "build/web"));
const OUT = path.join(REPO, "build/web-test");
const EXAMPLES = path.join(REPO, "docs/examples");
const FIXTURES = path.join(__dirname, "fixtures");
const WIDTH = 540, HEIGHT = 960;
const PHONE = {width: 390, height: 844, ratio: 3};
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";
const LAN_NAME = "waymark.test";

let passed = 0, failed = 0;
const log = [];  // the page's console, cleared before each step that reads it
const pageErrors = [];  // uncaught errors and aborts over the whole run
const errorLines = [];  // console.error lines over the whole run
const figures = [];  // the lines for docs/web.md, printed at the end
function check(ok, what, detail = "") {
  if (ok) passed++;
  else failed++;
  console.log(`web-test: ${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  return ok;
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function launch(profile, extra = []) {
  return puppeteer.launch({
    executablePath: CHROMIUM,
    userDataDir: profile,
    headless: true,
    defaultViewport: null,
    args: ["--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           `--window-size=${WIDTH},${HEIGHT}`, "--autoplay-policy=user-gesture-required", ...extra],
  });
}

// The screen the page is shown on, through the DevTools protocol: CSS size, pixels a point, and touch.
async function emulate(page, {width, height, ratio}) {
  page.cdp = page.cdp || await page.createCDPSession();
  page.screenSize = {width, height};
  await page.cdp.send("Emulation.setDeviceMetricsOverride",
                      {width, height, deviceScaleFactor: ratio, mobile: true, screenWidth: width, screenHeight: height});
  await page.cdp.send("Emulation.setTouchEmulationEnabled", {enabled: true, maxTouchPoints: 5});
}

async function openPage(browser, url, screen, log) {
  const page = await browser.newPage();
  await emulate(page, screen);
  // The phone's vibration as the page asks for it, counted, and the links it opens.
  await page.evaluateOnNewDocument(() => {
    window.waymarkVibrations = [];
    window.waymarkOpened = [];
    window.open = (url, target, features) => { window.waymarkOpened.push([url, target, features].join(" ")); return null; };
    Object.defineProperty(Navigator.prototype, "vibrate", {
      configurable: true, value: (ms) => { window.waymarkVibrations.push(ms); return true; },
    });
  });
  page.on("console", (m) => {
    log.push(m.text());
    if (m.type() === "error") errorLines.push(m.text());
    if (/Aborted|RuntimeError|exception thrown/.test(m.text())) pageErrors.push(m.text());
  });
  page.on("pageerror", (e) => {
    log.push("pageerror: " + e.message);
    pageErrors.push(e.message);
  });
  page.levels = [];  // each console line with its level
  page.on("console", (m) => page.levels.push({type: m.type(), text: m.text()}));
  await page.goto(url, {waitUntil: "load"});
  return page;
}

// A picture of the emulated screen, at its own pixels.
async function picture(page, file) {
  const {data} = await page.cdp.send("Page.captureScreenshot", {format: "png"});
  fs.writeFileSync(file, Buffer.from(data, "base64"));
}

// A point of the 540 x 960 board as the page shows it: the board keeps its portrait shape in the middle
// of the canvas, with bars beside or above it.
function onBoard(page, x, y) {
  const {width, height} = page.screenSize;
  const aspect = 1080 / 1920;
  let bw = width, bh = height;
  if (width > height * aspect) bw = height * aspect;
  else bh = width / aspect;
  return [(width - bw) / 2 + (x * bw) / WIDTH, (height - bh) / 2 + (y * bh) / HEIGHT];
}

const touch = (page, type, points) =>
  page.cdp.send("Input.dispatchTouchEvent", {type, touchPoints: points.map(([x, y]) => ({x, y}))});

async function tap(page, x, y) {
  const at = onBoard(page, x, y);
  await touch(page, "touchStart", [at]);
  await sleep(50);
  await touch(page, "touchEnd", []);
}

async function drag(page, from, to, steps = 24) {
  const a = onBoard(page, ...from), b = onBoard(page, ...to);
  await touch(page, "touchStart", [a]);
  for (let i = 1; i <= steps; i++) {
    const t = i / steps;
    await touch(page, "touchMove", [[a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t]]);
    await sleep(20);
  }
  await touch(page, "touchEnd", []);
}

// Frames drawn since the page started, as the game publishes them.
const framesAtLeast = (page, n, timeout = 90000) =>
  page.waitForFunction((n) => window.Module && Module.waymark && Module.waymark.frames >= n, {timeout}, n);
const onScene = (page, name, timeout = 60000) =>
  page.waitForFunction((name) => window.Module && Module.waymark && Module.waymark.scene === name,
                       {timeout}, name).then(() => true, () => false);

// The game's --dump snapshot as it is now (docs/dump.md), or null before the game has started.
const dumpOf = (page) => page.evaluate(() => {
  if (!window.Module || !Module._waymark_dump) return null;
  const text = Module.UTF8ToString(Module._waymark_dump());
  return text ? JSON.parse(text) : null;
});
const shownTexts = (dump) => ((dump && dump.visible && dump.visible.texts) || []).map((t) => t.text);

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
const canvasSize = (page) => page.evaluate(() => {
  const c = document.getElementById("canvas");
  return {width: c.width, height: c.height, ratio: Module.waymarkRatio.value};
});

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer().listen(0, "127.0.0.1", () => {
      const {port} = s.address();
      s.close(() => resolve(port));
    }).on("error", reject);
  });
}

// python3 -m http.server over a folder of its own: the build in sub/folder/, the examples beside it.
async function plainStaticHost() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "waymark-static-"));
  fs.mkdirSync(path.join(root, "sub"));
  fs.symlinkSync(WEB, path.join(root, "sub/folder"));
  fs.symlinkSync(EXAMPLES, path.join(root, "sub/examples"));
  fs.symlinkSync(FIXTURES, path.join(root, "sub/fixtures"));
  const port = await freePort();
  const server = spawn("python3", ["-m", "http.server", String(port), "--bind", "127.0.0.1", "--directory", root],
                       {stdio: ["ignore", "ignore", "pipe"]});
  let said = "";
  server.stderr.on("data", (d) => { said = (said + d).slice(-2000); });
  for (let i = 0; i < 100; i++) {
    const up = await new Promise((resolve) => {
      const c = net.connect(port, "127.0.0.1", () => { c.end(); resolve(true); }).on("error", () => resolve(false));
    });
    if (up) break;
    await sleep(100);
  }
  return {port, root, said: () => said, stop: () => { server.kill(); fs.rmSync(root, {recursive: true, force: true}); }};
}

// An https server on loopback with a certificate made for the run (the browser is told to take it),
// serving a promotion file whose picture is the game's icon, and faulty ones; it lets any page read them
// (CORS), except for closed.json, which a page may not read.
async function promotionServer() {
  const https = require("https");
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "waymark-promo-"));
  const made = spawnSync("openssl", ["req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                                     "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", path.join(dir, "key.pem"),
                                     "-out", path.join(dir, "cert.pem")], {encoding: "utf8"});
  if (made.status !== 0) throw new Error("openssl could not make a certificate: " + made.stderr);
  const icon = fs.readFileSync(path.join(WEB, "icon-256.png"));
  let base = "";
  const server = https.createServer({key: fs.readFileSync(path.join(dir, "key.pem")),
                                     cert: fs.readFileSync(path.join(dir, "cert.pem"))}, (req, res) => {
    const open = {"Access-Control-Allow-Origin": "*"};
    const name = new URL(req.url, base).pathname.slice(1);
    if (name === "promo.json" || name === "closed.json") {
      const headers = name === "closed.json" ? {} : open;
      res.writeHead(200, {...headers, "Content-Type": "application/json"})
          .end(JSON.stringify({gameName: "Test Game", storeLink: "", imageUrls: [base + "0.png"]}));
    } else if (name === "0.png") {
      res.writeHead(200, {...open, "Content-Type": "image/png"}).end(icon);
    } else if (name === "plain-picture.json") {
      res.writeHead(200, {...open, "Content-Type": "application/json"})
          .end(JSON.stringify({gameName: "Test Game", storeLink: "", imageUrls: ["http://example.test/0.png"]}));
    } else if (name === "big.json") {
      res.writeHead(200, {...open, "Content-Type": "application/json"}).end(" ".repeat(100000) + "{}");
    } else {
      res.writeHead(404, open).end();
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  base = `https://127.0.0.1:${server.address().port}/`;
  return {base, close: () => { server.close(); fs.rmSync(dir, {recursive: true, force: true}); }};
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

function pageBytes() {
  const size = (f) => (fs.existsSync(f) ? fs.statSync(f).size : 0);
  const sum = {plain: 0, gzip: 0, brotli: 0};
  for (const f of PAGE) {
    const file = path.join(WEB, f);
    sum.plain += size(file);
    sum.gzip += size(file + ".gz") || size(file);
    sum.brotli += size(file + ".br") || size(file);
  }
  const mb = (n) => (n / 1e6).toFixed(2) + " MB";
  return `the page's files: ${mb(sum.plain)} as they are, ${mb(sum.gzip)} gzipped, ${mb(sum.brotli)} with brotli`;
}

// Level 22 played by its solution on the given screen: frames a second, step and draw times, the pixels
// a point the page ended at.
async function frameRate(page, base, screen, what) {
  await emulate(page, screen);
  log.length = 0;
  await page.goto(base + "?autoplay=22-22", {waitUntil: "load"});
  await framesAtLeast(page, 60);  // the first second builds shaders and atlases
  const samples = [];
  const now = () => page.evaluate(() => ({frames: Module.waymark.frames, at: performance.now()}));
  const start = await now();
  let end = start;
  while (!(await page.evaluate(() => Module.waymark.scriptDone)) && samples.length < 120) {
    await sleep(500);
    samples.push(await page.evaluate(() => Module.waymark));
    end = await now();
  }
  const fps = (end.frames - start.frames) / ((end.at - start.at) / 1000);
  const mean = (k) => samples.reduce((s, x) => s + x[k], 0) / Math.max(samples.length, 1);
  const won = log.some((l) => /every level won/.test(l));
  const size = await canvasSize(page);
  check(won && fps > 0, `level 22 played by its solution in the browser, ${what}`,
        won ? "" : log.filter((l) => /level|autoplay/i.test(l)).slice(-5).join(" | "));
  const line = `browser (headless Chromium, SwiftShader) ${what}, level 22, four vehicles: ${fps.toFixed(1)} fps; ` +
               `game step ${mean("stepMs").toFixed(2)} ms, draw ${mean("drawMs").toFixed(2)} ms a frame; ` +
               `canvas ${size.width}x${size.height} (${size.ratio} pixels a point)`;
  console.log("web-test: " + line);
  figures.push(line);
}

// A. The phone on a plain static host.
async function plainHost() {
  const host = await plainStaticHost();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "waymark-chromium-"));
  const browser = await launch(profile, [`--host-resolver-rules=MAP ${LAN_NAME} 127.0.0.1`]);
  const base = `http://${LAN_NAME}:${host.port}/sub/folder/`;
  try {
    log.length = 0;
    const page = await openPage(browser, base, PHONE, log);
    await framesAtLeast(page, 30);
    const where = await page.evaluate(() => ({isolated: self.crossOriginIsolated, secure: self.isSecureContext,
                                              worker: !!navigator.serviceWorker}));
    check(!where.isolated && !where.secure, "a plain static host on a LAN name over http: not isolated, not secure",
          JSON.stringify(where));
    const gl = log.find((l) => l.includes("window: ")) || "";
    check(/WebGL 2/.test(gl), "the game draws on a WebGL 2 canvas there", gl.replace(/^.*window: /, ""));
    const info = page.levels.find((l) => l.text.includes("window: "));
    check(info && info.type === "info", "the game's information lines reach the console as information",
          info ? info.type : "no line");

    const onMenu = await onScene(page, "Level1");
    check(onMenu, "the splash and loading screens lead to the menu");
    await sleep(1500);  // the fader reveals the menu
    const size = await canvasSize(page);
    check(size.ratio <= 2 && size.width === Math.round(PHONE.width * size.ratio),
          "the canvas is drawn at two pixels a point at most on a screen of three", `${size.width}x${size.height}`);
    await picture(page, path.join(OUT, "phone-menu.png"));
    // The consent panel's ACCEPT, then PLAY, at the same place.
    await tap(page, 270, 565);
    await sleep(600);
    await tap(page, 270, 570);
    await sleep(1000);  // the title view gives way to the play view
    await picture(page, path.join(OUT, "phone-level1.png"));

    const audioState = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext
                                                    ? Module.SDL2.audioContext.state : "no audio");
    const before = await flushes(page);
    await drag(page, [270, 640], [270, 300]);
    await sleep(300);
    // Headless Chromium lets sound play before any touch, so only the outcome can be seen here.
    check((await audioState()) === "running", "the sound device runs after the first touch");
    const won = await waitForSave(page, (r) => r.UserCoins >= 2);
    check(won && won.UserCoins >= 2, "level 1 won by a touch drag on the phone", won ? `${won.UserCoins} coins saved` : "no save");
    await sleep(1500);  // the result screen's panels come in
    await picture(page, path.join(OUT, "phone-won.png"));
    await flushedAfter(page, before).catch(() => {});
    check((await flushes(page)) > before, "the save went to IndexedDB after it was written");
    // The result screen's NEXT moves the progress on to level 2; the reload comes back to it.
    const beforeNext = await flushes(page);
    await tap(page, 270, 610);
    const next = await waitForSave(page, (r) => r.LevelUnlocked === 1);
    check(next && next.LevelUnlocked === 1, "the result screen's NEXT saves level 2 as the next to play");
    await flushedAfter(page, beforeNext).catch(() => {});

    await page.reload({waitUntil: "load"});
    await framesAtLeast(page, 30);
    const kept = await saveRecord(page);
    check(kept && kept.LevelUnlocked === 1 && kept.UserCoins >= 2, "the progress is there after a reload",
          kept ? `level index ${kept.LevelUnlocked}, ${kept.UserCoins} coins` : "no save file");
    const scrolled = await page.evaluate(() => [window.scrollX, window.scrollY, visualViewport.scale]);
    check(scrolled[0] === 0 && scrolled[1] === 0 && scrolled[2] === 1, "the drags neither scroll nor zoom the page",
          scrolled.join(", "));

    // The vibration switch turned off and on again: the phone buzzes as it comes on.
    await page.goto(base + "?level=1&script=../fixtures/vibration.json", {waitUntil: "load"});
    await page.waitForFunction(() => Module.waymark && Module.waymark.scriptDone, {timeout: 60000});
    const buzz = await page.evaluate(() => window.waymarkVibrations);
    check(buzz.length === 1 && buzz[0] > 0, "the vibration switch, turned on, vibrates the phone",
          `navigator.vibrate(${buzz.join("), (")})`);

    await page.close();
  } finally {
    await browser.close().catch(() => {});
    host.stop();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

// B. The loopback server: offline play, the manifest, and the rest of the page's behaviour.
async function loopbackHost() {
  const sent = [];
  const mounts = {"/": WEB, "/examples/": EXAMPLES, "/fixtures/": FIXTURES};
  let server = await serve(mounts, 0, "127.0.0.1", {sent});
  const port = server.address().port;
  const base = `http://127.0.0.1:${port}/`;
  const desk = {width: WIDTH, height: HEIGHT, ratio: 1};
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "waymark-chromium-"));
  // The promotion server's certificate is made for the run.
  const trustTestServer = ["--ignore-certificate-errors"];
  let browser = await launch(profile, trustTestServer);
  try {
    // 1. The first visit: the game starts, and the service worker keeps its files.
    log.length = 0;
    let page = await openPage(browser, base, desk, log);
    await framesAtLeast(page, 30);
    const firstFrame = await page.evaluate(() => Module.waymark.firstFrameMs);
    check(await page.evaluate(() => self.isSecureContext), "the loopback page is a secure context");
    const kept = await page.waitForFunction(async (files) => {
      const r = await navigator.serviceWorker.getRegistration();
      if (!r || !r.active || !navigator.serviceWorker.controller) return false;
      const names = await caches.keys();
      const cache = names.length ? await caches.open(names[0]) : null;
      return cache && (await Promise.all(files.map((f) => cache.match(f)))).every(Boolean);
    }, {timeout: 60000}, PAGE.filter((f) => f !== "sw.js")).then(() => true, () => false);
    check(kept, "the service worker keeps every file of the game after the first visit");
    const wasm = sent.find((s) => s.path === "/waymark.wasm");
    check(wasm && wasm.encoding === "br", "the program goes compressed, from its precompressed copy",
          wasm ? `${wasm.bytes} bytes, ${wasm.encoding || "plain"}` : "not asked for");

    // The manifest as Chromium reads it: no errors, the fields an installed game needs.
    const manifest = await page.cdp.send("Page.getAppManifest");
    const data = JSON.parse(manifest.data || "{}");
    const icon = (data.icons || [])[0] || {};
    check(manifest.errors.length === 0 && data.name === "Waymark" && data.orientation === "portrait" &&
          /^#[0-9a-f]{6}$/i.test(data.theme_color || "") && icon.sizes === "256x256",
          "the web app manifest is valid", manifest.errors.map((e) => e.message).join("; "));
    const iconBytes = fs.readFileSync(path.join(WEB, icon.src || "icon-256.png"));
    check(iconBytes.readUInt32BE(16) === 256 && iconBytes.readUInt32BE(20) === 256, "its icon is 256 x 256 pixels");
    const installable = await page.cdp.send("Page.getInstallabilityErrors").catch((e) => ({error: e.message}));
    check(installable.installabilityErrors && installable.installabilityErrors.length === 0,
          "Chromium finds the page installable",
          JSON.stringify(installable.installabilityErrors || installable.error));

    // An outward link (the consent panel's privacy policy, on a first visit) opens in a tab of its own.
    await page.goto(base + "?from-launch&script=fixtures/privacy.json", {waitUntil: "load"});
    await page.waitForFunction(() => Module.waymark && Module.waymark.scriptDone, {timeout: 60000});
    const opened = await page.evaluate(() => window.waymarkOpened);
    check(opened.length === 1 && /^https:\/\/waymark\.example\/\S* _blank noopener$/.test(opened[0]),
          "the privacy policy's link opens in a tab of its own", opened.join("; "));

    // 2. The second visit with the network cut: the server is gone as well, so nothing can come from it.
    await page.cdp.send("Network.enable");
    await page.cdp.send("Network.emulateNetworkConditions",
                        {offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
    await new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); });
    const errorsBefore = errorLines.length;
    const cut = await page.evaluate(() => fetch("not-kept.txt?" + Date.now()).then((r) => "answered " + r.status,
                                                                                   () => "cut"));
    check(cut === "cut", "offline, a file the worker does not keep cannot be fetched", cut);
    errorLines.splice(errorsBefore);  // the browser's line about that fetch
    const askedBefore = sent.length;
    log.length = 0;
    await page.goto(base + "?level=1", {waitUntil: "load"});
    await framesAtLeast(page, 60);
    const offlineFrame = await page.evaluate(() => Module.waymark.firstFrameMs);
    const coins = (await saveRecord(page) || {}).UserCoins || 0;
    await drag(page, [270, 640], [270, 300]);
    const offlineWin = await waitForSave(page, (r) => r.UserCoins > coins);
    check(offlineWin && offlineWin.UserCoins > coins && sent.length === askedBefore,
          "offline, the second visit starts and level 1 is won", offlineWin ? `${offlineWin.UserCoins} coins` : "no save");
    const line = `time to the first frame: ${firstFrame.toFixed(0)} ms on the first visit, ` +
                 `${offlineFrame.toFixed(0)} ms offline from the service worker's copy`;
    console.log("web-test: " + line);
    figures.push(line);
    server = await serve(mounts, port, "127.0.0.1", {sent});
    await page.cdp.send("Network.emulateNetworkConditions",
                        {offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1});
    const flushed = await flushes(page);
    await flushedAfter(page, flushed - 1).catch(() => {});

    // 3. The browser closed and opened again on the same profile: the progress is still there.
    await browser.close();
    browser = await launch(profile, trustTestServer);
    log.length = 0;
    page = await openPage(browser, base, desk, log);
    await framesAtLeast(page, 30);
    const again = await saveRecord(page);
    check(again && offlineWin && again.UserCoins === offlineWin.UserCoins,
          "the progress is there after the browser was closed and opened");
    // Leaving the page writes the folder back too, whether or not anything was saved just then.
    const beforeHide = await flushes(page);
    await page.evaluate(() => window.dispatchEvent(new Event("pagehide")));
    check(await flushedAfter(page, beforeHide).then(() => true, () => false),
          "leaving the page writes the save folder to IndexedDB");

    // 4. A phone turned on its side: the canvas follows the page, and the board stays portrait between bars.
    await emulate(page, {width: HEIGHT, height: WIDTH, ratio: 1});
    const turned = await page.waitForFunction(() => {
      const c = document.getElementById("canvas");
      return c.width > c.height && Module.waymark.frames > 0;
    }, {timeout: 20000}).then(() => true, () => false);
    await sleep(500);
    await picture(page, path.join(OUT, "turned.png"));
    const t = await canvasSize(page);
    check(turned, "the canvas follows the page when the phone is turned", `${t.width}x${t.height}`);
    await emulate(page, desk);

    // 5. An input script by address plays to its end without a fault.
    log.length = 0;
    await page.goto(base + "?level=6&script=examples/crossing.json", {waitUntil: "load"});
    await page.waitForFunction(() => Module.waymark && Module.waymark.scriptDone, {timeout: 90000});
    const faults = log.filter((l) => /crossing\.json:|pageerror/.test(l));
    check(faults.length === 0, "?script= plays an input script fetched by address", faults.join("; "));

    // 6. A bad flag from the address is refused with the program's own message.
    await page.goto(base + "?level=99", {waitUntil: "load"});
    await page.waitForFunction(() => /--level/.test(document.getElementById("status").textContent),
                               {timeout: 30000}).catch(() => {});
    const said = await page.evaluate(() => document.getElementById("status").textContent);
    check(/--level/.test(said), "?level=99 is refused on the page", said);

    // 7. The promotion's downloads go through the page's fetch: a good one comes in and is kept, and each
    // kind of fault is one line and the game plays on.
    const promo = await promotionServer();
    try {
      for (const c of [
        {file: "promo.json", said: null, kept: true},
        {file: "missing.json", said: /HTTP 404/},
        {file: "big.json", said: /body larger than 65536 bytes/},
        {file: "closed.json", said: /could not fetch it/},
        {file: "plain-picture.json", said: /an https picture address/},
      ]) {
        log.length = 0;
        const errorsBefore = errorLines.length;
        const address = promo.base + c.file;
        await page.evaluate(() => { try { Module.FS.unlink("/save/PromoImage0.png"); } catch (e) {} });
        await page.goto(base + "?level=1&open=promo&promo=" + encodeURIComponent(address), {waitUntil: "load"});
        await framesAtLeast(page, 60);
        const got = await page.waitForFunction((kept) => {
          const lines = Module.waymarkLog.filter((l) => /CrossPromotion/.test(l));
          let cached = false;
          try { cached = Module.FS.stat("/save/PromoImage0.png").size > 0; } catch (e) {}
          return kept ? cached : lines.length > 0;
        }, {timeout: 30000}, !!c.kept).then(() => true, () => false);
        const lines = log.filter((l) => /CrossPromotion/.test(l));
        if (c.kept) {
          await sleep(2500);  // the banner opens at the next check for a picture
          await picture(page, path.join(OUT, "promotion.png"));
          check(got, "a promotion is fetched by the page and its picture kept", lines.join(" | "));
        } else {
          check(got && lines.some((l) => c.said.test(l)) && (await framesAtLeast(page, 120).then(() => true, () => false)),
                `a promotion download that fails (${c.said.source}) says so and the game plays on`, lines.join(" | "));
          errorLines.splice(errorsBefore);  // the browser's own lines about the failed fetch
        }
      }
    } finally {
      promo.close();
    }

    // 8. The mouse is the same pointer as a finger: a mouse drag wins level 1 again.
    const coins2 = (await saveRecord(page) || {}).UserCoins || 0;
    await page.goto(base + "?level=1", {waitUntil: "load"});
    await framesAtLeast(page, 90);
    await picture(page, path.join(REPO, "docs/web-level1.png"));
    await page.mouse.move(270, 640);
    await page.mouse.down();
    for (let i = 1; i <= 24; i++) {
      await page.mouse.move(270, 640 - (340 * i) / 24);
      await sleep(20);
    }
    await page.mouse.up();
    const mouseWin = await waitForSave(page, (r) => r.UserCoins > coins2);
    check(mouseWin && mouseWin.UserCoins > coins2, "level 1 won by a mouse drag", mouseWin ? `${mouseWin.UserCoins} coins` : "");

    // A screen of two pixels a point: the canvas gets them all, and a touch still lands where the finger is.
    const coins3 = mouseWin ? mouseWin.UserCoins : coins2;
    await emulate(page, {width: WIDTH, height: HEIGHT, ratio: 2});
    await page.goto(base + "?level=1", {waitUntil: "load"});
    await framesAtLeast(page, 90);
    const sharp = (await canvasSize(page)).width;
    await drag(page, [270, 640], [270, 300]);
    const sharpWin = await waitForSave(page, (r) => r.UserCoins > coins3);
    check(sharp === 2 * WIDTH && sharpWin && sharpWin.UserCoins > coins3,
          "on a screen of two pixels a point the canvas is sharp and a touch drag wins", `canvas ${sharp} pixels wide`);

    // 9. The frame rate with four vehicles driving, at 540 x 960 and on the phone's screen.
    await frameRate(page, base, desk, `${WIDTH}x${HEIGHT} x1`);
    await frameRate(page, base, PHONE, `${PHONE.width}x${PHONE.height} x${PHONE.ratio} (phone)`);
    fs.writeFileSync(path.join(OUT, "console.log"), log.join("\n") + "\n");
  } finally {
    await browser.close().catch(() => {});
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

// C. A fresh profile: the page in Russian, and the survival mode with a level made by the generator.
async function languageAndSurvival() {
  const server = await serve({"/": WEB, "/fixtures/": FIXTURES}, 0, "127.0.0.1");
  const base = `http://127.0.0.1:${server.address().port}/`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "waymark-chromium-"));
  const browser = await launch(profile);
  try {
    // The menu in Russian: its texts come from the catalogue, and the font has their letters.
    log.length = 0;
    const page = await openPage(browser, base + "?lang=ru", PHONE, log);
    check(await onScene(page, "Level1"), "the menu opens in Russian");
    await sleep(1500);  // the fader reveals the title view
    await picture(page, path.join(OUT, "phone-russian.png"));
    const texts = shownTexts(await dumpOf(page));
    const cyrillic = texts.filter((t) => /[\u0400-\u04FF]/.test(t));
    check(cyrillic.length >= 3 && texts.includes("ПРИНЯТЬ") && !texts.some((t) => /\?\?/.test(t)),
          "?lang=ru shows the menu's texts in Cyrillic", texts.slice(0, 8).join(" | "));

    // SURVIVAL from the menu: the run starts on a level the generator made and proved in the page.
    log.length = 0;
    await page.goto(base + "?from-launch&script=fixtures/survival.json", {waitUntil: "load"});
    await page.waitForFunction(() => Module.waymark && Module.waymark.scriptDone, {timeout: 90000});
    await sleep(1000);
    await picture(page, path.join(OUT, "phone-survival.png"));
    const dump = await dumpOf(page);
    const level = dump && dump.play ? dump.play.level : "";
    const fellBack = log.filter((l) => /SurvivalLevels:/.test(l));
    check(dump && dump.scene.name === "Survival" && dump.survival.playing && dump.survival.kind === "endless",
          "the menu's SURVIVAL opens the survival mode", dump ? `${dump.scene.name}, ${JSON.stringify(dump.survival)}` : "");
    check(/^gen d\d\d /.test(level) && fellBack.length === 0 && dump.play.vehicles.length > 0,
          "the survival run's level is one the generator made in the page", `${level}; ${fellBack.join("; ")}`);
    await page.close();
  } finally {
    await browser.close().catch(() => {});
    server.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

async function main() {
  for (const f of PAGE) {
    if (!fs.existsSync(path.join(WEB, f))) throw new Error(`${WEB}/${f} is missing: run ./run web first`);
  }
  fs.mkdirSync(OUT, {recursive: true});
  // A browser without WebAssembly threads refuses a program with a single atomic instruction in it.
  const text = spawnSync("wasm-dis", [path.join(WEB, "waymark.wasm")], {encoding: "utf8", maxBuffer: 1 << 30});
  if (text.status === 0) {
    const atomics = (text.stdout.match(/\(\w+\.atomic\./g) || []).length;
    check(atomics === 0, "the program holds no atomic instruction (it loads without WebAssembly threads)",
          `${atomics} found`);
  }
  await plainHost();
  await languageAndSurvival();
  await loopbackHost();
  const desktop = desktopFrameRate();
  console.log("web-test: " + desktop);
  figures.push(desktop, pageBytes());
  check(pageErrors.length === 0, "no page errors in any step", pageErrors.join("; "));
  // The refused flag's line is the one error a run may have.
  const errors = errorLines.filter((l) => !/^waymark: .*--level/.test(l));
  check(errors.length === 0, "no console errors but the refused flag's", errors.slice(0, 5).join("; "));
  console.log("web-test: " + pageBytes());
  console.log(`web-test: ${passed} passed, ${failed} failed`);
  console.log("web-test: pictures and the page's console in build/web-test/");
  process.exit(failed === 0 ? 0 : 1);
}

main().catch((e) => {
  console.error("web-test: " + (e && e.stack ? e.stack : e));
  console.error("web-test: the page's last lines:\n  " + log.slice(-15).join("\n  "));
  console.log(`web-test: ${passed} passed, ${failed + 1} failed`);
  process.exit(1);
});

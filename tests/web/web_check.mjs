// Drives the browser build in headless Chromium over the DevTools protocol (no other packages:
// Node's own WebSocket, run with --experimental-websocket on Node 20).
//
//   node --experimental-websocket web_check.mjs traces  URL NATIVE SCENARIOS_DIR [NAME...]
//       each scenario of SCENARIOS_DIR (or those named) that the headless runner plays is run in
//       the page (?run=1) and natively (NATIVE run ...); their traces must be the same, line for
//       line (but for the assets folder's path, /assets in the page: RIDGELINE_ASSETS natively);
//       prints one line a scenario and a summary; exit 1 on any difference
//   node --experimental-websocket web_check.mjs play    URL OUT_DIR
//       plays splash -> main menu -> level selection -> level 1 -> one shot on a phone-sized
//       touch screen, with a screenshot at each step (OUT_DIR/step-N.png); each must be non-blank
//       and differ from the one before; then writes a saved key, reloads, and reads it back
//   node --experimental-websocket web_check.mjs bench   URL FRAMES
//       level 10 at 1280x720 for FRAMES frames; prints the page's frame statistics
//
// Chromium is found on PATH (chromium, chromium-browser, google-chrome) or in RIDGELINE_CHROMIUM.
import { spawn, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, relative, resolve } from "node:path";

function findChromium() {
  if (process.env.RIDGELINE_CHROMIUM) return process.env.RIDGELINE_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    const r = spawnSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" });
    if (r.status === 0 && r.stdout.trim()) return r.stdout.trim();
  }
  return null;
}

// One headless browser with one page, spoken to over the protocol.
class Browser {
  static async open() {
    const exe = findChromium();
    if (!exe) throw new Error("no chromium on PATH (or RIDGELINE_CHROMIUM)");
    const profile = mkdtempSync(join(tmpdir(), "ridgeline-chromium-"));
    const args = ["--headless=new", "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
                  "--remote-debugging-port=0", `--user-data-dir=${profile}`, "--no-first-run", "--disable-quic",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync",
                  "--autoplay-policy=no-user-gesture-required", "--window-size=1280,720", "about:blank"];
    // Chromium refuses to start as root with its sandbox on; a player's browser is never root.
    if (process.getuid?.() === 0) args.unshift("--no-sandbox");
    const child = spawn(exe, args, { stdio: ["ignore", "ignore", "pipe"] });
    const port = await new Promise((resolve, reject) => {
      let text = "";
      const timer = setTimeout(() => reject(new Error("chromium did not start: " + text.slice(-400))), 30000);
      child.stderr.on("data", d => {
        text += d;
        const m = /DevTools listening on ws:\/\/[^:]+:(\d+)\//.exec(text);
        if (m) { clearTimeout(timer); resolve(Number(m[1])); }
      });
      child.on("exit", code => reject(new Error(`chromium exited (${code}): ${text.slice(-400)}`)));
    });
    const list = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    const page = list.find(t => t.type === "page");
    const b = new Browser(child, profile, new WebSocket(page.webSocketDebuggerUrl));
    await new Promise((resolve, reject) => { b.ws.onopen = resolve; b.ws.onerror = reject; });
    await b.send("Page.enable");
    await b.send("Runtime.enable");
    return b;
  }

  constructor(child, profile, ws) {
    this.child = child;
    // Heard from the start: once asked to close, the browser may be gone before close() could listen.
    this.gone = new Promise(resolve => child.once("exit", resolve));
    this.profile = profile;
    this.ws = ws;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.console = [];
    ws.onmessage = event => {
      const msg = JSON.parse(event.data);
      if (msg.id && this.waiting.has(msg.id)) {
        const { resolve, reject } = this.waiting.get(msg.id);
        this.waiting.delete(msg.id);
        if (msg.error) reject(new Error(msg.error.message)); else resolve(msg.result);
        return;
      }
      if (msg.method === "Runtime.consoleAPICalled") {
        const text = msg.params.args.map(a => a.value ?? a.description ?? "").join(" ");
        this.console.push({ type: msg.params.type, text });
      }
      if (msg.method === "Runtime.exceptionThrown") {
        this.console.push({ type: "exception", text: msg.params.exceptionDetails.exception?.description ?? "exception" });
      }
      for (const l of this.listeners) l(msg);
    };
    // A browser that closes its connection answers nothing more: what waits for an answer fails,
    // rather than leaving node with nothing to wait on (it then exits 13, silently, mid-run).
    ws.onclose = () => {
      for (const { reject } of this.waiting.values()) reject(new Error("the browser closed its connection"));
      this.waiting.clear();
    };
  }

  send(method, params = {}) {
    const id = this.nextId++;
    this.ws.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.waiting.set(id, { resolve, reject }));
  }

  async navigate(url) {
    this.console = [];
    const loaded = new Promise(resolve => {
      const l = msg => { if (msg.method === "Page.loadEventFired") { this.listeners.splice(this.listeners.indexOf(l), 1); resolve(); } };
      this.listeners.push(l);
    });
    await this.send("Page.navigate", { url });
    await loaded;
  }

  async eval(expression) {
    const r = await this.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception?.description ?? r.exceptionDetails.text);
    return r.result.value;
  }

  async waitFor(test, seconds, what) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const v = await test();
      if (v) return v;
      if (Date.now() > end) throw new Error(`timed out after ${seconds} s waiting for ${what}`);
      await new Promise(r => setTimeout(r, 100));
    }
  }

  async screenshot(file) {
    const r = await this.send("Page.captureScreenshot", { format: "png" });
    const png = Buffer.from(r.data, "base64");
    if (file) writeFileSync(file, png);
    return png;
  }

  async close() {
    try { await this.send("Browser.close"); } catch { /* already gone */ }
    this.child.kill("SIGKILL");
    await this.gone;
    // Its helper processes may still be writing to the profile for a moment.
    try {
      rmSync(this.profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    } catch { /* left in the temporary folder */ }
  }
}

// Words of a "#!" line; double quotes group words with spaces (as the scenario checker reads it).
function words(line) {
  const out = [];
  const re = /"([^"]*)"|(\S+)/g;
  let m;
  while ((m = re.exec(line))) out.push(m[1] ?? m[2]);
  return out;
}

function filesUnder(dir, base = dir, out = {}) {
  for (const name of readdirSync(dir)) {
    const p = join(dir, name);
    if (statSync(p).isDirectory()) filesUnder(p, base, out);
    else out[relative(base, p)] = readFileSync(p).toString("base64");
  }
  return out;
}

// The scenarios the headless runner plays with nothing the page cannot give it: `run` options
// only (no `check`), no signals, no files outside the scenarios' folder.
function headlessScenarios(dir, names) {
  const all = readdirSync(dir).filter(f => f.endsWith(".scenario")).map(f => f.slice(0, -9)).sort();
  const chosen = names.length ? all.filter(n => names.includes(n)) : all;
  const out = [];
  for (const name of chosen) {
    const first = readFileSync(join(dir, name + ".scenario"), "utf8").split("\n")[0];
    const opts = first.startsWith("#!") ? words(first.slice(2)) : [];
    if (opts.length && !opts[0].startsWith("-")) continue;  // another command (check)
    if (opts.some(o => o.startsWith("/") || o.includes(".."))) continue;
    out.push({ name, opts });
  }
  return out;
}

async function traces(url, native, dir, names) {
  const assets = process.env.RIDGELINE_ASSETS || resolve(dir, "..", "..", "assets");
  const files = filesUnder(dir);
  const browser = await Browser.open();
  let same = 0, differ = 0;
  try {
    for (const { name, opts } of headlessScenarios(dir, names)) {
      const args = ["run", ...opts, "--script", name + ".scenario"];
      const mine = spawnSync(native, args, { cwd: dir, encoding: "utf8", maxBuffer: 1 << 28 });
      await browser.navigate(`${url}?driven=1`);
      await browser.waitFor(() => browser.eval("typeof window.ridgelineStart === 'function' && window.ridgelineReady === true"),
                            120, "the page to load");
      await browser.eval(`window.ridgelineStart(${JSON.stringify(args)}, ${JSON.stringify(files)})`);
      const exit = await browser.waitFor(() => browser.console.find(c => c.text.startsWith("ridgeline: exit ")), 300,
                                         `${name} to end`);
      const page = browser.console.filter(c => c.type === "log" && !c.text.startsWith("ridgeline: exit ")).map(c => c.text);
      // The one field that differs by design: where the assets are (the page's are at /assets).
      const theirs = mine.stdout.split(assets).join("/assets").split("\n");
      if (theirs.at(-1) === "") theirs.pop();
      const status = Number(exit.text.slice("ridgeline: exit ".length));
      let first = -1;
      for (let i = 0; i < Math.max(page.length, theirs.length); ++i) if (page[i] !== theirs[i]) { first = i; break; }
      if (first < 0 && status === mine.status) {
        ++same;
        console.log(`same   ${name} (${theirs.length} lines)`);
      } else {
        ++differ;
        console.log(`DIFFER ${name}: exit ${status} in the page, ${mine.status} native` +
                    (first >= 0 ? `; line ${first + 1}: page "${page[first] ?? "(none)"}", native "${theirs[first] ?? "(none)"}"` : ""));
      }
    }
  } finally {
    await browser.close();
  }
  console.log(`traces: ${same} the same, ${differ} different`);
  return differ === 0 ? 0 : 1;
}

function pngIsBlank(png) {
  // A screenshot of one colour compresses to almost nothing: a real frame is far larger.
  return png.length < 8000;
}

async function tapAt(browser, x, y) {
  const point = [{ x, y, radiusX: 2, radiusY: 2, force: 1, id: 1 }];
  await browser.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point });
  await new Promise(r => setTimeout(r, 120));
  await browser.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
}

async function play(url, out) {
  mkdirSync(out, { recursive: true });
  const browser = await Browser.open();
  const shots = [];
  const step = async (label, settle = 1500) => {
    await new Promise(r => setTimeout(r, settle));
    const file = join(out, `step-${shots.length + 1}-${label}.png`);
    const png = await browser.screenshot(file);
    if (pngIsBlank(png)) throw new Error(`${label}: the screenshot is blank (${file})`);
    if (shots.length && Buffer.compare(shots.at(-1), png) === 0) throw new Error(`${label}: the picture did not change`);
    shots.push(png);
    console.log(`shown  ${label} (${file})`);
  };
  try {
    // A phone held sideways: 844x390 CSS pixels, touch, device pixel ratio 2.
    await browser.send("Emulation.setDeviceMetricsOverride", { width: 844, height: 390, deviceScaleFactor: 2, mobile: true,
                                                                screenOrientation: { type: "landscapePrimary", angle: 90 } });
    await browser.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
    // Where the game's buttons are, and the saved keys, come from the page's own hooks.
    const opened = Date.now();
    await browser.navigate(`${url}?autostart=1&now=2030-01-01T12:00:00`);
    await browser.waitFor(() => browser.console.some(c => /^SCENE \d+ Splash$/.test(c.text)), 120, "the first frame");
    console.log(`first frame ${((Date.now() - opened) / 1000).toFixed(2)} s after the page was asked for`);
    // The splash hands over to the main menu in its first frame: its trace line shows it ran.
    await browser.waitFor(() => browser.eval("window.ridgelineScene && window.ridgelineScene() === 'MainMenu'"), 120, "the main menu");
    if (!browser.console.some(c => /^SCENE \d+ Splash$/.test(c.text))) throw new Error("the splash scene never loaded");
    console.log("shown  splash (its trace line)");
    await step("main-menu");
    const tapButton = async (path) => {
      const r = await browser.waitFor(() => browser.eval(`window.ridgelineButton(${JSON.stringify(path)})`), 30, path);
      if (process.env.WEB_CHECK_DEBUG) console.log(`tap ${path} at ${r.x},${r.y}`);
      await tapAt(browser, r.x, r.y);
    };
    await tapButton("Canvas/MainPanel/Play");
    await browser.waitFor(() => browser.eval("window.ridgelineButton('Canvas/LevelScreen/Grid/Level1')"), 60, "the level selection");
    await step("level-selection");
    await tapButton("Canvas/LevelScreen/Grid/Level1");
    await browser.waitFor(() => browser.eval("window.ridgelineButton('Canvas/DescriptionScreen/Play')"), 60, "level 1's description");
    await step("description");
    await tapButton("Canvas/DescriptionScreen/Play");
    await browser.waitFor(() => browser.eval("window.ridgelineScene() === 'MainGameScene'"), 120, "level 1");
    await step("level-1");
    await tapButton("#fire");
    await step("shot");
    // A written saved key survives a reload (it lives in the browser's storage).
    await browser.eval("window.ridgelineWriteKey('webCheck', 4242)");
    await browser.waitFor(() => browser.eval("window.ridgelineSaved()"), 30, "the saved key to reach the browser's storage");
    if (process.env.WEB_CHECK_DEBUG) {
      console.log("files: " + await browser.eval("JSON.stringify(FS.readdir('/save/ridgeline'))"));
      console.log("key now: " + await browser.eval("window.ridgelineReadKey('webCheck')"));
      console.log(browser.console.filter(c => /ERR|error/.test(c.text)).map(c => c.text).join("\n"));
    }
    await browser.navigate(`${url}?autostart=1&now=2030-01-01T12:00:00`);
    const value = await browser.waitFor(() => browser.eval("window.ridgelineReadKey && window.ridgelineReadKey('webCheck')"), 120,
                                        "the saved key after a reload");
    if (value !== 4242) throw new Error(`the saved key read back as ${value}, not 4242`);
    console.log("kept   the saved key after a reload");
  } catch (e) {
    console.error("the page's console, last lines:\n  " + browser.console.slice(-30).map(c => c.type + ": " + c.text).join("\n  "));
    throw e;
  } finally {
    await browser.close();
  }
  return 0;
}

async function bench(url, frames) {
  const browser = await Browser.open();
  try {
    await browser.send("Emulation.setDeviceMetricsOverride", { width: 1280, height: 720, deviceScaleFactor: 1, mobile: false });
    await browser.navigate(`${url}?driven=1`);
    await browser.waitFor(() => browser.eval("window.ridgelineReady === true"), 120, "the page to load");
    // Level 10 as chosen on the level selection, the player standing where it starts.
    const script = Buffer.from("0 set pref:LevelDescription 10\n").toString("base64");
    const args = ["play", "--scene", "MainGameScene", "--script", "bench.scenario", "--bench-frames", String(frames),
                  "--size", "1280x720", "--now", "2030-01-01T12:00:00"];
    const started = Date.now();
    await browser.eval(`window.ridgelineStart(${JSON.stringify(args)}, ${JSON.stringify({ "bench.scenario": script })})`);
    const first = await browser.waitFor(() => browser.console.find(c => /^SCENE \d+ MainGameScene$/.test(c.text)), 120, "the level");
    console.log(`first frame of the level after ${((Date.now() - started) / 1000).toFixed(2)} s`);
    const line = await browser.waitFor(() => browser.console.find(c => c.text.startsWith("bench:")), 900, "the bench to end");
    console.log(line.text);
    void first;
  } finally {
    await browser.close();
  }
  return 0;
}

const [mode, ...rest] = process.argv.slice(2);
let status = 2;
try {
  if (mode === "traces") status = await traces(rest[0], rest[1], rest[2], rest.slice(3));
  else if (mode === "play") status = await play(rest[0], rest[1]);
  else if (mode === "bench") status = await bench(rest[0], Number(rest[1] || 600));
  else console.error("usage: web_check.mjs traces|play|bench ...");
} catch (e) {
  console.error("web_check: " + (e.message || e));
  status = 1;
}
process.exit(status);

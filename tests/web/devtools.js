// A small driver of headless Chromium through the DevTools protocol over a pipe
// (--remote-debugging-pipe: messages as NUL-terminated JSON on fds 3 and 4), so that
// the browser tests need nothing from npm.
//
//   const browser = await Browser.launch();
//   const page = await browser.newPage({width: 390, height: 844, scale: 3, touch: true});
//   await page.goto(url); await page.evaluate("1 + 1"); await page.tap(x, y);
//   page.on("Runtime.consoleAPICalled", (params) => ...);
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");

function chromiumPath() {
  for (const candidate of [process.env.CHROMIUM, "/usr/bin/chromium", "/usr/bin/chromium-browser"]) {
    if (candidate && fs.existsSync(candidate)) return candidate;
  }
  return null;
}

class Browser {
  static async launch() {
    const executable = chromiumPath();
    if (!executable) throw new Error("no chromium found (set CHROMIUM)");
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), "novel-chromium-"));
    const child = spawn(
      executable,
      [
        "--headless=new",
        "--remote-debugging-pipe",
        "--no-first-run",
        "--no-default-browser-check",
        "--no-sandbox",
        "--disable-gpu-sandbox",
        "--use-gl=swiftshader",
        "--enable-unsafe-swiftshader",
        "--autoplay-policy=no-user-gesture-required",
        "--disable-background-timer-throttling",
        "--disable-renderer-backgrounding",
        "--mute-audio",
        "--user-data-dir=" + profile,
        "about:blank",
      ],
      { stdio: ["ignore", "ignore", "pipe", "pipe", "pipe"] }
    );
    const browser = new Browser(child, profile);
    await browser.send("Target.setDiscoverTargets", { discover: true });
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Map(); // sessionId -> Map(method -> [callback])
    this.stderr = "";
    child.stderr.on("data", (d) => {
      this.stderr = (this.stderr + d).slice(-8000);
    });
    let buffer = "";
    child.stdio[4].on("data", (chunk) => {
      buffer += chunk.toString("utf8");
      let end;
      while ((end = buffer.indexOf("\0")) >= 0) {
        const message = JSON.parse(buffer.slice(0, end));
        buffer = buffer.slice(end + 1);
        this.dispatch(message);
      }
    });
    this.exited = new Promise((resolve) => child.on("exit", resolve));
  }

  dispatch(message) {
    if (message.id && this.pending.has(message.id)) {
      const { resolve, reject } = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) reject(new Error(message.error.message + " " + (message.error.data || "")));
      else resolve(message.result);
      return;
    }
    const session = this.listeners.get(message.sessionId || "");
    const callbacks = session && session.get(message.method);
    if (callbacks) for (const callback of callbacks) callback(message.params);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.child.stdio[3].write(JSON.stringify(message) + "\0");
    });
  }

  on(sessionId, method, callback) {
    if (!this.listeners.has(sessionId)) this.listeners.set(sessionId, new Map());
    const session = this.listeners.get(sessionId);
    if (!session.has(method)) session.set(method, []);
    session.get(method).push(callback);
  }

  // A new tab with the given view: CSS size, device pixel ratio, touch.
  async newPage({ width = 1280, height = 720, scale = 1, touch = false } = {}) {
    const { targetId } = await this.send("Target.createTarget", { url: "about:blank" });
    const { sessionId } = await this.send("Target.attachToTarget", { targetId, flatten: true });
    const page = new Page(this, sessionId, { width, height, scale, touch });
    await page.send("Page.enable");
    await page.send("Runtime.enable");
    await page.send("Log.enable");
    await page.send("Emulation.setDeviceMetricsOverride", {
      width,
      height,
      deviceScaleFactor: scale,
      mobile: touch,
    });
    if (touch) {
      await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
      await page.send("Emulation.setEmitTouchEventsForMouse", { enabled: true, configuration: "mobile" });
    }
    return page;
  }

  async close() {
    try {
      await Promise.race([this.send("Browser.close"), new Promise((r) => setTimeout(r, 3000))]);
    } catch (e) {
      // already gone
    }
    this.child.kill("SIGKILL");
    await this.exited;
    // The browser's helper processes may still be writing to the profile for a moment
    // after the browser itself has gone: try again, and never fail a test over it.
    try {
      fs.rmSync(this.profile, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
    } catch (e) {
      console.error(`could not remove ${this.profile}: ${e.message}`);
    }
  }
}

class Page {
  constructor(browser, sessionId, view) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.view = view;
  }

  send(method, params = {}) {
    return this.browser.send(method, params, this.sessionId);
  }

  on(method, callback) {
    this.browser.on(this.sessionId, method, callback);
  }

  once(method) {
    return new Promise((resolve) => {
      let done = false;
      this.on(method, (params) => {
        if (!done) {
          done = true;
          resolve(params);
        }
      });
    });
  }

  async goto(url) {
    const loaded = this.once("Page.loadEventFired");
    await this.send("Page.navigate", { url });
    await loaded;
  }

  async reload() {
    const loaded = this.once("Page.loadEventFired");
    await this.send("Page.reload", { ignoreCache: false });
    await loaded;
  }

  // The value of a JavaScript expression (awaited when it is a promise).
  async evaluate(expression) {
    const answer = await this.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (answer.exceptionDetails) {
      const e = answer.exceptionDetails;
      throw new Error("in the page: " + ((e.exception && e.exception.description) || e.text));
    }
    return answer.result.value;
  }

  // A tap (touch view) or a click, at CSS pixels.
  async tap(x, y) {
    if (this.view.touch) {
      const point = [{ x, y, id: 1, radiusX: 4, radiusY: 4, force: 1 }];
      await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point });
      await new Promise((r) => setTimeout(r, 30));
      await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    } else {
      await this.send("Input.dispatchMouseEvent", { type: "mouseMoved", x, y });
      await this.send("Input.dispatchMouseEvent", { type: "mousePressed", x, y, button: "left", clickCount: 1 });
      await new Promise((r) => setTimeout(r, 30));
      await this.send("Input.dispatchMouseEvent", { type: "mouseReleased", x, y, button: "left", clickCount: 1 });
    }
  }

  // A drag from one point to another in `steps` moves (a scroll of a list).
  async drag(from, to, steps = 8) {
    const at = (i) => ({ x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps });
    if (this.view.touch) {
      await this.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ ...at(0), id: 1 }] });
      for (let i = 1; i <= steps; i++) {
        await new Promise((r) => setTimeout(r, 16));
        await this.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [{ ...at(i), id: 1 }] });
      }
      await this.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    } else {
      await this.send("Input.dispatchMouseEvent", { type: "mousePressed", ...at(0), button: "left", clickCount: 1 });
      for (let i = 1; i <= steps; i++) {
        await new Promise((r) => setTimeout(r, 16));
        await this.send("Input.dispatchMouseEvent", { type: "mouseMoved", ...at(i), button: "left", buttons: 1 });
      }
      await this.send("Input.dispatchMouseEvent", { type: "mouseReleased", ...at(steps), button: "left", clickCount: 1 });
    }
  }

  async screenshot(file) {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    const bytes = Buffer.from(data, "base64");
    if (file) fs.writeFileSync(file, bytes);
    return bytes;
  }
}

module.exports = { Browser, chromiumPath };

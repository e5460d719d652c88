// What the browser tests and the browser benchmark share: the site served on loopback,
// a player that reads the game's events (window.novel.onEvent), taps where the game says
// a control is and types, and a rough look at a screenshot.
"use strict";

const path = require("path");
const { spawn } = require("child_process");
const zlib = require("zlib");

// Serves the site on a free loopback port with the project's own server script.
async function serve(site) {
  const server = spawn("python3", [path.join(__dirname, "../../web/serve.py"), "--root", site, "--port", "0"], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const port = await new Promise((resolve, reject) => {
    let text = "";
    server.stdout.on("data", (d) => {
      text += d;
      const found = /:(\d+)\//.exec(text);
      if (found) resolve(Number(found[1]));
    });
    server.on("exit", (code) => reject(new Error("the site server stopped: " + code)));
  });
  return { url: "http://127.0.0.1:" + port + "/", stop: () => server.kill() };
}

// The colours of a PNG screenshot, roughly: how many distinct ones a coarse sample has.
function distinctColours(png) {
  // Enough of a PNG reader for Chromium's screenshots: 8-bit RGB or RGBA, no interlace.
  let at = 8;
  let width = 0, height = 0, channels = 4;
  const data = [];
  while (at < png.length) {
    const length = png.readUInt32BE(at);
    const type = png.toString("ascii", at + 4, at + 8);
    const body = png.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      channels = body[9] === 2 ? 3 : 4;
    } else if (type === "IDAT") data.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; x++) {
      const left = x >= channels ? pixels[y * stride + x - channels] : 0;
      const up = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const corner = y > 0 && x >= channels ? pixels[(y - 1) * stride + x - channels] : 0;
      let value = line[x];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const pa = Math.abs(p - left), pb = Math.abs(p - up), pc = Math.abs(p - corner);
        value += pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      pixels[y * stride + x] = value & 0xff;
    }
  }
  const seen = new Set();
  for (let y = 0; y < height; y += 7)
    for (let x = 0; x < width; x += 7) {
      const i = y * stride + x * channels;
      seen.add((pixels[i] >> 4) * 256 + (pixels[i + 1] >> 4) * 16 + (pixels[i + 2] >> 4));
    }
  return seen.size;
}

class Player {
  constructor(page, view) {
    this.page = page;
    this.view = view;
    this.events = [];
    this.errors = [];
    this.waiters = [];
  }

  async open(url) {
    const page = this.page;
    page.on("Runtime.bindingCalled", (p) => {
      if (p.name !== "novelTestEvent") return;
      const event = JSON.parse(p.payload);
      this.events.push(event);
      for (const waiter of this.waiters.slice()) waiter();
    });
    page.on("Runtime.consoleAPICalled", (p) => {
      if (p.type === "error" || p.type === "assert")
        this.errors.push("console." + p.type + ": " + p.args.map((a) => a.value || a.description).join(" "));
    });
    page.on("Runtime.exceptionThrown", (p) =>
      this.errors.push("exception: " + ((p.exceptionDetails.exception || {}).description || p.exceptionDetails.text))
    );
    page.on("Log.entryAdded", (p) => {
      if (p.entry.level === "error") this.errors.push("log: " + p.entry.text + " " + (p.entry.url || ""));
    });
    await page.send("Runtime.addBinding", { name: "novelTestEvent" });
    // The callback is there before the page's own script runs, so it sees every event.
    await page.send("Page.addScriptToEvaluateOnNewDocument", {
      source: "window.novel = { onEvent: (e) => novelTestEvent(JSON.stringify(e)) };",
    });
    await page.goto(url);
  }

  // Waits for an event after `from` (an index into this.events) that `match` accepts.
  waitFor(what, match, from = 0, seconds = 30) {
    return new Promise((resolve, reject) => {
      const check = () => {
        for (let i = from; i < this.events.length; i++)
          if (match(this.events[i])) {
            this.waiters = this.waiters.filter((w) => w !== check);
            clearTimeout(timer);
            resolve({ event: this.events[i], index: i });
            return true;
          }
        return false;
      };
      const timer = setTimeout(() => {
        this.waiters = this.waiters.filter((w) => w !== check);
        const tail = this.events.slice(-12).map((e) => JSON.stringify(e)).join("\n  ");
        reject(new Error("no " + what + " within " + seconds + " s; the last events:\n  " + tail));
      }, seconds * 1000);
      if (!check()) this.waiters.push(check);
    });
  }

  scene(name, from = 0, seconds = 30) {
    return this.waitFor("scene " + name, (e) => e.event === "scene" && e.name === name, from, seconds);
  }

  async call(fn, name) {
    const text = await this.page.evaluate(
      "novel.module.ccall(" + JSON.stringify(fn) + ", 'string', ['string'], [" + JSON.stringify(name) + "])"
    );
    return JSON.parse(text);
  }

  // Taps the named control where the game says a tap reaches it, once it has come to
  // rest (a screen's cards slide in), retrying while it is still covered.
  async tap(name, seconds = 10) {
    const deadline = Date.now() + seconds * 1000;
    let previous = null;
    for (;;) {
      const point = await this.call("novel_page_tap_point", name);
      const still = previous && point.x === previous.x && point.y === previous.y;
      previous = point;
      if (point.x !== undefined && !still) {
        await new Promise((r) => setTimeout(r, 100));
        continue;
      }
      if (point.x !== undefined) {
        const ratio = await this.page.evaluate("novel.module.canvas.clientWidth / novel.module.canvas.width");
        await this.page.tap(point.x * ratio, point.y * ratio);
        return;
      }
      if (Date.now() > deadline) throw new Error("cannot tap " + name + ": " + point.refused);
      await new Promise((r) => setTimeout(r, 150));
    }
  }

  // Taps the play screen, as a reader does to go on, until an event `match` accepts.
  async tapUntil(what, match, from, seconds) {
    const wanted = this.waitFor(what, match, from, seconds);
    let found = null;
    wanted.then((f) => (found = f), () => {});
    while (!found) {
      const settled = await Promise.race([wanted, new Promise((r) => setTimeout(() => r(null), 150))]);
      if (settled) return settled;
      await this.tap("ScreenTapTrigger", 2).catch((e) => {
        if (!this.lastRefusal) console.log(e.message);
        this.lastRefusal = e.message;
      });
    }
    return found;
  }

  // Types into the field being edited: through the page's keyboard field on a phone,
  // as key presses at a desktop.
  async type(text) {
    // The field takes the focus in the frame after the tap, as a player's fingers allow.
    await new Promise((r) => setTimeout(r, 300));
    if (this.view.touch) {
      await this.page.send("Input.insertText", { text });
    } else {
      for (const ch of text) {
        await this.page.send("Input.dispatchKeyEvent", { type: "keyDown", key: ch, text: ch });
        await this.page.send("Input.dispatchKeyEvent", { type: "keyUp", key: ch });
      }
    }
  }
}

module.exports = { serve, distinctColours, Player };

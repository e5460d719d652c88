#!/usr/bin/env node
// The game in headless Chromium, as a player on a phone (390x844, touch, pixel ratio 3)
// or at a desktop (1280x720) plays it: the page loads with no console error; taps
// through the name screen and the menus reach the first line of the prologue; a
// choice is taken and its points stored; after a reload, Continue resumes at the saved
// scene; a screenshot of the play screen is not blank. The test reads what happened
// from the game's own events (window.novel.onEvent), taps where the game says a
// control is, and sends real touch or mouse input through the browser.
//
//   play_test.js --site build-web --view phone|desktop [--shots DIR]
// Exit status 77 (skipped) when the site or the browser is missing.
"use strict";

const fs = require("fs");
const path = require("path");
const { spawn } = require("child_process");
const zlib = require("zlib");
const { Browser, chromiumPath } = require("./devtools.js");

const kViews = {
  phone: { width: 390, height: 844, scale: 3, touch: true },
  desktop: { width: 1280, height: 720, scale: 1, touch: false },
};

function argument(name, fallback) {
  const at = process.argv.indexOf("--" + name);
  return at > 0 ? process.argv[at + 1] : fallback;
}

function skip(why) {
  console.log("SKIPPED: " + why);
  process.exit(77);
}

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

async function main() {
  const site = argument("site", path.join(__dirname, "../../build-web"));
  const viewName = argument("view", "desktop");
  const shots = argument("shots", "");
  const view = kViews[viewName];
  if (!view) throw new Error("--view is phone or desktop");
  if (!fs.existsSync(path.join(site, "index.html"))) skip("no web build at " + site + " (scripts/web makes it)");
  if (!chromiumPath()) skip("no chromium");

  if (shots) fs.mkdirSync(shots, { recursive: true });
  let errorsSoFar = () => [];
  const server = await serve(site);
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage(view);
    const player = new Player(page, view);
    errorsSoFar = () => player.errors;
    await player.open(server.url);

    // A new player is asked for a name first.
    await player.scene("Main_PlayerName", 0, 60);
    await player.tap("firstName");
    await player.type("Ada");
    await player.tap("lastName");
    await player.type("Lee");
    let mark = player.events.length;
    await player.tap("savePlayerName");
    await player.waitFor("the first name stored", (e) => e.event === "pref" && e.key === "firstName" && e.value === "Ada", 0);

    // Through the menus to the prologue, as a player would.
    const path_ = [
      ["onStartGameClick", "Main_Season"],
      ["onCharacterClick", "Main_CharacterChoose"],
      ["onSoreiClick", "Main_Sorei_Story"],
      ["OnClickMainStoryOpen", "Main_Sorei_Chapters_Main"],
      ["OnClickPrologue", "Game_Play"],
    ];
    await player.scene("Main_Menu", mark);
    for (const [control, scene] of path_) {
      mark = player.events.length;
      await player.tap(control);
      await player.scene(scene, mark).catch(async (e) => {
        if (shots) await page.screenshot(path.join(shots, "stuck-" + viewName + ".png"));
        throw e;
      });
    }
    // The prologue opens on a picture; a tap brings its first line.
    const first = await player.tapUntil("the prologue's first line", (e) => e.event === "line", mark, 60);
    console.log("first line:", JSON.stringify(first.event.text));

    // The play screen shows the line: the dialogue box holds it, the screen is drawn.
    await new Promise((r) => setTimeout(r, 2500)); // the line types out
    const box = await player.call("novel_page_inspect", "dialogSay");
    const shown = JSON.stringify(box);
    const screenshot = await page.screenshot(shots ? path.join(shots, "play-" + viewName + ".png") : null);
    const colours = distinctColours(screenshot);
    console.log("play screen colours:", colours);
    if (colours < 20) throw new Error("the play screen looks blank (" + colours + " colours)");
    if (box.found && !shown.includes(first.event.text.slice(0, 20)))
      throw new Error("the dialogue box does not show the line: " + shown.slice(0, 300));

    // Tap on through the prologue until the choice, take the first answer.
    mark = player.events.length;
    const choice = await player.tapUntil("the prologue's choice", (e) => e.event === "options", mark, 180);
    console.log("choice:", JSON.stringify(choice.event.items));
    mark = player.events.length;
    await player.tap("Option1");
    await player.waitFor("the choice's points stored", (e) => e.event === "pref" && e.key === "GamePoints", mark);
    await player.waitFor(
      "the position after the choice",
      (e) => e.event === "pref" && e.key === "SavedChapterId" && e.value !== 41,
      mark
    );
    await player.tapUntil("the line after the choice", (e) => e.event === "line", mark, 60);
    await new Promise((r) => setTimeout(r, 500));
    const lastValue = (key) => {
      const writes = player.events.filter((e) => e.event === "pref" && e.key === key);
      return writes.length ? writes[writes.length - 1].value : undefined;
    };
    const savedAt = [lastValue("SavedChapterId"), lastValue("SavedSceneId")];
    console.log("saved at chapter, scene:", JSON.stringify(savedAt));

    // A reload: the store comes back from IndexedDB, Continue resumes there.
    mark = player.events.length;
    await page.reload();
    await player.scene("Main_Menu", mark, 60);
    mark = player.events.length;
    await player.tap("onResumeClick");
    await player.scene("Game_Play", mark);
    const resumed = await player.waitFor("the resumed scene", (e) => e.event === "pref" && e.key === "SavedSceneId", mark);
    const resumedAt = [lastValue("SavedChapterId"), resumed.event.value];
    console.log("resumed at chapter, scene:", JSON.stringify(resumedAt));
    if (JSON.stringify(resumedAt) !== JSON.stringify(savedAt))
      throw new Error("Continue resumed at " + JSON.stringify(resumedAt) + ", not at the saved " + JSON.stringify(savedAt));
    if (player.events.slice(mark).some((e) => e.event === "scene" && e.name === "Main_PlayerName"))
      throw new Error("the name was asked again after the reload: the store was lost");

    if (player.errors.length) throw new Error("console errors:\n  " + player.errors.join("\n  "));
    console.log("PASSED (" + viewName + ")");
  } catch (e) {
    if (errorsSoFar().length) e.message += "\nconsole errors:\n  " + errorsSoFar().join("\n  ");
    throw e;
  } finally {
    await browser.close();
    server.stop();
  }
}

main().catch((e) => {
  console.error("FAILED:", e.message || e);
  process.exit(1);
});

#!/usr/bin/env node
// A browser that refuses the store (IndexedDB missing, as in some private modes): the
// game says "Progress is not being saved: <reason>" as the desktop game does, and play
// goes on from memory.
//
//   store_refused_test.js --site build-web
// Exit status 77 (skipped) when the site or the browser is missing.
"use strict";

const fs = require("fs");
const path = require("path");
const { Browser, chromiumPath } = require("./devtools.js");
const { serve, Player } = require("./player.js");

function argument(name, fallback) {
  const at = process.argv.indexOf("--" + name);
  return at > 0 ? process.argv[at + 1] : fallback;
}

async function main() {
  const site = argument("site", path.join(__dirname, "../../build-web"));
  if (!fs.existsSync(path.join(site, "index.html"))) {
    console.log("SKIPPED: no web build at " + site);
    process.exit(77);
  }
  if (!chromiumPath()) {
    console.log("SKIPPED: no chromium");
    process.exit(77);
  }
  const server = await serve(site);
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage({ width: 1280, height: 720 });
    await page.send("Page.addScriptToEvaluateOnNewDocument", {
      source: "Object.defineProperty(window, 'indexedDB', { get: () => undefined });",
    });
    const player = new Player(page, { touch: false });
    await player.open(server.url);
    await player.scene("Main_PlayerName", 0, 60);
    await player.waitFor("the log line", (e) => e.event === "log" && /progress is not being saved/.test(e.text), 0, 5);
    // Play goes on from memory; the main menu says so.
    await player.tap("firstName");
    await player.type("Ada");
    await player.tap("lastName");
    await player.type("Lee");
    const mark = player.events.length;
    await player.tap("savePlayerName");
    await player.scene("Main_Menu", mark);
    await player.waitFor("the name kept", (e) => e.event === "pref" && e.key === "firstName" && e.value === "Ada");
    // The notice is drawn over the screen.
    const deadline = Date.now() + 5000;
    let notice = "";
    while (Date.now() < deadline && !notice.includes("Progress is not being saved: ")) {
      notice = JSON.stringify(await player.call("novel_page_inspect", "SavingNoticeText"));
      await new Promise((r) => setTimeout(r, 200));
    }
    if (!notice.includes("Progress is not being saved: ")) throw new Error("no notice: " + notice);
    console.log("notice:", notice.slice(0, 200));
    const errors = player.errors.filter((e) => !/IndexedDB/.test(e));
    if (errors.length) throw new Error("console errors:\n  " + errors.join("\n  "));
    console.log("PASSED");
  } finally {
    await browser.close();
    server.stop();
  }
}

main().catch((e) => {
  console.error("FAILED:", e.message || e);
  process.exit(1);
});

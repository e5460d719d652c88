#!/usr/bin/env node
// A file the site cannot deliver (here the prologue's chapter, refused at the network)
// is tried again, then named on the page and in an "error" event; the game goes on and
// nothing hangs.
//
//   fetch_failure_test.js --site build-web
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
  if (!fs.existsSync(path.join(site, "index.html")) || !chromiumPath()) {
    console.log("SKIPPED: no web build at " + site + " or no chromium");
    process.exit(77);
  }
  const server = await serve(site);
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage({ width: 1280, height: 720 });
    let refused = 0;
    page.on("Fetch.requestPaused", (p) => {
      refused++;
      page.send("Fetch.failRequest", { requestId: p.requestId, errorReason: "ConnectionRefused" }).catch(() => {});
    });
    await page.send("Fetch.enable", { patterns: [{ urlPattern: "*chapter_41.xml*" }] });
    const player = new Player(page, { touch: false });
    await player.open(server.url);
    const failed = await player.waitFor(
      "the failed fetch named",
      (e) => e.event === "error" && e.text.includes("/content/Resources/XML/chapter_41.xml"),
      0,
      60
    );
    console.log("named:", failed.event.text, "after", refused, "tries");
    if (refused < 3) throw new Error("the fetch was tried " + refused + " times, not 3");
    const shown = await page.evaluate("document.getElementById('status').textContent");
    if (!shown.includes("chapter_41.xml")) throw new Error("the page does not name the file: " + shown);
    // The game goes on: the first-start screens still come.
    await player.scene("Main_PlayerName", 0, 60);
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

#!/usr/bin/env node
// The browser build's speed and size, in headless Chromium on loopback (README,
// "In a browser and on a phone"):
//   - bytes fetched before the first frame, as sent (gzip) and unpacked
//   - time from the start of the navigation to the first frame and to the main menu
//   - CPU of the page's main thread while a finished line waits for a tap
//   - frame interval and work per frame while a line types
//
//   node bench/web_page.js [--site build-web] [--runs 3]
// The medians of the runs are printed, one figure a line.
"use strict";

const path = require("path");
const { Browser } = require("../tests/web/devtools.js");
const { serve, Player } = require("../tests/web/player.js");

function argument(name, fallback) {
  const at = process.argv.indexOf("--" + name);
  return at > 0 ? process.argv[at + 1] : fallback;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function metric(page, name) {
  const { metrics } = await page.send("Performance.getMetrics");
  return metrics.find((m) => m.name === name).value;
}

async function oneRun(url) {
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage({ width: 1280, height: 720 });
    await page.send("Performance.enable", { timeMeasurement: "timeTicks" });
    const player = new Player(page, { touch: false });
    await player.open(url);
    await player.scene("Main_PlayerName", 0, 60);
    const times = await page.evaluate("JSON.stringify({first: novel.firstFrameMs, menu: novel.sceneTimes.Main_Menu})");
    const { first, menu } = JSON.parse(times);
    // What had arrived before the first frame: the page and every file, as sent
    // (compressed, with headers) and unpacked.
    const fetched = JSON.parse(
      await page.evaluate(`JSON.stringify([...performance.getEntriesByType("navigation"),
        ...performance.getEntriesByType("resource")].filter((e) => e.responseEnd <= novel.firstFrameMs)
        .reduce((sum, e) => [sum[0] + e.transferSize, sum[1] + e.decodedBodySize], [0, 0]))`)
    );
    const [sent, unpacked] = fetched;

    // To a line of the prologue, typed out and waiting.
    await player.tap("firstName");
    await player.type("Ada");
    await player.tap("lastName");
    await player.type("Lee");
    let mark = player.events.length;
    await player.tap("savePlayerName");
    await player.scene("Main_Menu", mark);
    for (const [control, scene] of [
      ["onStartGameClick", "Main_Season"],
      ["onCharacterClick", "Main_CharacterChoose"],
      ["onSoreiClick", "Main_Sorei_Story"],
      ["OnClickMainStoryOpen", "Main_Sorei_Chapters_Main"],
      ["OnClickPrologue", "Game_Play"],
    ]) {
      mark = player.events.length;
      await player.tap(control);
      await player.scene(scene, mark);
    }
    mark = player.events.length;
    await player.tapUntil("a line", (e) => e.event === "line", mark, 60);

    // While it types: the frames' spacing and the main thread's work per frame.
    const typing = JSON.parse(
      await page.evaluate(`new Promise((resolve) => {
        const stamps = [];
        const step = (t) => { stamps.push(t); if (stamps.length < 61) requestAnimationFrame(step); else resolve(JSON.stringify(stamps)); };
        requestAnimationFrame(step);
      })`)
    );
    const gaps = typing.slice(1).map((t, i) => t - typing[i]);
    const taskStart = await metric(page, "TaskDuration");
    const wallStart = Date.now();
    await sleep(1000);
    const typingTask = ((await metric(page, "TaskDuration")) - taskStart) / ((Date.now() - wallStart) / 1000);

    // Finished and idle: tap once to complete the line, then let it sit.
    await player.tap("ScreenTapTrigger");
    await sleep(3000);
    const idleStart = await metric(page, "TaskDuration");
    const idleWall = Date.now();
    await sleep(5000);
    const idle = ((await metric(page, "TaskDuration")) - idleStart) / ((Date.now() - idleWall) / 1000);
    return {
      sentBeforeFirstFrame: sent,
      unpackedBeforeFirstFrame: unpacked,
      firstFrameMs: first,
      mainMenuMs: menu,
      typingFrameGapMs: median(gaps),
      typingFrameGapP95Ms: gaps.slice().sort((a, b) => a - b)[Math.floor(gaps.length * 0.95)],
      typingMainThreadShare: typingTask,
      idleMainThreadShare: idle,
    };
  } finally {
    await browser.close();
  }
}

async function main() {
  const site = argument("site", path.join(__dirname, "../build-web"));
  const runs = Number(argument("runs", "3"));
  const server = await serve(site);
  const results = [];
  try {
    for (let i = 0; i < runs; i++) results.push(await oneRun(server.url));
  } finally {
    server.stop();
  }
  for (const key of Object.keys(results[0])) {
    const value = median(results.map((r) => r[key]));
    console.log(key + ": " + (Number.isInteger(value) ? value : value.toFixed(3)));
  }
}

main().catch((e) => {
  console.error("FAILED:", e.message || e);
  process.exit(1);
});

#!/usr/bin/env node
// The game in headless Chromium, as a player on a phone (390x844, touch, pixel ratio 3)
// or at a desktop (1280x720) plays it: the page loads with no console error; taps
// through the name screen and the menus reach the first line of the prologue; a
// choice is taken and its points stored; after a reload, Continue resumes at the saved
// scene; a screenshot of the play screen is not blank. The test reads what happened
// from the game's own events (window.novel.onEvent), taps where the game says a
// control is, and sends real touch or mouse input through the browser.
//
//   play_test.js --site build-web --view phone|desktop [--shots DIR] [--url URL]
// Exit status 77 (skipped) when the site or the browser is missing.
"use strict";

const fs = require("fs");
const path = require("path");
const { Browser, chromiumPath } = require("./devtools.js");
const { serve, distinctColours, Player } = require("./player.js");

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
  // --url: a server already running (novel-server --web), else the site's own script.
  const given = argument("url", "");
  const server = given ? { url: given, stop: () => {} } : await serve(site);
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

    // A phone turned on its side and back: the canvas follows the view at the phone's
    // pixel density, and the play screen is drawn across as it was upright.
    if (view.touch) {
      for (const [width, height, name] of [[view.height, view.width, "across"], [view.width, view.height, "upright"]]) {
        await page.send("Emulation.setDeviceMetricsOverride", { width, height, deviceScaleFactor: view.scale, mobile: true });
        await new Promise((r) => setTimeout(r, 1200));
        const canvas = JSON.parse(await page.evaluate("JSON.stringify([novel.module.canvas.width, novel.module.canvas.height])"));
        if (canvas[0] !== width * view.scale || canvas[1] !== height * view.scale)
          throw new Error("turned " + name + ", the canvas is " + canvas.join("x") + ", not the view's " +
            width * view.scale + "x" + height * view.scale);
        const turned = distinctColours(await page.screenshot(shots ? path.join(shots, "play-phone-" + name + ".png") : null));
        if (turned < 20) throw new Error("the play screen turned " + name + " looks blank (" + turned + " colours)");
      }
    }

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

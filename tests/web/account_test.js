#!/usr/bin/env node
// The account panel in the browser against the host that serves the page
// (novel-server --web): register, log in, and a cloud save that reaches the service.
//
//   account_test.js --site build-web --server build/bin/novel-server
// Exit status 77 (skipped) when the site or the browser is missing.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const { spawn } = require("child_process");
const { Browser, chromiumPath } = require("./devtools.js");
const { Player } = require("./player.js");

function argument(name, fallback) {
  const at = process.argv.indexOf("--" + name);
  return at > 0 ? process.argv[at + 1] : fallback;
}

// novel-server on a free port with a fresh store, serving the site; its request log kept.
async function startService(program, site) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "novel-web-account-"));
  const child = spawn(program, ["--listen", "127.0.0.1:0", "--db", "sqlite:" + path.join(folder, "a.db"), "--web", site,
    "--fast-saves", "--hash-memory", "19", "--hash-iterations", "2"], { stdio: ["ignore", "pipe", "pipe"] });
  let log = "";
  const port = await new Promise((resolve, reject) => {
    const read = (d) => {
      log += d;
      const found = /127\.0\.0\.1:(\d+)/.exec(log);
      if (found && Number(found[1]) > 0) resolve(Number(found[1]));
    };
    child.stdout.on("data", read);
    child.stderr.on("data", read);
    child.on("exit", (code) => reject(new Error("novel-server stopped (" + code + "): " + log)));
  });
  return {
    url: "http://127.0.0.1:" + port + "/",
    log: () => log,
    stop: () => {
      child.kill();
      fs.rmSync(folder, { recursive: true, force: true });
    },
  };
}

async function main() {
  const site = argument("site", path.join(__dirname, "../../build-web"));
  const program = argument("server", "");
  if (!fs.existsSync(path.join(site, "index.html"))) {
    console.log("SKIPPED: no web build at " + site);
    process.exit(77);
  }
  if (!chromiumPath() || !fs.existsSync(program)) {
    console.log("SKIPPED: no chromium or no novel-server");
    process.exit(77);
  }
  const service = await startService(program, site);
  const browser = await Browser.launch();
  try {
    const page = await browser.newPage({ width: 1280, height: 720 });
    const player = new Player(page, { touch: false });
    await player.open(service.url);
    await player.scene("Main_PlayerName", 0, 60);
    await player.tap("firstName");
    await player.type("Kim");
    await player.tap("lastName");
    await player.type("Lee");
    let mark = player.events.length;
    await player.tap("savePlayerName");
    await player.scene("Main_Menu", mark);

    await player.tap("OnClickLogin");
    await player.tap("OnClickRegisterLogin");
    for (const [field, text] of [["RegisterFirstName", "Kim"], ["RegisterLastName", "Lee"], ["RegisterUserName", "kim"],
      ["RegisterEmail", "kim@example.com"], ["RegisterPassword", "lantern-night-7"]]) {
      await player.tap(field);
      await player.type(text);
    }
    mark = player.events.length;
    await player.tap("OnClickRegister");
    const registered = await player.waitFor("the registration", (e) => e.event === "message", mark, 30);
    if (!/Registration was successful/.test(registered.event.text)) throw new Error(JSON.stringify(registered.event));

    mark = player.events.length;
    await player.tap("OnClickLogin", 20).catch(() => {}); // the panel may still be open
    await player.tap("AuthUsername", 20);
    await player.type("kim");
    await player.tap("AuthPassword");
    await player.type("lantern-night-7");
    await player.tap("OnClickSubmitLogin");
    const login = await player.waitFor("the login", (e) => e.event === "message" && e.title === "Login", mark, 30);
    if (login.event.text !== "Login was successful") throw new Error(JSON.stringify(login.event));

    mark = player.events.length;
    await player.tap("OnClickLogin", 20).catch(() => {});
    await player.tap("SavePlayerStateOnline", 20);
    await player.waitFor("the cloud save", (e) => e.event === "log" && /\[Vellix_L_SaveState\]/.test(e.text), mark, 30);
    const deadline = Date.now() + 10000;
    while (!/POST \/\?\/ApiUsers\/saveKeyValue 200|saveKeyValue 200/.test(service.log()) && Date.now() < deadline)
      await new Promise((r) => setTimeout(r, 200));
    if (!/saveKeyValue 200/.test(service.log())) throw new Error("no save reached the service:\n" + service.log());
    if (player.errors.length) throw new Error("console errors:\n  " + player.errors.join("\n  "));
    console.log("PASSED");
  } finally {
    await browser.close();
    service.stop();
  }
}

main().catch((e) => {
  console.error("FAILED:", e.message || e);
  process.exit(1);
});

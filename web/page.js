// The page around the game (index.html): the file system the program reads, filled
// from the site as files are needed; the preference store in IndexedDB; the events of
// the game for whoever listens; the phone's keyboard, fullscreen and sound.
//
//   window.novel.events          every event so far, as the headless runner prints them
//   window.novel.onEvent = f     called with each event as it happens
//   window.novel.ready           a promise, settled when the program runs
"use strict";

(function () {
  const novel = (window.novel = window.novel || {});
  novel.events = [];
  novel.fetched = []; // [path, bytes, milliseconds after the page started]
  const statusBox = document.getElementById("status");
  const started = performance.now();

  function showStatus(text, isError) {
    statusBox.textContent = text;
    statusBox.className = isError ? "error" : "";
  }
  function hideStatus() {
    if (!statusBox.classList.contains("error")) statusBox.className = "hidden";
  }
  novel.showError = (text) => showStatus(text, true);

  novel.sceneTimes = {}; // scene name -> milliseconds after the navigation began, first time
  function emit(event) {
    novel.events.push(event);
    if (event.event === "scene") {
      hideStatus();
      if (!(event.name in novel.sceneTimes)) novel.sceneTimes[event.name] = performance.now();
      // The first scene is drawn by the next animation frame.
      if (novel.firstFrameMs === undefined) {
        novel.firstFrameMs = null;
        requestAnimationFrame(() => requestAnimationFrame(() => (novel.firstFrameMs = performance.now())));
      }
    }
    if (typeof novel.onEvent === "function") {
      try {
        novel.onEvent(event);
      } catch (e) {
        console.warn("novel.onEvent threw", e);
      }
    }
  }

  // -- Files: every file of the manifest exists from the start with its size; its bytes
  // come from the site when first read (or earlier, fetched in the background). --
  const kTries = 3;
  const files = new Map(); // path -> {url, size, bytes, loading}

  function failFetch(entry, why) {
    const text = "Could not load " + entry.path + " (" + why + ")";
    novel.showError(text + ". Check the connection and reload the page.");
    emit({ event: "error", text: text });
  }

  // The program reads synchronously: a file not fetched yet is fetched now, waiting.
  function fetchNow(entry) {
    let why = "";
    for (let attempt = 0; attempt < kTries; attempt++) {
      const request = new XMLHttpRequest();
      request.open("GET", entry.url, false);
      request.overrideMimeType("text/plain; charset=x-user-defined");
      try {
        request.send(null);
      } catch (e) {
        why = String(e.message || e);
        continue;
      }
      if (request.status !== 200) {
        why = "HTTP status " + request.status;
        continue;
      }
      const text = request.responseText;
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 0xff;
      return delivered(entry, bytes);
    }
    failFetch(entry, why);
    return false;
  }

  function delivered(entry, bytes) {
    if (entry.bytes) return true;
    if (bytes.length !== entry.size) {
      failFetch(entry, "expected " + entry.size + " bytes, got " + bytes.length);
      return false;
    }
    entry.bytes = bytes;
    novel.fetched.push([entry.path, bytes.length, Math.round(performance.now() - started)]);
    if (entry.node) {
      entry.node.contents = bytes;
      entry.node.usedBytes = bytes.length;
    }
    return true;
  }

  // Fetches in the background, retrying with a pause; resolves false after the last try.
  async function fetchLater(entry) {
    if (entry.bytes) return true;
    if (entry.loading) return entry.loading;
    entry.loading = (async () => {
      let why = "";
      for (let attempt = 0; attempt < kTries; attempt++) {
        try {
          const answer = await fetch(entry.url);
          if (!answer.ok) throw new Error("HTTP status " + answer.status);
          return delivered(entry, new Uint8Array(await answer.arrayBuffer()));
        } catch (e) {
          why = String(e.message || e);
          await new Promise((resolve) => setTimeout(resolve, 300 * (attempt + 1)));
        }
      }
      if (!entry.bytes) failFetch(entry, why);
      return false;
    })();
    return entry.loading;
  }

  // A large file (the picture bundle) is read in pieces, each fetched with a range
  // request when first read: opening the bundle reads its index at the end, a picture
  // reads its own bytes, and nothing else of it travels.
  const kPieceBytes = 256 * 1024;
  const kWholeBelow = 2 * 1024 * 1024;
  function fetchPiece(entry, index) {
    const start = index * kPieceBytes;
    const end = Math.min(entry.size, start + kPieceBytes) - 1;
    let why = "";
    for (let attempt = 0; attempt < kTries; attempt++) {
      const request = new XMLHttpRequest();
      request.open("GET", entry.url, false);
      request.setRequestHeader("Range", "bytes=" + start + "-" + end);
      request.overrideMimeType("text/plain; charset=x-user-defined");
      try {
        request.send(null);
      } catch (e) {
        why = String(e.message || e);
        continue;
      }
      if (request.status !== 206 && request.status !== 200) {
        why = "HTTP status " + request.status;
        continue;
      }
      const text = request.responseText;
      // A server that ignores ranges sends the whole file: the piece is cut from it.
      const from = request.status === 200 ? start : 0;
      const piece = new Uint8Array(end - start + 1);
      for (let i = 0; i < piece.length; i++) piece[i] = text.charCodeAt(from + i) & 0xff;
      novel.fetched.push([entry.path + "#" + index, piece.length, Math.round(performance.now() - started)]);
      return piece;
    }
    failFetch(entry, why);
    return null;
  }
  function readPieces(entry, buffer, offset, length, position) {
    if (position >= entry.size) return 0;
    const count = Math.min(length, entry.size - position);
    entry.pieces = entry.pieces || new Map();
    let done = 0;
    while (done < count) {
      const at = position + done;
      const index = Math.floor(at / kPieceBytes);
      if (!entry.pieces.has(index)) {
        const piece = fetchPiece(entry, index);
        if (!piece) return -1;
        entry.pieces.set(index, piece);
      }
      const piece = entry.pieces.get(index);
      const within = at - index * kPieceBytes;
      const take = Math.min(count - done, piece.length - within);
      buffer.set(piece.subarray(within, within + take), offset + done);
      done += take;
    }
    return count;
  }

  function mountFiles(Module) {
    const FS = Module.FS;
    const MEMFS = FS.filesystems.MEMFS;
    const ensure = (node) => {
      const entry = node.novelEntry;
      if (entry && !entry.bytes && !fetchNow(entry)) throw new FS.ErrnoError(29 /* EIO */);
    };
    const lazyOps = Object.assign({}, MEMFS.stream_ops, {
      read(stream, buffer, offset, length, position) {
        ensure(stream.node);
        return MEMFS.stream_ops.read(stream, buffer, offset, length, position);
      },
      mmap(stream, length, position, prot, flags) {
        ensure(stream.node);
        return MEMFS.stream_ops.mmap(stream, length, position, prot, flags);
      },
    });
    const pieceOps = Object.assign({}, lazyOps, {
      read(stream, buffer, offset, length, position) {
        const entry = stream.node.novelEntry;
        if (entry.bytes) return MEMFS.stream_ops.read(stream, buffer, offset, length, position);
        const got = readPieces(entry, buffer, offset, length, position);
        if (got < 0) throw new FS.ErrnoError(29 /* EIO */);
        return got;
      },
    });
    for (const entry of files.values()) {
      const slash = entry.path.lastIndexOf("/");
      FS.mkdirTree(entry.path.slice(0, slash));
      FS.writeFile(entry.path, entry.bytes || new Uint8Array(0));
      const node = FS.lookupPath(entry.path).node;
      entry.node = node;
      if (!entry.bytes) {
        node.novelEntry = entry;
        node.contents = null;
        node.usedBytes = entry.size;
        node.stream_ops = entry.size >= kWholeBelow ? pieceOps : lazyOps;
      }
    }
    FS.mkdirTree("/data");
  }

  // -- The preference store: IndexedDB database "novel", object store "prefs",
  // keyed by the key's bytes (one character a byte). --
  function latin1(bytes) {
    let s = "";
    for (let i = 0; i < bytes.length; i++) s += String.fromCharCode(bytes[i]);
    return s;
  }
  function bytesOf(text) {
    const out = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) out[i] = text.charCodeAt(i) & 0xff;
    return out;
  }

  function openStore() {
    const store = { db: null, error: "", problem: 0, snapshot: null };
    const refused = (e) => {
      store.error = (e && (e.message || e.name)) || "IndexedDB is not available";
      store.problem = e && e.name === "QuotaExceededError" ? 1 : 0;
      return store;
    };
    if (!window.indexedDB) return Promise.resolve(refused(null));
    return new Promise((resolve) => {
      let request;
      try {
        request = indexedDB.open("novel", 1);
      } catch (e) {
        resolve(refused(e));
        return;
      }
      request.onupgradeneeded = () => request.result.createObjectStore("prefs");
      request.onerror = () => resolve(refused(request.error));
      request.onblocked = () => resolve(refused(new Error("the store is held by another tab of the game")));
      request.onsuccess = () => {
        const db = request.result;
        const records = [];
        let tx;
        try {
          tx = db.transaction("prefs", "readonly");
        } catch (e) {
          resolve(refused(e));
          return;
        }
        const cursor = tx.objectStore("prefs").openCursor();
        cursor.onsuccess = () => {
          const c = cursor.result;
          if (c) {
            records.push([c.key, c.value]);
            c.continue();
          }
        };
        tx.oncomplete = () => {
          store.db = db;
          store.snapshot = encodeSnapshot(records);
          store.write = (changes) => writeStore(store, changes);
          resolve(store);
        };
        tx.onerror = () => resolve(refused(tx.error));
      };
    });
  }

  function encodeSnapshot(records) {
    const parts = [];
    let length = 5;
    for (const [key, value] of records) {
      const k = bytesOf(key);
      const t = value.t instanceof Uint8Array ? value.t : new Uint8Array(0);
      parts.push([k, value, t]);
      length += 4 + k.length + 1 + 12 + t.length;
    }
    const out = new Uint8Array(length);
    const view = new DataView(out.buffer);
    let at = 0;
    out[at++] = 0;
    view.setUint32(at, parts.length, true);
    at += 4;
    for (const [k, value, t] of parts) {
      view.setUint32(at, k.length, true);
      at += 4;
      out.set(k, at);
      at += k.length;
      out[at++] = value.kind;
      view.setInt32(at, value.i | 0, true);
      view.setFloat32(at + 4, value.f || 0, true);
      view.setUint32(at + 8, t.length, true);
      at += 12;
      out.set(t, at);
      at += t.length;
    }
    return out;
  }

  // One change set from the program (sqlite_prefs_store_web.cpp says the layout), as
  // one transaction; a refusal is kept and fails the program's next write.
  function writeStore(store, changes) {
    if (store.error) return false;
    const view = new DataView(changes.buffer, changes.byteOffset, changes.byteLength);
    let at = 0;
    const clearFirst = changes[at++] !== 0;
    const count = view.getUint32(at, true);
    at += 4;
    if (!clearFirst && count === 0) return true;
    let tx;
    try {
      tx = store.db.transaction("prefs", "readwrite", { durability: "strict" });
    } catch (e) {
      store.error = e.message || e.name;
      return false;
    }
    const prefs = tx.objectStore("prefs");
    if (clearFirst) prefs.clear();
    for (let n = 0; n < count; n++) {
      const keyLength = view.getUint32(at, true);
      at += 4;
      const key = latin1(changes.subarray(at, at + keyLength));
      at += keyLength;
      const kind = changes[at++];
      const i = view.getInt32(at, true);
      const f = view.getFloat32(at + 4, true);
      const textLength = view.getUint32(at + 8, true);
      at += 12;
      const t = changes.slice(at, at + textLength);
      at += textLength;
      if (kind === 3) prefs.delete(key);
      else prefs.put({ kind: kind, i: i, f: f, t: t }, key);
    }
    const refuse = () => {
      const e = tx.error;
      store.error = (e && (e.message || e.name)) || "the browser did not keep the change";
      store.problem = e && e.name === "QuotaExceededError" ? 1 : 0;
    };
    tx.onabort = refuse;
    tx.onerror = refuse;
    return true;
  }

  // -- The phone: the keyboard for text fields, fullscreen from the first tap. --
  const touchDevice = window.matchMedia && window.matchMedia("(pointer: coarse)").matches;
  function setUpKeyboard(Module) {
    if (!touchDevice) return; // a real keyboard reaches the game without help
    const field = document.createElement("input");
    field.id = "keyboard";
    field.setAttribute("autocomplete", "off");
    field.setAttribute("autocapitalize", "off");
    document.body.appendChild(field);
    const type = Module.cwrap("novel_page_type", null, ["string"]);
    field.addEventListener("input", () => {
      if (field.value) type(field.value);
      field.value = "";
    });
    novel.keyboardWanted = (wanted) => {
      if (wanted && document.activeElement !== field) field.focus({ preventScroll: true });
      if (!wanted && document.activeElement === field) field.blur();
    };
  }
  function setUpFullscreen() {
    if (!touchDevice) return;
    const first = () => {
      const root = document.documentElement;
      if (!document.fullscreenElement && root.requestFullscreen) root.requestFullscreen({ navigationUI: "hide" }).catch(() => {});
      window.removeEventListener("touchend", first);
    };
    window.addEventListener("touchend", first);
  }

  // A failure the program did not report itself still reaches the player and the log.
  window.addEventListener("unhandledrejection", (e) => {
    console.error("The game stopped:", e.reason);
    novel.showError("The game stopped: " + ((e.reason && e.reason.message) || e.reason));
  });

  window.startNovel = async function () {
    showStatus("Loading…");
    let manifest;
    try {
      const answer = await fetch("manifest.json");
      if (!answer.ok) throw new Error("HTTP status " + answer.status);
      manifest = await answer.json();
    } catch (e) {
      novel.showError("Could not load the game's file list (" + (e.message || e) + "). Reload the page to try again.");
      return;
    }
    for (const file of manifest.files) files.set(file.path, { path: file.path, url: file.url, size: file.size });
    const storeOpened = openStore();
    // What the first screens show comes before the program starts; the rest follows.
    const first = manifest.files.filter((f) => f.first).map((f) => fetchLater(files.get(f.path)));
    const [store] = await Promise.all([storeOpened, Promise.all(first)]);
    const canvas = document.getElementById("canvas");
    const Module = {
      canvas: canvas,
      novelStore: store,
      arguments: [],
      onGameEvent: emit,
      contentUrl: (path) => (files.get(path) || { url: path.replace(/^\//, "") }).url,
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      preRun: [(m) => mountFiles(m)],
      // Started below, where a failure can be shown (emscripten's own start swallows it).
      noInitialRun: true,
      onAbort: (what) => novel.showError("The game stopped: " + what),
    };
    novel.ready = createNovel(Module).then((m) => {
      novel.module = m;
      try {
        m.callMain([]);
      } catch (e) {
        if (e !== "unwind" && !(e && e.name === "ExitStatus")) {
          console.error("The game stopped:", e);
          novel.showError("The game stopped: " + (e.message || e));
          throw e;
        }
      }
      setUpKeyboard(m);
      setUpFullscreen();
      // The rest of the content, in the manifest's order (first chapters first), once
      // the first frame is up, while the player reads.
      const whenShown = () =>
        novel.firstFrameMs ? Promise.resolve() : new Promise((r) => setTimeout(() => whenShown().then(r), 100));
      whenShown().then(async () => {
        for (const file of manifest.files) if (file.size < kWholeBelow) await fetchLater(files.get(file.path));
      });
      return m;
    });
    novel.ready.catch((e) => novel.showError("The game could not start: " + (e.message || e)));
  };
})();

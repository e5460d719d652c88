// The page's side of the browser build: what the program calls in the page (events,
// the video element, the IndexedDB store). Linked with --js-library.
mergeInto(LibraryManager.library, {
  // One event of the game, as the headless runner prints it, to the page. (Its
  // dependencies are the window library's: its sound output needs them in the page.)
  novel_page_event__deps: ["$autoResumeAudioContext", "$dynCall"],
  novel_page_event: function (json) {
    const text = UTF8ToString(json);
    let event;
    try {
      event = JSON.parse(text);
    } catch (e) {
      event = { event: "log", text: text };
    }
    if (Module.onGameEvent) Module.onGameEvent(event);
  },

  // -- The page around the game. --
  // The address of the account service: the page's own origin unless the page names one.
  novel_page_service_url: function () {
    return stringToNewUTF8(Module.serviceUrl || location.origin);
  },
  novel_page_view_width: function () {
    return window.innerWidth || 1280;
  },
  novel_page_view_height: function () {
    return window.innerHeight || 720;
  },
  // The phone's keyboard, shown while a text field of the game is being edited.
  novel_page_keyboard: function (wanted) {
    if (window.novel && window.novel.keyboardWanted) window.novel.keyboardWanted(wanted !== 0);
  },
  novel_open_url: function (url) {
    window.open(UTF8ToString(url), "_blank", "noopener");
  },
  // "scheme\nhost\nport\ncredentials(0|1)" by the browser's URL parser, or null when
  // it refuses the address.
  novel_parse_url: function (text) {
    let url;
    try {
      url = new URL(UTF8ToString(text));
    } catch (e) {
      return 0;
    }
    const name = url.hostname;
    const host = name.includes(":") && !name.startsWith("[") ? "[" + name + "]" : name;
    const parts = [url.protocol.replace(/:$/, ""), host, url.port, url.username || url.password ? "1" : "0"];
    return stringToNewUTF8(parts.join("\n"));
  },

  // -- The movie: a hidden video element whose frames are copied into the game. --
  novel_video_open: function (path) {
    const file = UTF8ToString(path);
    const url = Module.contentUrl ? Module.contentUrl(file) : file.replace(/^\//, "");
    const video = document.createElement("video");
    video.src = url;
    video.playsInline = true;
    video.preload = "auto";
    video.crossOrigin = "anonymous";
    const entry = { video: video, ready: false, failed: false, ended: false, lastTime: -1, canvas: null };
    video.addEventListener("loadeddata", () => { entry.ready = true; });
    video.addEventListener("error", () => { entry.failed = true; });
    video.addEventListener("ended", () => { entry.ended = true; });
    // The browser lets a movie start with sound only after a tap; without one it plays
    // muted rather than not at all.
    video.play().catch(() => {
      video.muted = true;
      video.play().catch(() => { entry.failed = true; });
    });
    Module.novelVideos = Module.novelVideos || [null];
    Module.novelVideos.push(entry);
    return Module.novelVideos.length - 1;
  },
  novel_video_state: function (id, out) {
    const entry = Module.novelVideos[id];
    const v = entry.video;
    const values = [entry.ready ? 1 : 0, entry.failed ? 1 : 0, entry.ended ? 1 : 0,
      v.videoWidth || 0, v.videoHeight || 0, isFinite(v.duration) ? v.duration : 0];
    for (let i = 0; i < 6; i++) HEAPF64[(out >> 3) + i] = values[i];
  },
  novel_video_frame: function (id, rgba, width, height) {
    const entry = Module.novelVideos[id];
    const v = entry.video;
    if (!entry.ready || v.currentTime === entry.lastTime) return 0;
    entry.lastTime = v.currentTime;
    if (!entry.canvas) {
      entry.canvas = document.createElement("canvas");
      entry.canvas.width = width;
      entry.canvas.height = height;
      entry.context = entry.canvas.getContext("2d", { willReadFrequently: true });
    }
    entry.context.drawImage(v, 0, 0, width, height);
    const pixels = entry.context.getImageData(0, 0, width, height).data;
    HEAPU8.set(pixels, rgba);
    return 1;
  },
  novel_video_close: function (id) {
    const entry = Module.novelVideos && Module.novelVideos[id];
    if (!entry) return;
    entry.video.pause();
    entry.video.removeAttribute("src");
    entry.video.load();
    Module.novelVideos[id] = null;
  },

  // -- The preference store: Module.novelStore, opened and read by the page. --
  novel_store_open: function () {
    const store = Module.novelStore;
    return store && store.db && !store.error ? 0 : 1;
  },
  novel_store_error: function (problemOut) {
    const store = Module.novelStore || {};
    const error = store.error || "no store";
    HEAP32[problemOut >> 2] = store.problem || 0;
    return stringToNewUTF8(error);
  },
  novel_store_snapshot: function (lengthOut) {
    const store = Module.novelStore;
    const bytes = store && store.snapshot ? store.snapshot : null;
    if (!bytes) {
      HEAP32[lengthOut >> 2] = 0;
      return 0;
    }
    const pointer = _malloc(bytes.length);
    HEAPU8.set(bytes, pointer);
    HEAP32[lengthOut >> 2] = bytes.length;
    return pointer;
  },
  novel_store_write: function (changes, length) {
    const store = Module.novelStore;
    if (!store || !store.db || store.error) return 1;
    return store.write(HEAPU8.slice(changes, changes + length)) ? 0 : 1;
  },
});

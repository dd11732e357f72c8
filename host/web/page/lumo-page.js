// The page around the game's module: the canvas at the screen's device pixels, touch and
// mouse, keys, the page's visibility, the store in IndexedDB, sound, the Java side, the
// offline worker, and with ?test=1 the test hook `window.lumo`. Whatever stops the game
// from starting (no WebAssembly, a failed download or compile, no 2D drawing) ends in a
// message on the page, never a blank one.
// Frames are requested only while the game has something to do (see wake).
import { LumoAccess, LumoOverlay } from "./lumo-access.js";
import { LumoAudio } from "./lumo-audio.js";
import { LumoCanvas } from "./lumo-canvas.js";
import { LumoJava } from "./lumo-java.js";
import { lumoMessages } from "./lumo-messages.js";
import { LumoStore } from "./lumo-store.js";

// engine::TouchPhase's values, and the engine's key codes by the browser's key names
// (tests/web/page_contract_test.cjs checks both against engine/input.h).
const LUMO_TOUCH_PHASE = Object.freeze({ began: 0, moved: 1, ended: 2, cancelled: 3 });
const LUMO_KEY_CODE = Object.freeze({ Escape: 6, Backspace: 7, Enter: 10 });

export const lumoPage = (() => {
  const query = new URLSearchParams(location.search);
  const canvas = document.getElementById("game");
  const page = {
    testMode: query.get("test") === "1",
    verbose: query.get("verbose") === "1",
    canvas: new LumoCanvas(canvas, window.lumoEarly || null),
    access: new LumoAccess(document.getElementById("said")),
    messages: lumoMessages,
    launched: false,
    firstFrameAt: 0,
    longestFrame: 0, // ms of main thread, the longest game frame so far (the benchmark reads it)
  };
  page.audio = new LumoAudio(page);
  page.java = new LumoJava(new LumoOverlay(document.getElementById("overlay")), page);
  let module = null;
  const early = window.lumoEarly || null;
  let earlyData = null;
  let storeWaiters = [];
  const afterFirstFrame = [];
  // The game's font is asked for now, so that it is there when the module is; the drawing
  // worker asks for it once it is in the HTTP cache, before the first frame.
  const fontLoaded = document.fonts ? document.fonts.load("32px LumoSans").catch(() => []) : Promise.resolve();
  fontLoaded.then(() => page.canvas.fontArrived());
  const store = new LumoStore("/save");
  store.prefetch();

  const deviceSize = () => {
    const ratio = window.devicePixelRatio || 1;
    return [Math.max(1, Math.round(canvas.clientWidth * ratio)), Math.max(1, Math.round(canvas.clientHeight * ratio))];
  };
  // The drawing's size in device pixels (the canvas itself may belong to the drawing worker).
  let size = deviceSize();
  const fitCanvas = () => {
    const [w, h] = deviceSize();
    if (size[0] === w && size[1] === h) return false;
    size = [w, h];
    return true;
  };
  page.canvas.onFrameDrawn = () => {
    if (page.firstFrameAt) return;
    page.firstFrameAt = performance.now();
    performance.mark("lumo-drawn");
    document.documentElement.dataset.drawn = "1";
    // The game replaces the loading line; its backdrop stays under the canvas, which covers it.
    const loading = document.getElementById("loading");
    if (loading) loading.hidden = true;
    for (const then of afterFirstFrame.splice(0)) then();
  };
  /** Runs `then` once the first frame is drawn (at once if it was). */
  const whenDrawn = (then) => (page.firstFrameAt ? then() : afterFirstFrame.push(then));
  page.whenDrawn = whenDrawn;

  // --- frames: one is requested when input, a timer or an action can change something --
  let framePending = false;
  let frameTimer = 0;
  page.frames = 0; // animation frames the game ran
  let lastFrameTime = 0;
  const onFrame = (time) => {
    framePending = false;
    ++page.frames;
    const started = performance.now();
    // The first frame's time is the clock's, the next ones' their animation frame's: never earlier.
    lastFrameTime = Math.max(lastFrameTime, time);
    if (page.frames === 1) performance.mark("lumo-frame");
    const due = module._lumo_frame(lastFrameTime);
    page.longestFrame = Math.max(page.longestFrame, performance.now() - started);
    if (due === 0) page.wake();
    else if (due > 0) frameTimer = setTimeout(page.wake, Math.max(1, due * 1000));
  };
  /** Asks for a frame (at most one waits); does nothing before the game started. */
  page.wake = () => {
    if (framePending || !module || !page.started) return;
    framePending = true;
    clearTimeout(frameTimer);
    requestAnimationFrame(onFrame);
  };
  page.announce = (words) => page.access.announce(words);

  page.canvasWidth = () => size[0];
  page.canvasHeight = () => size[1];
  page.fs = () => module.FS;

  page.openAddress = (address) => {
    // Only web and mail addresses: never a script or a local file on the game's behalf.
    if (!/^(https?:\/\/|mailto:)/i.test(address)) {
      console.warn("lumo: refusing to open '" + address + "'");
      return false;
    }
    window.open(address, "_blank", "noopener,noreferrer");
    return true;
  };

  const levels = ["debug", "info", "warn", "error"];
  page.log = (level, message) => {
    const name = levels[level] || "info";
    if (name === "error") console.error("lumo: " + message);
    else if (name === "warn") console.warn("lumo: " + message);
    else if (page.verbose) console.log("lumo: " + message);
  };

  // The store: /save is mirrored to IndexedDB (lumo-store.js). Loading happens before
  // main(); each copy back is one IndexedDB transaction, so a record lands whole or not at
  // all, and every copy answers, landed or not, so the game never waits for good.
  store.onCopied = (ok) => {
    if (module) module._lumo_store_persisted(ok ? 1 : 0);
    page.wake();
    const waiters = storeWaiters;
    storeWaiters = [];
    for (const w of waiters) w();
  };
  const notSaving = "This browser can't keep your progress: playing without saving";
  const savingFailed = "Saving failed: your progress is not kept yet";
  store.onStateChanged = () => {
    if (!store.saving) lumoMessages.notice(notSaving, 8000);
    else if (store.failing) lumoMessages.notice(savingFailed);
    else lumoMessages.hideNotice(savingFailed);
  };
  page.store = {
    persist() { store.copy(module.FS); },
    takeChanged: () => store.takeChanged(),
    /** Resolves once no copy is on its way (a copy may start the next one). */
    async settled() {
      while (module && module._lumo_store_persisting()) await new Promise((resolve) => storeWaiters.push(resolve));
    },
  };

  // --- input: the first finger is touch 1, further fingers 2, 3…; the mouse is touch 0 --
  const Phase = LUMO_TOUCH_PHASE;
  const fingers = new Map(); // Touch.identifier -> touch id
  const toCanvas = (clientX, clientY) => {
    const r = canvas.getBoundingClientRect();
    return [(clientX - r.left) * (size[0] / r.width), (clientY - r.top) * (size[1] / r.height)];
  };
  const send = (phase, id, clientX, clientY) => {
    if (!module) return;
    const [x, y] = toCanvas(clientX, clientY);
    module._lumo_touch(phase, id, x, y);
    page.wake();
  };
  const freeFingerId = () => {
    const used = new Set(fingers.values());
    let id = 1;
    while (used.has(id)) ++id;
    return id;
  };
  const onTouch = (event) => {
    event.preventDefault(); // no scrolling, zooming, long-press menu or mouse emulation
    if (event.type === "touchend") page.audio.unlock();
    for (const t of event.changedTouches) {
      if (event.type === "touchstart") {
        const id = freeFingerId();
        fingers.set(t.identifier, id);
        send(Phase.began, id, t.clientX, t.clientY);
        continue;
      }
      const id = fingers.get(t.identifier);
      if (id === undefined) continue;
      if (event.type === "touchmove") {
        send(Phase.moved, id, t.clientX, t.clientY);
      } else {
        fingers.delete(t.identifier);
        send(event.type === "touchend" ? Phase.ended : Phase.cancelled, id, t.clientX, t.clientY);
      }
    }
  };
  for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"])
    canvas.addEventListener(type, onTouch, { passive: false });

  let mouseDown = false;
  canvas.addEventListener("mousedown", (e) => {
    if (e.button !== 0) return;
    mouseDown = true;
    send(Phase.began, 0, e.clientX, e.clientY);
  });
  window.addEventListener("mousemove", (e) => {
    if (mouseDown) send(Phase.moved, 0, e.clientX, e.clientY);
  });
  // Sound may start only inside these gestures' handlers (touchend is the canvas's, above).
  for (const type of ["pointerup", "click", "keydown"]) window.addEventListener(type, () => page.audio.unlock(), true);
  window.addEventListener("mouseup", (e) => {
    if (e.button !== 0 || !mouseDown) return;
    mouseDown = false;
    send(Phase.ended, 0, e.clientX, e.clientY);
  });
  canvas.addEventListener("contextmenu", (e) => e.preventDefault());

  // Escape is the phone's back key, unless a dialog of the page's is open: it closes that one.
  // 1, 2, 3, the arrows and Space play as on the desktop.
  const keyCodes = LUMO_KEY_CODE;
  let escapeTaken = false;
  window.addEventListener("keydown", (e) => {
    if (page.java.overlay.shown) {
      if (e.key === "Escape") {
        e.preventDefault();
        escapeTaken = true;
        page.java.overlay.escape();
      }
      return; // the dialog's buttons take the rest
    }
    if (e.key in keyCodes) e.preventDefault();
    const key = LumoAccess.playKey(e);
    if (key < 0 || !module) return;
    e.preventDefault(); // no scrolling under the arrows and Space
    if (!e.repeat || key >= 3) module._lumo_play_key(key);
    page.wake();
  });
  window.addEventListener("keyup", (e) => {
    if (e.key === "Escape" && escapeTaken) {
      escapeTaken = false;
      return;
    }
    if (page.java.overlay.shown) return;
    const code = keyCodes[e.key];
    if (code && module) {
      module._lumo_key(code);
      page.wake();
    }
  });

  window.addEventListener("resize", () => {
    if (fitCanvas() && module) {
      module._lumo_resize(size[0], size[1]);
      page.wake();
    }
  });

  const onVisibility = () => {
    const hidden = document.visibilityState === "hidden";
    page.audio.setHidden(hidden);
    if (module) module._lumo_hidden(hidden ? 1 : 0);
    if (!hidden) page.wake();
  };
  document.addEventListener("visibilitychange", onVisibility);

  // --- start-up ---------------------------------------------------------------------
  const failed = (why, advice) => {
    page.audio.setHidden(true);
    lumoMessages.fatal(why, advice);
  };
  const updateAdvice = "Update your browser, or open this page in another one.";
  const retryAdvice = "Check your connection, then try again.";
  page.canvas.onFailed = () => failed("This browser can't draw the game here.", updateAdvice);

  /** The game asked to quit: a page cannot close itself, so it says goodbye and offers to play again. */
  page.quit = () => {
    page.audio.setHidden(true);
    lumoMessages.goodbye();
  };

  // The start's steps are marked (lumo-module, lumo-main, lumo-launched, lumo-frame, lumo-drawn)
  // for the benchmark's breakdown.
  page.ready = async (launched) => {
    page.launched = launched;
    performance.mark("lumo-launched");
    await page.picturesReady; // where the page draws itself: decoded while the game launched
    page.started = true;
    // The first frame runs in a task of its own, not at the next animation frame: the drawing
    // shows it at its own.
    framePending = true;
    setTimeout(() => onFrame(performance.now()), 0);
    if (page.testMode) window.lumo = testHook();
    document.documentElement.dataset.lumo = "ready";
  };

  const testHook = () => ({
    /** Runs a scenario as lumo-script would; resolves to the lines it printed. */
    async run(text) {
      const answer = JSON.parse(module.ccall("lumo_test_run", "string", ["string"], [String(text)]));
      page.wake();
      await page.store.settled();
      if (!answer.ok) throw new Error(answer.error.trim() || "the scenario failed");
      return answer.printed.split("\n").filter((line) => line.length > 0);
    },
    /** The current dump, or null before a scenario launched the game. */
    dump() {
      const line = module.ccall("lumo_test_dump", "string", [], []);
      return line ? JSON.parse(line) : null;
    },
    /** Where a point in the game's design units is on the page, in CSS pixels. */
    designToPage(x, y) {
      const at = module._lumo_test_design_to_canvas(x, y) >> 2;
      const r = canvas.getBoundingClientRect();
      return [r.left + module.HEAPF32[at] * (r.width / size[0]), r.top + module.HEAPF32[at + 1] * (r.height / size[1])];
    },
    /** The centre of the shown widget `name` in design units, or null when none is shown. */
    widgetCentre(name) {
      const at = module.ccall("lumo_test_widget_centre", "number", ["string"], [String(name)]) >> 2;
      const point = [module.HEAPF32[at], module.HEAPF32[at + 1]];
      return Number.isNaN(point[0]) ? null : point;
    },
    drawnFrames: () => module._lumo_drawn_frames(),
    frames: () => page.frames,
    audio: () => page.audio.state(),
    overlayShown: () => page.java.overlay.shown,
    settled: () => page.store.settled(),
  });

  window.Module = {
    // What the module calls (host/web/page_imports.js).
    lumoPage: page,
    lumoMessages,
    noInitialRun: true,
    print: (line) => page.verbose && console.log(line),
    printErr: (line) => console.warn(line),
    // A wasm that does not compile, a missing one, a data package that did not arrive.
    onAbort: (what) => failed("The game could not be loaded (" + String(what).slice(0, 120) + ").", retryAdvice),
    preRun: [
      () => {
        const M = window.Module;
        store.watch(M.FS);
        M.addRunDependency("lumo-store");
        store.load(M.FS).then(() => M.removeRunDependency("lumo-store"));
        // The data package is in place by now: the pictures are decoded while the store loads,
        // the module starts and the game launches (the worker has them already, see index.html).
        page.picturesReady = Promise.all([page.canvas.loadImages(M.FS, "/res"), fontLoaded]);
      },
    ],
    // The wasm compiled while it downloaded, from the page's first moment (index.html).
    instantiateWasm: early ? (imports, receive) => {
      early.wasm.then((compiled) => WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled)))
        .catch((e) => failed("The game could not be loaded (" + String(e).slice(0, 120) + ").", retryAdvice));
      return {};
    } : undefined,
    // The data arrived before lumo.js was asked for (see start): it is not fetched again.
    getPreloadedPackage: () => {
      const bytes = earlyData;
      earlyData = null;
      return bytes;
    },
    onRuntimeInitialized: async () => {
      module = window.Module;
      performance.mark("lumo-module");
      // No sound plays before a gesture: the sounds are decoded after the first frame, and
      // the animations the menu does not show are parsed then too.
      whenDrawn(() => setTimeout(() => {
        module._lumo_idle();
        page.audio.preload(module.FS, "/res/snd");
      }, 0));
      page.java.loadVideo(); // preloaded, so the first offer need not wait
      await new Promise((resolve) => setTimeout(resolve, 0)); // the launch is a task of its own
      performance.mark("lumo-main");
      if (!lumoMessages.stopped) module.callMain([]); // the game launches in a task of its own; page.ready follows
    },
  };

  const start = () => {
    if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
      failed("This browser runs no WebAssembly, which the game needs.",
        "Turn off the setting that blocks it (such as a lockdown mode), or open this page in another browser.");
      return;
    }
    if (!page.canvas.usable) {
      failed("This browser can't draw the game here.", updateAdvice);
      return;
    }
    // Until the game runs, an error of its start-up (a download that failed) is shown, not swallowed.
    const onStartError = (event) => {
      if (document.documentElement.dataset.lumo) return;
      failed("The game could not be loaded (" + String(event.message || event.reason || "an error").slice(0, 120) + ").",
        retryAdvice);
    };
    window.addEventListener("error", onStartError);
    window.addEventListener("unhandledrejection", onStartError);
    const script = document.createElement("script");
    script.src = "lumo.js";
    script.onerror = () => failed("The game could not be downloaded.", retryAdvice);
    // Without the early data (a failed fetch) the module asks for it and reports what failed.
    const data = early ? early.data : Promise.resolve(null);
    data.then((bytes) => {
      earlyData = bytes;
      document.body.append(script);
    });
  };
  start();

  // --- the offline copy: filled once the first frame is drawn, so nothing loads twice --
  const keepOffline = async () => {
    try {
      const registration = await navigator.serviceWorker.register("sw.js");
      await new Promise(whenDrawn);
      await navigator.serviceWorker.ready;
      const worker = registration.active;
      if (!worker) return;
      navigator.serviceWorker.addEventListener("message", ({ data }) => {
        if (data === "filled") document.documentElement.dataset.offline = "ready";
        else console.warn("lumo: the offline copy is incomplete (" + data + ")");
      });
      worker.postMessage("fill");
    } catch (e) {
      console.warn("lumo: no offline copy (" + e + ")");
    }
  };
  if ("serviceWorker" in navigator && location.protocol !== "file:") keepOffline();
  return page;
})();
// The browser tests and the benchmark look at the page through this name.
window.lumoPage = lumoPage;

// The app's Java side for the web page: the fifteen static methods the game calls, with
// the desktop jar's behaviour. Advertising is simulated (no banner; a rewarded video in an
// overlay), the best scores are kept by the game in its settings store and shown here,
// achievements are kept in localStorage and shown in an overlay, addresses open in a new tab. What the side sends the game (video events) waits
// in a queue that the game takes on its own thread, once a frame.
import { lumoOnline } from "./lumo-online.js";

/** `page` opens addresses, wakes the game for what the Java side posts, and says whether to log. */
export class LumoJava {
  constructor(overlay, page) {
    this.overlay = overlay;
    this.page = page;
    this.events = [];
    this.loadMillis = 500;
    this.playMillis = 3000;
    this.video = { loading: false, loaded: false, loadStartedAt: 0, state: "hidden", playStartedAt: 0 };
    this.timer = 0;
    this.methods = {
      playAd: () => this.say("banner: none on the web"),
      HideBanner: () => {},
      isZh: () => (/^zh\b/i.test(navigator.language || "") ? 1 : 0),
      showLeaderboards: (scores) => this.showLeaderboards(LumoJava.scoreLines(scores)),
      // The best is kept by the game's store (host/web/web_java.cpp); the global board gets its journal.
      reportScore: (id, score) => this.reportScore(id, score),
      incrementAchievement: (id, steps) => this.incrementAchievement(id, steps),
      unlockAchievement: (id) => this.unlockAchievement(id),
      showAchievements: () => this.showBoard("Achievements", this.listAchievements()),
      prepareFullAd: () => this.say("interstitial: loading"),
      showFullAd: () => this.say("interstitial: shown"),
      openURL: (address) => this.page.openAddress(String(address)),
      loadRewardAd: () => this.loadVideo(),
      showRewardAd: () => this.showVideo(),
      isVideoAdLoaded: () => (this.videoLoaded() ? 1 : 0),
      isSignIn: () => 0, // no banner: its height is 0
    };
  }

  static get VIDEO_CLOSED() { return 1; }
  static get VIDEO_RESET() { return 4; }
  static get VIDEO_REWARDED() { return 5; }
  static get MAX_EVENTS() { return 64; }

  /**
   * One call from the game. While a scenario runs (`scripted`), its own video events stand
   * for the video, so the simulated one is neither loaded nor shown.
   */
  call(name, args, scripted) {
    const method = this.methods[name];
    if (!method) return 0;
    if (scripted && (name === "loadRewardAd" || name === "showRewardAd")) return 0;
    const result = method(...args);
    return typeof result === "number" ? result : 0;
  }

  /** The next event for the game, or 0 when there is none. */
  nextEvent() {
    this.advance();
    return this.events.length ? this.events.shift() : 0;
  }

  post(code) {
    if (this.events.length < LumoJava.MAX_EVENTS) this.events.push(code);
    this.page.wake(); // the game takes it in its next frame
  }

  say(line) {
    if (this.page.verbose) console.info("lumo java: " + line);
  }

  // --- the rewarded video ------------------------------------------------------------

  loadVideo() {
    this.advance();
    const v = this.video;
    if (v.loading || v.loaded) return;
    v.loading = true;
    v.loadStartedAt = performance.now();
    this.say("rewarded video: loading");
  }

  videoLoaded() {
    this.advance();
    return this.video.loaded && this.video.state === "hidden";
  }

  showVideo() {
    this.advance();
    const v = this.video;
    if (v.state !== "hidden") return;
    this.post(LumoJava.VIDEO_RESET);
    if (!v.loaded) {
      // Nothing to show: the game hears a close without a reward and goes on.
      this.post(LumoJava.VIDEO_CLOSED);
      return;
    }
    v.loaded = false;
    v.state = "offered";
    this.drawVideo();
  }

  watchVideo() {
    const v = this.video;
    if (v.state !== "offered") return;
    v.state = "playing";
    v.playStartedAt = performance.now();
    this.drawVideo();
  }

  /** Closes the offer at any point; a video cut short earns nothing. */
  closeVideo() {
    const v = this.video;
    this.advance();
    if (v.state === "hidden") return;
    v.state = "hidden";
    this.post(LumoJava.VIDEO_CLOSED);
    this.overlay.hide();
    this.loadVideo(); // the next offer should not wait for a scene to ask
  }

  advance() {
    const v = this.video;
    const now = performance.now();
    if (v.loading && now - v.loadStartedAt >= this.loadMillis) {
      v.loading = false;
      v.loaded = true;
    }
    if (v.state === "playing" && now - v.playStartedAt >= this.playMillis) {
      v.state = "watched";
      this.post(LumoJava.VIDEO_REWARDED);
      this.drawVideo();
    }
  }

  drawVideo() {
    clearInterval(this.timer);
    const v = this.video;
    if (v.state === "offered") {
      this.overlay.show("Rewarded video", ["Watch a short video to continue your game."], [
        ["Watch", () => this.watchVideo()], ["No thanks", () => this.closeVideo()]]);
    } else if (v.state === "playing") {
      const tick = () => {
        this.advance();
        if (v.state !== "playing") return;
        const left = Math.max(1, Math.ceil((this.playMillis - (performance.now() - v.playStartedAt)) / 1000));
        this.overlay.show("Rewarded video", ["Playing… " + left + " s"], [["Close", () => this.closeVideo()]]);
      };
      tick();
      this.timer = setInterval(tick, 250);
    } else if (v.state === "watched") {
      this.overlay.show("Rewarded video", ["Reward earned."], [["Close", () => this.closeVideo()]]);
    }
  }

  // --- leaderboards and achievements ---------------------------------------------------

  read(key) {
    try {
      const value = JSON.parse(localStorage.getItem(key) || "{}");
      return value && typeof value === "object" && !Array.isArray(value) ? value : {};
    } catch (e) {
      console.warn("lumo: the stored " + key + " is broken; it counts as empty");
      return {};
    }
  }

  write(key, value) {
    try {
      localStorage.setItem(key, JSON.stringify(value));
    } catch (e) {
      console.warn("lumo: cannot keep " + key + " (" + e.name + ")");
    }
  }

  reportScore(id, score) {
    if (typeof id !== "string" || !id) return;
    if (lumoOnline.enabled) lumoOnline.reported(LumoJava.label(id), score);
  }

  /** The global boards beside `local`, this device's lines, when the score server answers (lumo-online.js). */
  showLeaderboards(local) {
    if (!lumoOnline.enabled) {
      this.showBoard("Leaderboards", local);
      return;
    }
    this.showBoard("Leaderboards", ["Asking the score server..."]);
    lumoOnline.boardLines(local).then((lines) => {
      if (this.overlay.shown) this.showBoard("Leaderboards", lines);
    });
  }

  /** The store's best scores, `{ id: score }`, as the board's rows: the mode's name and its score. */
  static scoreLines(best) {
    const scores = best && typeof best === "object" ? best : {};
    const ids = Object.keys(scores).filter((id) => Number.isInteger(scores[id])).sort();
    return ids.length ? ids.map((id) => [LumoJava.modeName(id), String(scores[id])]) : ["No scores yet."];
  }

  incrementAchievement(id, steps) {
    if (typeof id !== "string" || !id || !(steps > 0)) return;
    const all = this.read("lumo.achievements");
    const entry = all[id] && typeof all[id] === "object" ? all[id] : {};
    // Saturates as an int does on the desktop.
    entry.steps = Math.min(2147483647, (Number.isInteger(entry.steps) ? entry.steps : 0) + steps);
    all[id] = entry;
    this.write("lumo.achievements", all);
  }

  unlockAchievement(id) {
    if (typeof id !== "string" || !id) return;
    const all = this.read("lumo.achievements");
    const entry = all[id] && typeof all[id] === "object" ? all[id] : {};
    entry.unlocked = true;
    all[id] = entry;
    this.write("lumo.achievements", all);
  }

  listAchievements() {
    const all = this.read("lumo.achievements");
    const lines = [];
    for (const id of Object.keys(all).sort()) {
      const e = all[id] || {};
      if (e.unlocked) lines.push(LumoJava.label(id) + ": unlocked");
      else if (Number.isInteger(e.steps)) lines.push(LumoJava.label(id) + ": " + e.steps + " steps");
    }
    return lines.length ? lines : ["None yet."];
  }

  /** A leaderboard is named after its mode, as the game names it: "Classic", "Bomb". */
  static modeName(id) {
    const names = { "lumo.leaderboard.classic": "Classic", "lumo.leaderboard.bomb": "Bomb" };
    return names[id] || LumoJava.label(id);
  }

  /** "lumo.leaderboard.classic" reads as "classic". */
  static label(id) {
    const dot = id.lastIndexOf(".");
    return dot >= 0 && dot < id.length - 1 ? id.slice(dot + 1) : id;
  }

  showBoard(title, lines) {
    this.overlay.show(title, lines, [["Close", () => this.overlay.hide()]]);
  }
}

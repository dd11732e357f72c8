// The online leaderboards of the page's Java side. When the game reports a best score, the
// journal of the game that made it goes to the score server (the origin that served the
// page), which replays it and ranks what the replay reached. Offline, or with no server
// behind the page, the journal waits in localStorage and goes at the next chance; a retry
// sends the same submission id, so the server records it once.
class LumoOnline {
  constructor() {
    this.api = "api/v1/";
    // Scenario pages (?test=1) keep their leaderboards local unless a test asks (&online=1).
    const query = new URLSearchParams(location.search);
    this.enabled = query.get("test") !== "1" || query.get("online") === "1";
    this.sending = null;
    if (!this.enabled) return;
    window.addEventListener("online", () => this.flush());
    setTimeout(() => this.flush(), 3000);
  }

  static get MODES() { return ["classic", "bomb"]; }

  /** The player's anonymous id: 32 hex digits made once and kept. */
  player() {
    let id = localStorage.getItem("lumo.online.player");
    if (!/^[0-9a-f]{32}$/.test(id || "")) {
      id = LumoOnline.randomHex(16);
      try { localStorage.setItem("lumo.online.player", id); } catch (e) { /* kept for this visit only */ }
    }
    return id;
  }

  static randomHex(bytes) {
    const values = crypto.getRandomValues(new Uint8Array(bytes));
    return Array.from(values, (b) => b.toString(16).padStart(2, "0")).join("");
  }

  queue() {
    try {
      const q = JSON.parse(localStorage.getItem("lumo.online.queue") || "{}");
      return q && typeof q === "object" && !Array.isArray(q) ? q : {};
    } catch (e) {
      return {};
    }
  }

  keep(queue) {
    try { localStorage.setItem("lumo.online.queue", JSON.stringify(queue)); } catch (e) { /* sent from memory */ }
  }

  /** The game reported `score` on the leaderboard of `mode`: queue the best game's journal. */
  reported(mode, score) {
    if (!LumoOnline.MODES.includes(mode) || !window.Module || !window.Module.ccall) return;
    const journal = window.Module.ccall("lumo_best_journal", "string", ["number"], [mode === "bomb" ? 1 : 0]);
    if (!journal || !journal.endsWith("\nend " + score + "\n")) return; // the best game was played before journals
    const sent = localStorage.getItem("lumo.online.sent." + mode);
    const queue = this.queue();
    if (sent === journal || (queue[mode] && queue[mode].journal === journal)) return;
    queue[mode] = { submission: LumoOnline.randomHex(16), journal };
    this.keep(queue);
    this.flush();
  }

  /** Sends what waits, one mode after the other; a failure leaves it for the next try. */
  flush() {
    if (this.sending) return this.sending;
    this.sending = (async () => {
      const queue = this.queue();
      for (const mode of Object.keys(queue)) {
        const item = queue[mode];
        if (!item || typeof item.journal !== "string" || typeof item.submission !== "string") {
          delete queue[mode];
          continue;
        }
        let res;
        try {
          res = await fetch(this.api + "scores", {
            method: "POST",
            headers: { "Content-Type": "application/json" },
            body: JSON.stringify({ submission: item.submission, player: this.player(), journal: item.journal }),
          });
        } catch (e) {
          break; // offline: everything waits
        }
        // A refusal is final (the game would be refused again); a busy or absent server is not.
        if (res.ok || (res.status >= 400 && res.status < 500 && res.status !== 404 && res.status !== 429)) {
          if (!res.ok) console.warn("lumo: the score server refused the " + mode + " game: " + (await res.text()));
          try { localStorage.setItem("lumo.online.sent." + mode, item.journal); } catch (e) { /* sent anyway */ }
          delete queue[mode];
        } else {
          break;
        }
      }
      this.keep(queue);
    })().finally(() => { this.sending = null; });
    return this.sending;
  }

  /** The lines of the leaderboards overlay: the global top, the player's rank, `localLines`. */
  async boardLines(localLines) {
    await this.flush();
    const lines = [];
    for (const mode of LumoOnline.MODES) {
      let board;
      try {
        const res = await fetch(this.api + "leaderboards/" + mode + "?limit=5&around=1&player=" + this.player(),
          { cache: "no-store" });
        if (!res.ok) throw new Error("status " + res.status);
        board = await res.json();
      } catch (e) {
        return ["Offline: the global leaderboards cannot be reached.", "This device's best:"].concat(localLines);
      }
      lines.push(mode === "bomb" ? "Bomb, worldwide:" : "Classic, worldwide:");
      if (!board.top.length) lines.push("No scores yet.");
      for (const s of board.top) lines.push(s.rank + ". " + (s.name || "Anonymous") + (s.you ? " (you)" : "") + ": " + s.score);
      if (board.player) lines.push("Your rank: " + board.player.rank + " with " + board.player.score);
    }
    return lines.concat(["This device's best:"], localLines);
  }
}

export const lumoOnline = new LumoOnline();

// What the page says in its own words, in the game's panel and font: a message in place
// of the game when it cannot run here (no WebAssembly, a download or a compile that
// failed, no 2D drawing), the goodbye after the player quit, and a notice line over the
// game about saving.
import { fillDialog, keepTabInside } from "./lumo-dialog.js";

export const lumoMessages = (() => {
  const screen = () => document.getElementById("message");
  const noticeLine = () => document.getElementById("notice");
  let stopped = false;

  /** Replaces the game with a dialog: a title, lines, and buttons [label, action]; focus goes to its first button. */
  const panel = (title, lines, buttons) => {
    const e = screen();
    const box = document.createElement("div");
    const made = fillDialog(box, title, lines, buttons);
    e.replaceChildren(box);
    e.onkeydown = (event) => keepTabInside(event, box);
    e.hidden = false;
    document.getElementById("game").hidden = true;
    if (made[0]) made[0].focus();
  };

  const reload = () => location.reload();

  return {
    /** The game cannot go on here: says why and what to do. Only the first call counts. */
    fatal(why, advice) {
      if (stopped) return;
      stopped = true;
      document.documentElement.dataset.lumo = "failed";
      console.error("lumo: " + why);
      panel("Lumo Block Puzzle can't start", [why, advice], [["Try again", reload]]);
    },
    /** The player quit: a page cannot close itself, so it says goodbye instead. */
    goodbye() {
      if (stopped) return;
      stopped = true;
      document.documentElement.dataset.lumo = "quit";
      panel("Thanks for playing!", ["You can close this tab now."], [["Play again", reload]]);
    },
    get stopped() { return stopped; },

    /** A line at the top of the game until `hideNotice(text)`, or for `millis` when given. */
    notice(text, millis) {
      const e = noticeLine();
      e.textContent = text;
      e.hidden = false;
      clearTimeout(e.timer);
      if (millis) e.timer = setTimeout(() => this.hideNotice(text), millis);
    },
    hideNotice(text) {
      const e = noticeLine();
      if (e.textContent === text) e.hidden = true;
    },
    noticeShown: () => (noticeLine().hidden ? "" : noticeLine().textContent),
  };
})();

// The page for assistive technology and the keyboard: the live region that says what
// changed on the canvas, the play keys (1, 2, 3, the arrows, Space) as on the desktop, and
// the overlays as modal dialogs, the topmost of which Escape closes.
import { fillDialog, keepTabInside } from "./lumo-dialog.js";

export class LumoAccess {
  constructor(region) {
    this.region = region;
    this.cleared = 0;
  }

  /** Polite: the words wait for what the reader is saying. */
  announce(words) {
    // The same words twice in a row are read twice only if the node's text changes.
    clearTimeout(this.cleared);
    this.region.textContent = this.region.textContent === words ? words + "\u00a0" : words;
  }

  /** The play key of a keyboard event, as host/common/keyboard_play.h numbers them, or -1. */
  static playKey(event) {
    if (event.altKey || event.ctrlKey || event.metaKey) return -1;
    const keys = { "1": 0, "2": 1, "3": 2, ArrowLeft: 3, ArrowRight: 4, ArrowUp: 5, ArrowDown: 6, " ": 7 };
    const key = keys[event.key];
    return key === undefined ? -1 : key;
  }

  /** Whether the user asked for less motion (the game decides the same either way). */
  static reducedMotion() {
    return typeof matchMedia === "function" && matchMedia("(prefers-reduced-motion: reduce)").matches;
  }
}

/**
 * The page's overlays as modal dialogs over the canvas (lumo-dialog.js). Each `show` of a new
 * dialog stacks it; focus moves into it and back to where it was when it closes; Escape
 * presses the topmost one's last button (its way out).
 */
export class LumoOverlay {
  constructor(element) {
    this.element = element;
    this.stack = []; // { title, box, cancel, returnFocus }
    element.addEventListener("keydown", (e) => {
      const top = this.stack[this.stack.length - 1];
      if (top) keepTabInside(e, top.box);
    });
  }

  /** Shows a dialog, or redraws the one of the same `title` on top (focus stays on its button). */
  show(title, lines, buttons) {
    let top = this.stack[this.stack.length - 1];
    const redraw = top && top.title === title;
    const focusedAt = redraw ? [...top.box.querySelectorAll("button")].indexOf(document.activeElement) : -1;
    if (!redraw) {
      top = { title, box: document.createElement("div"), returnFocus: document.activeElement };
      for (const below of this.stack) below.box.hidden = true;
      this.stack.push(top);
      this.element.append(top.box);
    }
    const made = fillDialog(top.box, title, lines, buttons);
    top.cancel = buttons.length ? buttons[buttons.length - 1][1] : () => this.hide();
    this.element.hidden = false;
    const target = made[focusedAt >= 0 ? focusedAt : 0];
    if (target) target.focus();
  }

  /** Closes the topmost dialog; focus goes back to where it was before it opened. */
  hide() {
    const top = this.stack.pop();
    if (!top) return;
    top.box.remove();
    const below = this.stack[this.stack.length - 1];
    if (below) {
      below.box.hidden = false;
      const b = below.box.querySelector("button");
      if (b) b.focus();
    } else {
      this.element.hidden = true;
    }
    if (top.returnFocus && top.returnFocus.isConnected && typeof top.returnFocus.focus === "function" && !below)
      top.returnFocus.focus();
  }

  /** Escape: the topmost dialog's way out. True when a dialog took it. */
  escape() {
    const top = this.stack[this.stack.length - 1];
    if (!top) return false;
    top.cancel();
    return true;
  }

  get shown() { return this.stack.length > 0; }
}

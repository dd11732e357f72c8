// The page's own dialogs, drawn as the game's panels: a title, lines of text and buttons,
// named for assistive technology, with focus kept inside while one is up. The overlays
// (lumo-access.js) and the page's messages (lumo-messages.js) are both made of these.

let serial = 0;

/**
 * Fills `box` as a modal dialog: `title`, then `lines` (a string is a paragraph, a pair
 * [caption, value] a row of a board), then `buttons` [label, action]. Answers the buttons.
 */
export function fillDialog(box, title, lines, buttons) {
  if (!box.dataset.dialog) box.dataset.dialog = "lumo-dialog-" + ++serial;
  const id = box.dataset.dialog;
  box.className = "panel";
  box.setAttribute("role", "dialog");
  box.setAttribute("aria-modal", "true");
  box.setAttribute("aria-labelledby", id + "-title");
  box.setAttribute("aria-describedby", id + "-text");
  box.replaceChildren();
  const heading = document.createElement("h2");
  heading.id = id + "-title";
  heading.textContent = title;
  const text = document.createElement("div");
  text.id = id + "-text";
  for (const line of lines) {
    if (Array.isArray(line)) {
      const row = document.createElement("div");
      row.className = "row";
      const caption = document.createElement("span");
      caption.textContent = line[0];
      const value = document.createElement("b");
      value.textContent = line[1];
      row.append(caption, value);
      text.append(row);
      continue;
    }
    const p = document.createElement("p");
    p.textContent = line;
    text.append(p);
  }
  const row = document.createElement("div");
  row.className = "buttons";
  const made = [];
  for (const [label, action] of buttons) {
    const b = document.createElement("button");
    b.type = "button";
    b.textContent = label;
    b.addEventListener("click", action);
    row.append(b);
    made.push(b);
  }
  box.append(heading, text, row);
  return made;
}

/** Tab and Shift+Tab go round the buttons of `box` and never leave it. */
export function keepTabInside(event, box) {
  if (event.key !== "Tab") return;
  const buttons = [...box.querySelectorAll("button")];
  if (!buttons.length) return;
  const at = buttons.indexOf(document.activeElement);
  const next = (at + (event.shiftKey ? -1 : 1) + buttons.length) % buttons.length;
  buttons[at < 0 ? 0 : next].focus();
  event.preventDefault();
}

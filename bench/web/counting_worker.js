// Draws the number the counting reference page sends, over a backdrop drawn once.
let context = null;
onmessage = ({ data }) => {
  if (data.canvas) {
    context = data.canvas.getContext("2d");
    context.fillStyle = "#1b2347";
    context.fillRect(0, 0, data.canvas.width, data.canvas.height);
    context.font = "bold 64px sans-serif";
    return;
  }
  context.fillStyle = "#1b2347";
  context.fillRect(40, 40, 360, 90);
  context.fillStyle = "#fff";
  context.fillText(String(data.number), 50, 110);
};

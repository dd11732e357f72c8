// The reference page of the web benchmark: the least an Emscripten page that draws one
// picture does. The module loads with its data file, main() decodes the picture and draws
// it once on the canvas, and then nothing runs.
#include <emscripten.h>

EM_JS(void, drawOnce, (), {
    const bytes = FS.readFile("/picture.png");
    createImageBitmap(new Blob([bytes], {type: "image/png"})).then((bitmap) => {
        const canvas = document.getElementById("canvas");
        canvas.width = bitmap.width;
        canvas.height = bitmap.height;
        canvas.getContext("2d").drawImage(bitmap, 0, 0);
        requestAnimationFrame(() => { window.drawnAt = performance.now(); });
    });
});

int main() {
    drawOnce();
    return 0;
}

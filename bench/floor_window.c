/* The floor for the window's figures: the least a program can do to show what the game's
 * window shows first. It opens a window of the same size on SDL's software renderer, loads
 * and draws the background picture over it, and waits for events, then says when its first
 * frame was on screen and what it held:
 *
 *   lumo-floor PICTURE WIDTH HEIGHT [SECONDS]
 *
 * With SECONDS it waits that long after the first frame (in SDL_WaitEventTimeout) and prints
 *   floor: first frame at T; still N MB, C % of a core, W wakeups a second
 * where T is CLOCK_MONOTONIC in seconds; without, it waits in SDL_WaitEvent until closed. */
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>

static double now(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

/* A "Field:  1234 kB" or "field:  12" line of a /proc status file. */
static long statusField(const char* path, const char* field) {
    FILE* f = fopen(path, "r");
    char line[256];
    long value = 0;
    const size_t length = strlen(field);
    if (f == NULL) return 0;
    while (fgets(line, sizeof line, f) != NULL) {
        if (strncmp(line, field, length) == 0 && line[length] == ':') {
            value = strtol(line + length + 1, NULL, 10);
            break;
        }
    }
    fclose(f);
    return value;
}

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: lumo-floor PICTURE WIDTH HEIGHT [SECONDS]\n");
        return 2;
    }
    const int width = atoi(argv[2]);
    const int height = atoi(argv[3]);
    const double seconds = argc > 4 ? atof(argv[4]) : -1.0;
    /* As the game's window does: SDL's software renderer, and no OpenGL to judge it. */
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG) == 0) {
        fprintf(stderr, "lumo-floor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer = window != NULL ? SDL_CreateRenderer(window, -1, 0) : NULL;
    SDL_Texture* picture = renderer != NULL ? IMG_LoadTexture(renderer, argv[1]) : NULL;
    if (picture == NULL) {
        fprintf(stderr, "lumo-floor: %s\n", SDL_GetError());
        return 1;
    }
    int w = 0, h = 0;
    SDL_QueryTexture(picture, NULL, NULL, &w, &h);
    /* Centred and scaled to cover the window, as the game's background is. */
    const float scale = (float)width / (float)w > (float)height / (float)h ? (float)width / (float)w
                                                                           : (float)height / (float)h;
    const SDL_FRect where = {((float)width - (float)w * scale) * 0.5f, ((float)height - (float)h * scale) * 0.5f,
                             (float)w * scale, (float)h * scale};
    SDL_RenderClear(renderer);
    SDL_RenderCopyF(renderer, picture, NULL, &where);
    SDL_RenderPresent(renderer);
    const double firstFrame = now(CLOCK_MONOTONIC);

    SDL_Event e;
    if (seconds < 0) {
        while (SDL_WaitEvent(&e) && e.type != SDL_QUIT) {
        }
    } else {
        /* The still window: half a second to settle, then the measured rest. */
        const double settle = seconds < 1.0 ? seconds * 0.5 : 0.5;
        double t = 0;
        double cpuFrom = 0, wallFrom = 0;
        long wakeupsFrom = 0;
        int measuring = 0;
        while ((t = now(CLOCK_MONOTONIC) - firstFrame) < seconds) {
            if (!measuring && t >= settle) {
                measuring = 1;
                cpuFrom = now(CLOCK_PROCESS_CPUTIME_ID);
                wallFrom = now(CLOCK_MONOTONIC);
                wakeupsFrom = statusField("/proc/thread-self/status", "voluntary_ctxt_switches");
            }
            const double until = measuring ? seconds : settle;
            if (SDL_WaitEventTimeout(&e, (int)((until - t) * 1000.0) + 1) && e.type == SDL_QUIT) break;
        }
        const double wall = now(CLOCK_MONOTONIC) - wallFrom;
        const long wakeups = statusField("/proc/thread-self/status", "voluntary_ctxt_switches") - wakeupsFrom;
        printf("floor: first frame at %.6f; still %.1f MB, %.3f %% of a core, %.1f wakeups a second\n",
               firstFrame, (double)statusField("/proc/self/status", "VmRSS") * 1024.0 / 1e6,
               wall > 0 ? (now(CLOCK_PROCESS_CPUTIME_ID) - cpuFrom) / wall * 100.0 : 0.0,
               wall > 0 ? (double)wakeups / wall : 0.0);
        fflush(stdout);
    }
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    IMG_Quit();
    SDL_Quit();
    return 0;
}

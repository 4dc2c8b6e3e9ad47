/* kestrum-present-probe.so: times the presents of any program that draws with SDL2.
     PRESENT_PROBE_START_NS=$(date +%s%N) LD_PRELOAD=.../kestrum-present-probe.so COMMAND...
   Each SDL_RenderPresent, SDL_UpdateWindowSurface and SDL_UpdateWindowSurfaceRects (a window
   drawn without a renderer, whole or in part) is passed on and its end noted. At exit one line
   goes to standard error (or is appended to the file PRESENT_PROBE_OUT names): the number of
   presents, how long after PRESENT_PROBE_START_NS (wall clock, in ns; else the moment the probe was
   loaded) the first one ended, and the median, 99th percentile (nearest rank) and longest interval
   between them. The floor and the game are measured by the same means. */
#include <dlfcn.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { maxPresents = 1 << 18 };

/* One probe per process is the point of it. */
static int64_t loadedNs;
static int64_t firstNs = -1;             /* wall clock */
static int64_t presentedNs[maxPresents]; /* monotonic */
static size_t presents;

static int64_t now(clockid_t clock) {
  struct timespec t;
  clock_gettime(clock, &t);
  return (int64_t)t.tv_sec * 1000000000 + t.tv_nsec;
}

__attribute__((constructor)) static void probeLoaded(void) {
  loadedNs = now(CLOCK_REALTIME);
}

/* The real function: next after the probe, or in the SDL2 that a module loaded (kestrum loads
   its window as a module, with SDL2 out of the global scope). */
static void* realSymbol(const char* name) {
  void* symbol = dlsym(RTLD_NEXT, name);
  if (symbol == NULL) {
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (sdl != NULL) symbol = dlsym(sdl, name);
  }
  return symbol;
}

static void presented(void) {
  if (firstNs < 0) firstNs = now(CLOCK_REALTIME);
  if (presents < maxPresents) presentedNs[presents++] = now(CLOCK_MONOTONIC);
}

void SDL_RenderPresent(void* renderer) {
  static void (*real)(void*);
  if (real == NULL) *(void**)&real = realSymbol("SDL_RenderPresent");
  if (real != NULL) real(renderer);
  presented();
}

int SDL_UpdateWindowSurface(void* window) {
  static int (*real)(void*);
  if (real == NULL) *(void**)&real = realSymbol("SDL_UpdateWindowSurface");
  const int result = real != NULL ? real(window) : -1;
  presented();
  return result;
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
  static int (*real)(void*, const void*, int);
  if (real == NULL) *(void**)&real = realSymbol("SDL_UpdateWindowSurfaceRects");
  const int result = real != NULL ? real(window, rects, count) : -1;
  presented();
  return result;
}

static int byValue(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static double rank(const double* sorted, size_t count, double percent) {
  size_t r = (size_t)ceil(percent / 100.0 * (double)count);
  if (r < 1) r = 1;
  if (r > count) r = count;
  return sorted[r - 1];
}

__attribute__((destructor)) static void probeReport(void) {
  const char* startText = getenv("PRESENT_PROBE_START_NS");
  const int64_t startNs = startText != NULL ? strtoll(startText, NULL, 10) : loadedNs;
  const char* outName = getenv("PRESENT_PROBE_OUT");
  FILE* out = outName != NULL ? fopen(outName, "a") : NULL;
  if (out == NULL) out = stderr;
  if (presents < 2) {
    fprintf(out, "present-probe: %zu presents\n", presents);
  } else {
    const size_t count = presents - 1;
    double* intervals = malloc(count * sizeof *intervals);
    if (intervals == NULL) return;
    for (size_t i = 0; i < count; ++i) {
      intervals[i] = (double)(presentedNs[i + 1] - presentedNs[i]) / 1e6;
    }
    qsort(intervals, count, sizeof *intervals, byValue);
    fprintf(out,
            "present-probe: %zu presents; first %.1f ms after the start; interval median "
            "%.2f ms, 99th percentile %.2f ms, max %.2f ms\n",
            presents, (double)(firstNs - startNs) / 1e6, rank(intervals, count, 50),
            rank(intervals, count, 99), intervals[count - 1]);
    free(intervals);
  }
  if (out != stderr) fclose(out);
}

// Time from a key press to the screen showing its effect, in a real X window: sends a key through the
// X test extension COUNT times and, after each, waits until a region of the screen changes.
//   key_latency X Y W H KEYSYM COUNT PAUSE_MS [MODIFIER_KEYSYM[+MODIFIER_KEYSYM...]]
// Prints one line a key and then "mean M ms, max N ms over COUNT keys". Build:
//   cc -O2 bench/key_latency.c -lX11 -lXtst -o key_latency
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double nowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// FNV-1a of the region's pixels.
static uint64_t regionHash(Display *d, int x, int y, int w, int h) {
  XImage *image = XGetImage(d, DefaultRootWindow(d), x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
  if (!image)
    return 0;
  uint64_t hash = 1469598103934665603ULL;
  const size_t n = (size_t)image->bytes_per_line * (size_t)h;
  for (size_t i = 0; i < n; ++i) {
    hash ^= (unsigned char)image->data[i];
    hash *= 1099511628211ULL;
  }
  XDestroyImage(image);
  return hash;
}

int main(int argc, char **argv) {
  if (argc < 8) {
    fprintf(stderr, "usage: %s X Y W H KEYSYM COUNT PAUSE_MS [MODIFIER[+MODIFIER...]]\n", argv[0]);
    return 2;
  }
  const int x = atoi(argv[1]), y = atoi(argv[2]), w = atoi(argv[3]), h = atoi(argv[4]);
  const int count = atoi(argv[6]), pause = atoi(argv[7]);
  Display *d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "key_latency: no X display\n");
    return 1;
  }
  const unsigned key = XKeysymToKeycode(d, XStringToKeysym(argv[5]));
  unsigned modifiers[4];
  int modifierCount = 0;
  if (argc > 8) {
    for (char *name = strtok(argv[8], "+"); name && modifierCount < 4; name = strtok(NULL, "+"))
      modifiers[modifierCount++] = XKeysymToKeycode(d, XStringToKeysym(name));
  }
  double sum = 0, max = 0;
  for (int i = 0; i < count; ++i) {
    const uint64_t before = regionHash(d, x, y, w, h);
    // Modifiers go down first and settle, as a person's would; the clock starts at the key itself.
    for (int m = 0; m < modifierCount; ++m)
      XTestFakeKeyEvent(d, modifiers[m], True, 0);
    if (modifierCount) {
      XSync(d, False);
      usleep(20000);
    }
    const double start = nowMs();
    XTestFakeKeyEvent(d, key, True, 0);
    XTestFakeKeyEvent(d, key, False, 0);
    for (int m = modifierCount; m-- > 0;)
      XTestFakeKeyEvent(d, modifiers[m], False, 0);
    XFlush(d);
    double took = -1;
    while (nowMs() - start < 30000) {
      if (regionHash(d, x, y, w, h) != before) {
        took = nowMs() - start;
        break;
      }
      usleep(500);
    }
    printf("key %d: %.1f ms\n", i + 1, took);
    fflush(stdout);
    sum += took;
    if (took > max)
      max = took;
    usleep((useconds_t)pause * 1000);
  }
  printf("mean %.1f ms, max %.1f ms over %d keys\n", sum / count, max, count);
  XCloseDisplay(d);
  return 0;
}

/* A native Wayland window that records the input it gets: a maximized grey window that writes
 * one line per pointer button, wheel notch and touch to the file named by its argument, with
 * the place (surface pixels) and the monotonic time in milliseconds:
 *   MS enter X Y | MS leave | MS button CODE STATE X Y | MS axis AXIS VALUE X Y |
 *   MS touch-down X Y | MS touch-up
 * and "MS ready W H" once the window is shown at its size. Lines are flushed at once. */
#define _GNU_SOURCE /* memfd_create */
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

/* global_added fills in the four globals during the first roundtrip in main, which creates the
   surface only once all four are there. */
static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct wl_seat* seat;
static struct xdg_wm_base* wm_base;
static struct wl_surface* surface;
static FILE* out;
/* Last known pointer place in surface pixels. Button and axis events carry no coordinates, so
   their lines take them from here. */
static double px, py;
/* Width and height are those of the buffer last drawn, 0 before the first one. Setting closed ends
   the loop in main. */
static int width, height, shown, closed;

/* Seconds are widened before the multiplication so that it can't overflow a 32-bit time_t. 12 s
   and 345678901 ns give 12345. */
static long long now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

/* The attribute lets the compiler check the arguments of each call against its format string. */
static void record(const char* format, ...) __attribute__((format(printf, 1, 2)));

/* Needs out to be open, which main sees to before it connects and any handler can run. */
static void record(const char* format, ...) {
  va_list args;
  va_start(args, format);
  fprintf(out, "%lld ", now_ms());
  vfprintf(out, format, args);
  fputc('\n', out);
  fflush(out);
  va_end(args);
}

/* The place is kept as well as written, since a button may follow with no motion in between. */
static void pointer_enter(void* d, struct wl_pointer* p, uint32_t serial, struct wl_surface* s,
                          wl_fixed_t x, wl_fixed_t y) {
  (void)d, (void)p, (void)serial, (void)s;
  px = wl_fixed_to_double(x);
  py = wl_fixed_to_double(y);
  record("enter %.0f %.0f", px, py);
}

static void pointer_leave(void* d, struct wl_pointer* p, uint32_t serial, struct wl_surface* s) {
  (void)d, (void)p, (void)serial, (void)s;
  record("leave");
}

/* Motion writes no line; it only updates the place that the next button or axis line reports. */
static void pointer_motion(void* d, struct wl_pointer* p, uint32_t time, wl_fixed_t x,
                           wl_fixed_t y) {
  (void)d, (void)p, (void)time;
  px = wl_fixed_to_double(x);
  py = wl_fixed_to_double(y);
}

/* The code is the Linux input code and the state is 1 for pressed, 0 for released: a left press at
   (100, 50) reads "button 272 1 100 50". */
static void pointer_button(void* d, struct wl_pointer* p, uint32_t serial, uint32_t time,
                           uint32_t button, uint32_t state) {
  (void)d, (void)p, (void)serial, (void)time;
  record("button %u %u %.0f %.0f", button, state, px, py);
}

/* Axis 0 is the vertical one, and a positive value scrolls down. */
static void pointer_axis(void* d, struct wl_pointer* p, uint32_t time, uint32_t axis,
                         wl_fixed_t value) {
  (void)d, (void)p, (void)time;
  record("axis %u %.1f %.0f %.0f", axis, wl_fixed_to_double(value), px, py);
}

/* The empty handlers are needed: libwayland aborts when an event arrives whose listener entry is
   null. */
static void pointer_nothing(void* d, struct wl_pointer* p) { (void)d, (void)p; }
static void pointer_source(void* d, struct wl_pointer* p, uint32_t source) {
  (void)d, (void)p, (void)source;
}
static void pointer_stop(void* d, struct wl_pointer* p, uint32_t time, uint32_t axis) {
  (void)d, (void)p, (void)time, (void)axis;
}
static void pointer_discrete(void* d, struct wl_pointer* p, uint32_t axis, int32_t steps) {
  (void)d, (void)p, (void)axis, (void)steps;
}

/* This event exists from version 8 of the seat on. The seat is bound at 5 at most, so the entry
   just completes the listener. */
static void pointer_value120(void* d, struct wl_pointer* p, uint32_t axis, int32_t value) {
  (void)d, (void)p, (void)axis, (void)value;
}

static const struct wl_pointer_listener pointer_listener = {.enter = pointer_enter,
                                                            .leave = pointer_leave,
                                                            .motion = pointer_motion,
                                                            .button = pointer_button,
                                                            .axis = pointer_axis,
                                                            .frame = pointer_nothing,
                                                            .axis_source = pointer_source,
                                                            .axis_stop = pointer_stop,
                                                            .axis_discrete = pointer_discrete,
                                                            .axis_value120 = pointer_value120};

/* Touch events bring their own coordinates, so px and py stay as the pointer left them. The
   finger's id isn't written: lines of several fingers can't be told apart. */
static void touch_down(void* d, struct wl_touch* t, uint32_t serial, uint32_t time,
                       struct wl_surface* s, int32_t id, wl_fixed_t x, wl_fixed_t y) {
  (void)d, (void)t, (void)serial, (void)time, (void)s, (void)id;
  record("touch-down %.0f %.0f", wl_fixed_to_double(x), wl_fixed_to_double(y));
}
static void touch_up(void* d, struct wl_touch* t, uint32_t serial, uint32_t time, int32_t id) {
  (void)d, (void)t, (void)serial, (void)time, (void)id;
  record("touch-up");
}
static void touch_motion(void* d, struct wl_touch* t, uint32_t time, int32_t id, wl_fixed_t x,
                         wl_fixed_t y) {
  (void)d, (void)t, (void)time, (void)id, (void)x, (void)y;
}
static void touch_frame(void* d, struct wl_touch* t) { (void)d, (void)t; }
static void touch_shape(void* d, struct wl_touch* t, int32_t id, wl_fixed_t a, wl_fixed_t b) {
  (void)d, (void)t, (void)id, (void)a, (void)b;
}
static void touch_orientation(void* d, struct wl_touch* t, int32_t id, wl_fixed_t o) {
  (void)d, (void)t, (void)id, (void)o;
}

/* Entries go by position, in the protocol's event order. touch_frame stands twice because it also
   serves the cancel event, which has the same signature. */
static const struct wl_touch_listener touch_listener = {
    touch_down, touch_up, touch_motion, touch_frame, touch_frame, touch_shape, touch_orientation};

static struct wl_pointer* pointer;
static struct wl_touch* touch;

static void seat_capabilities(void* d, struct wl_seat* s, uint32_t caps) {
  (void)d;
  /* Capabilities may be announced more than once. Without the null check a second pointer object
     would be made, and each event would be logged twice. */
  if ((caps & WL_SEAT_CAPABILITY_POINTER) && !pointer) {
    pointer = wl_seat_get_pointer(s);
    wl_pointer_add_listener(pointer, &pointer_listener, NULL);
  }
  if ((caps & WL_SEAT_CAPABILITY_TOUCH) && !touch) {
    touch = wl_seat_get_touch(s);
    wl_touch_add_listener(touch, &touch_listener, NULL);
  }
}
static void seat_name(void* d, struct wl_seat* s, const char* name) {
  (void)d, (void)s, (void)name;
}
static const struct wl_seat_listener seat_listener = {seat_capabilities, seat_name};

/* A compositor may take a client that leaves pings unanswered for hung. */
static void ping(void* d, struct xdg_wm_base* b, uint32_t serial) {
  (void)d;
  xdg_wm_base_pong(b, serial);
}
static const struct xdg_wm_base_listener wm_base_listener = {ping};

static void global_added(void* d, struct wl_registry* r, uint32_t name, const char* interface,
                         uint32_t version) {
  (void)d, (void)version;
  if (strcmp(interface, wl_compositor_interface.name) == 0) {
    compositor = wl_registry_bind(r, name, &wl_compositor_interface, 4);
  } else if (strcmp(interface, wl_shm_interface.name) == 0) {
    shm = wl_registry_bind(r, name, &wl_shm_interface, 1);
  } else if (strcmp(interface, wl_seat_interface.name) == 0 && !seat) {
    /* Binding above the offered version is a protocol error, so the lower of the two is taken: 9
       offered gives 5, 3 offered gives 3. Only the first seat is used. */
    seat = wl_registry_bind(r, name, &wl_seat_interface, version < 5 ? version : 5);
    wl_seat_add_listener(seat, &seat_listener, NULL);
  } else if (strcmp(interface, xdg_wm_base_interface.name) == 0) {
    wm_base = wl_registry_bind(r, name, &xdg_wm_base_interface, 1);
    xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
  }
}
static void global_removed(void* d, struct wl_registry* r, uint32_t name) {
  (void)d, (void)r, (void)name;
}
static const struct wl_registry_listener registry_listener = {global_added, global_removed};

/* A grey buffer of the size the compositor asked for. */
static void draw(void) {
  /* XRGB8888 takes 4 bytes a pixel: 640 by 480 makes a stride of 2560 and a size of 1228800 bytes. */
  const int stride = width * 4, size = stride * height;
  int fd = memfd_create("input-log", 0);
  /* A new memfd is empty; it must have its full length before the mapping is written to. */
  if (fd < 0 || ftruncate(fd, size) < 0) exit(1);
  void* pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) exit(1);
  /* The same value in every byte makes red, green and blue equal, whatever the byte order. */
  memset(pixels, 0x80, size);
  munmap(pixels, size);
  struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
  struct wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  /* The buffer keeps the pool's memory alive, and libwayland has duplicated the descriptor for
     sending, so both can go now. */
  wl_shm_pool_destroy(pool);
  close(fd);
  /* Attach and damage are only pending state; the commit applies them together. */
  wl_surface_attach(surface, buffer, 0, 0);
  wl_surface_damage(surface, 0, 0, width, height);
  wl_surface_commit(surface);
}

/* Size for the next draw, kept apart from the drawn one until surface_configure takes it over. The
   start values hold if the compositor names no size. */
static int wanted_width = 640, wanted_height = 480;

/* Ends a configure sequence, after toplevel_configure has stored the size. The acknowledgement
   must come before the commit in draw. A new size draws again, but "ready" is written only the
   first time. */
static void surface_configure(void* d, struct xdg_surface* s, uint32_t serial) {
  (void)d;
  xdg_surface_ack_configure(s, serial);
  if (wanted_width > 0 && wanted_height > 0 &&
      (wanted_width != width || wanted_height != height || !shown)) {
    width = wanted_width;
    height = wanted_height;
    draw();
    if (!shown) record("ready %d %d", width, height);
    shown = 1;
  }
}
static const struct xdg_surface_listener surface_listener = {surface_configure};

static void toplevel_configure(void* d, struct xdg_toplevel* t, int32_t w, int32_t h,
                               struct wl_array* states) {
  (void)d, (void)t, (void)states;
  /* Zero means that the client may choose, so the earlier wish is kept. */
  if (w > 0 && h > 0) {
    wanted_width = w;
    wanted_height = h;
  }
}
static void toplevel_close(void* d, struct xdg_toplevel* t) { (void)d, (void)t, closed = 1; }
static const struct xdg_toplevel_listener toplevel_listener = {.configure = toplevel_configure,
                                                               .close = toplevel_close};

int main(int argc, char** argv) {
  /* The count is tested first, so argv[1] exists when fopen reads it. An existing file is emptied. */
  if (argc != 2 || !(out = fopen(argv[1], "w"))) {
    fprintf(stderr, "usage: input_log FILE\n");
    return 2;
  }
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "no Wayland display\n");
    return 1;
  }
  wl_registry_add_listener(wl_display_get_registry(display), &registry_listener, NULL);
  /* Waits until the compositor has announced its globals; before this the pointers tested below
     are still null. */
  wl_display_roundtrip(display);
  if (!compositor || !shm || !wm_base || !seat) {
    fprintf(stderr, "the compositor lacks a global this window needs\n");
    return 1;
  }
  surface = wl_compositor_create_surface(compositor);
  struct xdg_surface* xdg = xdg_wm_base_get_xdg_surface(wm_base, surface);
  xdg_surface_add_listener(xdg, &surface_listener, NULL);
  struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg);
  xdg_toplevel_add_listener(toplevel, &toplevel_listener, NULL);
  xdg_toplevel_set_title(toplevel, "input-log");
  xdg_toplevel_set_maximized(toplevel);
  /* This commit has no buffer on purpose: xdg-shell forbids attaching one before the first
     configure, which this commit asks for. Drawing then starts from surface_configure. */
  wl_surface_commit(surface);
  /* Each dispatch blocks for events and runs the handlers above. A lost connection returns -1 and
     ends the loop just as closing the window does. */
  while (!closed && wl_display_dispatch(display) >= 0) {
  }
  wl_display_disconnect(display);
  return 0;
}

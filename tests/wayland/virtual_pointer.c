/* Real pointer input for a wlroots compositor's session (sway): a virtual pointer device of
 * the compositor's seat. Started with the screen's width and height; reads one command a line
 * from standard input and answers "ok" once the compositor has handled it:
 *   abs X Y    pointer to (X, Y) on the screen
 *   rel DX DY  pointer moved by (DX, DY)
 *   down B     button B pressed (1 left, 2 middle, 3 right)
 *   up B       button B released
 *   wheel N    N notches of the vertical wheel (negative: away from the user) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "virtual-pointer-client-protocol.h"

static struct zwlr_virtual_pointer_manager_v1* manager;

static void global_added(void* data, struct wl_registry* registry, uint32_t name,
                         const char* interface, uint32_t version) {
  (void)data;
  (void)version;
  if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
    manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
  }
}

static void global_removed(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener registry_listener = {global_added, global_removed};

/* Linux input codes of the buttons. */
static uint32_t button_code(int button) {
  return button == 1 ? 0x110 /* BTN_LEFT */ : button == 2 ? 0x112 /* BTN_MIDDLE */ : 0x111;
}

static uint32_t now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  const uint32_t width = (uint32_t)atoi(argv[1]), height = (uint32_t)atoi(argv[2]);
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "no Wayland display\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (!manager) {
    fprintf(stderr, "the compositor offers no virtual pointer\n");
    return 1;
  }
  struct zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, NULL);
  char line[128];
  setvbuf(stdout, NULL, _IOLBF, 0);
  while (fgets(line, sizeof line, stdin)) {
    double a = 0, b = 0;
    int button = 0;
    if (sscanf(line, "abs %lf %lf", &a, &b) == 2) {
      zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), (uint32_t)a, (uint32_t)b, width,
                                              height);
    } else if (sscanf(line, "rel %lf %lf", &a, &b) == 2) {
      zwlr_virtual_pointer_v1_motion(pointer, now_ms(), wl_fixed_from_double(a),
                                     wl_fixed_from_double(b));
    } else if (sscanf(line, "down %d", &button) == 1) {
      zwlr_virtual_pointer_v1_button(pointer, now_ms(), button_code(button),
                                     WL_POINTER_BUTTON_STATE_PRESSED);
    } else if (sscanf(line, "up %d", &button) == 1) {
      zwlr_virtual_pointer_v1_button(pointer, now_ms(), button_code(button),
                                     WL_POINTER_BUTTON_STATE_RELEASED);
    } else if (sscanf(line, "wheel %lf", &a) == 1) {
      /* 15 degrees a notch, as a mouse wheel's. */
      zwlr_virtual_pointer_v1_axis(pointer, now_ms(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                   wl_fixed_from_double(15 * a));
    } else {
      printf("error: %s", line);
      continue;
    }
    zwlr_virtual_pointer_v1_frame(pointer);
    if (wl_display_roundtrip(display) < 0) return 1;
    printf("ok\n");
  }
  wl_display_disconnect(display);
  return 0;
}

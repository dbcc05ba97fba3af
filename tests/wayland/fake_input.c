/* Real pointer input for KWin's Wayland session: a client of the compositor's fake-input
 * protocol. Reads one command a line from standard input and answers "ok" once the compositor
 * has handled it:
 *   abs X Y    pointer to (X, Y) on the screen
 *   rel DX DY  pointer moved by (DX, DY)
 *   down B     button B pressed (1 left, 2 middle, 3 right)
 *   up B       button B released
 *   wheel N    N notches of the vertical wheel (negative: away from the user)
 *   tap X Y    a finger down at (X, Y) and up again */
#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

static struct org_kde_kwin_fake_input* fake;

static void global_added(void* data, struct wl_registry* registry, uint32_t name,
                         const char* interface, uint32_t version) {
  (void)data;
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 3) {
    fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 3);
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
  switch (button) {
    case 1:
      return 0x110; /* BTN_LEFT */
    case 2:
      return 0x112; /* BTN_MIDDLE */
    default:
      return 0x111; /* BTN_RIGHT */
  }
}

int main(void) {
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "no Wayland display\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (!fake) {
    fprintf(stderr, "the compositor offers no fake input\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fake, "somorea tests", "drives the pointer in tests");
  char line[128];
  setvbuf(stdout, NULL, _IOLBF, 0);
  while (fgets(line, sizeof line, stdin)) {
    double a = 0, b = 0;
    int button = 0;
    if (sscanf(line, "abs %lf %lf", &a, &b) == 2) {
      org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_double(a),
                                                      wl_fixed_from_double(b));
    } else if (sscanf(line, "rel %lf %lf", &a, &b) == 2) {
      org_kde_kwin_fake_input_pointer_motion(fake, wl_fixed_from_double(a),
                                             wl_fixed_from_double(b));
    } else if (sscanf(line, "down %d", &button) == 1) {
      org_kde_kwin_fake_input_button(fake, button_code(button), 1);
    } else if (sscanf(line, "up %d", &button) == 1) {
      org_kde_kwin_fake_input_button(fake, button_code(button), 0);
    } else if (sscanf(line, "wheel %lf", &a) == 1) {
      /* 15 degrees a notch, as a mouse wheel's. */
      org_kde_kwin_fake_input_axis(fake, WL_POINTER_AXIS_VERTICAL_SCROLL,
                                   wl_fixed_from_double(15 * a));
    } else if (sscanf(line, "tap %lf %lf", &a, &b) == 2) {
      org_kde_kwin_fake_input_touch_down(fake, 0, wl_fixed_from_double(a), wl_fixed_from_double(b));
      org_kde_kwin_fake_input_touch_frame(fake);
      org_kde_kwin_fake_input_touch_up(fake, 0);
      org_kde_kwin_fake_input_touch_frame(fake);
    } else {
      printf("error: %s", line);
      continue;
    }
    if (wl_display_roundtrip(display) < 0) return 1;
    printf("ok\n");
  }
  wl_display_disconnect(display);
  return 0;
}

// Leaks on purpose, for the test that LeakSanitizer's suppressions pass over the system's
// libraries only: "ours" leaks from the program's code, "dbus" inside libdbus.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace {

void* volatile g_kept = nullptr;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  if (std::strcmp(argv[1], "ours") == 0) {
    g_kept = new char[1032];
  } else if (std::strcmp(argv[1], "dbus") == 0) {
    void* library = dlopen("libdbus-1.so.3", RTLD_NOW);
    if (!library) {
      std::fprintf(stderr, "%s\n", dlerror());
      return 2;
    }
    // A message that is never unreferenced: libdbus's own allocations, made inside it.
    using NewSignal = void* (*)(const char*, const char*, const char*);
    auto newSignal = reinterpret_cast<NewSignal>(dlsym(library, "dbus_message_new_signal"));
    if (!newSignal) return 2;
    g_kept = newSignal("/probe", "probe.Leak", "Kept");
  } else {
    return 2;
  }
  // Lost: nothing refers to it when the process ends.
  g_kept = nullptr;
  return 0;
}

/*
 * Takes the caller's folder from the environment if it is absolute, else the current directory.
 */
#include "platform/posix/start_folder.h"

#include <cstdlib>
#include <filesystem>

#include "platform/posix/qt_paths.h"

namespace somorea::platform::qt {

std::string StartedFrom() {
  constexpr const char* kCallerDirVariable = "SOMOREA_CALLER_DIR";
  const char* value = std::getenv(kCallerDirVariable);
  // Copied before unsetenv, which may leave value dangling.
  std::filesystem::path folder = value ? value : "";
  ::unsetenv(kCallerDirVariable);
  return folder.is_absolute() ? folder.string() : CurrentDirectory();
}

}  // namespace somorea::platform::qt

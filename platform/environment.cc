/*
 * Copies the process's environment into a map and looks names up in it.
 */
#include "platform/environment.h"

#include <unistd.h>

#include <cstring>

namespace paxly {

Environment CurrentEnvironment() {
  Environment env;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    // The first '=' ends the name, so "A=b=c" gives A the value "b=c"; an entry without one is
    // skipped.
    const char* eq = std::strchr(*entry, '=');
    if (eq == nullptr) continue;
    env.emplace(std::string(*entry, static_cast<std::size_t>(eq - *entry)), std::string(eq + 1));
  }
  return env;
}

std::optional<std::string> Lookup(const Environment& env, const std::string& name) {
  auto it = env.find(name);
  if (it == env.end()) return std::nullopt;
  return it->second;
}

}  // namespace paxly

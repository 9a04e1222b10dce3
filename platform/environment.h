#pragma once
// The process environment as a plain value, read once by main and handed to whatever needs
// it, so that tests choose the variables instead of inheriting the test runner's.

#include <map>
#include <optional>
#include <string>

namespace paxly {

using Environment = std::map<std::string, std::string>;

// A copy of this process's environment (call from main only).
Environment CurrentEnvironment();

// The value of `name`, or nullopt when it is not set (an empty value counts as set).
std::optional<std::string> Lookup(const Environment& env, const std::string& name);

}  // namespace paxly

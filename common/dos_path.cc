/*
 * Translates between DOS paths and the paths of the host's file system. In the DOS to host
 * direction, a drive letter or leading separator picks a base directory, and the names are then
 * resolved one after another against the real entries, so that a different case still finds its
 * file. Those lookups share the program's directory listings. The other direction strips a drive's
 * root from a host directory. Drive roots come from PAXLY_DRIVE_ variables, read through a lookup
 * the caller supplies.
 */
#include "common/dos_path.h"

#include "common/directory_listing.h"

#include <cstdlib>
#include <vector>

namespace paxly {
namespace {

// Only A to Z change, whatever the locale; bytes above 0x7F stay as they are and so must match
// exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::vector<std::string_view> SplitNames(std::string_view path) {
  std::vector<std::string_view> names;
  std::size_t start = 0;
  // Runs one step past the end so that the last name is stored too. Empty names are dropped:
  // "\A\\B" gives A and B.
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      if (i > start) names.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return names;
}

// The existing entry of `directory` matching `name`, if any: exact first, then ignoring case.
std::optional<std::string> MatchEntry(const std::filesystem::path& directory,
                                      std::string_view name) {
  return ProgramDirectoryListings().Match(directory, name);
}

}  // namespace

std::optional<std::string> ProcessEnvironment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  // An unset variable gives nothing, while one set to "" gives an empty string.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool NamesEqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

std::filesystem::path FindInDirectory(const std::filesystem::path& directory,
                                      std::string_view name) {
  const auto match = MatchEntry(directory, name);
  // A name without a match is kept as spelled, so the result can also serve for a file still to be
  // created.
  return directory / (match ? *match : std::string(name));
}

namespace {

struct MappedPath {
  std::filesystem::path path;
  bool exists = true;  // every name along it matched an entry
};

MappedPath Map(std::string_view dos_path, const EnvironmentLookup& environment,
               const std::filesystem::path& working_directory) {
  // Cut before parsing, so the trailing separator below is judged on the shortened text.
  if (dos_path.size() > kMaxDosPathLength) dos_path = dos_path.substr(0, kMaxDosPathLength);
  std::filesystem::path base = working_directory;
  std::string_view rest = dos_path;
  // Only a letter counts as a drive; "1:X" is taken as an ordinary name.
  const bool has_drive = rest.size() >= 2 && rest[1] == ':' &&
                         ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'));
  if (has_drive) {
    const auto drive = environment(std::string("PAXLY_DRIVE_") + UpperAscii(rest[0]));
    base = (drive && !drive->empty()) ? std::filesystem::path(*drive) : "/";
    // What follows the colon is always taken from the drive's root: "C:FOO" and "C:\FOO" map
    // alike.
    rest.remove_prefix(2);
  } else if (!rest.empty() && IsSeparator(rest.front())) {
    base = "/";
  }
  const bool trailing_separator = !rest.empty() && IsSeparator(rest.back());
  MappedPath result{base};
  bool may_exist = true;  // once a name is missing, nothing under it can exist
  for (std::string_view name : SplitNames(rest)) {
    std::optional<std::string> match;
    // Each lookup needs the real spelling of the directories before it, which result.path holds by
    // now. "." and ".." are appended without a lookup and leave may_exist unchanged.
    if (name != "." && name != ".." && may_exist) match = MatchEntry(result.path, name);
    if (!match && name != "." && name != "..") may_exist = false;
    result.path /= match ? *match : std::string(name);
  }
  // Appending an empty path puts back the closing slash that SplitNames dropped.
  if (trailing_separator) result.path /= "";
  result.exists = may_exist;
  return result;
}

}  // namespace

std::filesystem::path MapDosPath(std::string_view dos_path, const EnvironmentLookup& environment,
                                 const std::filesystem::path& working_directory) {
  return Map(dos_path, environment, working_directory).path;
}

std::optional<std::filesystem::path> FindExistingDosPath(std::string_view dos_path,
                                                         const EnvironmentLookup& environment,
                                                         const std::filesystem::path& working_directory) {
  MappedPath mapped = Map(dos_path, environment, working_directory);
  if (!mapped.exists) return std::nullopt;
  return std::move(mapped.path);
}

std::optional<std::string> DosFormOf(const std::filesystem::path& directory, char drive,
                                     const EnvironmentLookup& environment) {
  drive = UpperAscii(drive);
  if (drive < 'A' || drive > 'Z') return std::nullopt;
  const auto root = environment(std::string("PAXLY_DRIVE_") + drive);
  if (!root || root->empty()) return std::nullopt;
  std::error_code directory_error;
  std::error_code root_error;
  // Both sides are brought to the same absolute form, with links resolved as far as the path
  // exists, since the comparison below looks only at the text.
  const std::filesystem::path full = std::filesystem::weakly_canonical(directory, directory_error);
  const std::filesystem::path base = std::filesystem::weakly_canonical(*root, root_error);
  if (directory_error || root_error) return std::nullopt;
  const std::filesystem::path within = full.lexically_relative(base);
  if (within.empty()) return std::nullopt;
  std::string text = std::string(1, drive) + ":";
  for (const std::filesystem::path& name : within) {
    // A leading ".." means the directory lies outside the drive's root and has no form on this
    // drive.
    if (name == "..") return std::nullopt;
    if (name == "." || name.empty()) continue;
    text += "\\" + name.string();
  }
  // For the root itself the relative path is ".", which the loop skips. "C:" alone would mean the
  // drive's current directory, so it becomes "C:\".
  if (text.size() == 2) text += "\\";
  return text;
}

std::string ShownDosPath(std::string_view path) {
  // A single '/' anywhere makes all separators '/': "C:\WC//DOOR" is shown as "C:/WC/DOOR".
  const char separator = path.find('/') != std::string_view::npos ? '/' : '\\';
  std::string shown;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      if (!shown.empty() && shown.back() == separator) continue;
      c = separator;
    }
    shown += c;
  }
  return shown;
}

}  // namespace paxly

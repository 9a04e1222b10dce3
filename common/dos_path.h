#pragma once
// DOS file names on Linux.
//
// The records keep DOS paths (the Wildcat home directory, the drop path, an attached file,
// the protocol driver). "\" and "/" both separate names. A drive letter X: stands for the
// directory in the environment variable PAXLY_DRIVE_X (default "/"); "C:FOO" is read as
// "C:\FOO". A path that starts with a separator and has no drive is taken from "/"; one
// without either is relative to the working directory given. Each name along the path that
// exists is matched case-insensitively (ASCII letters; an exact match wins); names that do
// not exist keep the case the text gives, so new files get the case the text writes. A
// trailing separator is kept, so "C:\WC\" maps to a directory path ending in "/".

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace paxly {

// Looks up one environment variable; tests pass a table, programs ProcessEnvironment.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

std::optional<std::string> ProcessEnvironment(const std::string& name);

// Longest DOS path handled; the fields that hold them are at most 255 characters.
inline constexpr std::size_t kMaxDosPathLength = 1024;

// Maps `dos_path` to a Linux path. Relative paths are resolved under `working_directory`.
std::filesystem::path MapDosPath(std::string_view dos_path, const EnvironmentLookup& environment,
                                 const std::filesystem::path& working_directory = ".");

// MapDosPath's path when every name along it exists, else nothing: for a file that is only
// read, so that a missing one costs no look beyond the directory listings.
std::optional<std::filesystem::path> FindExistingDosPath(std::string_view dos_path,
                                                         const EnvironmentLookup& environment,
                                                         const std::filesystem::path& working_directory = ".");

// `directory`/`name`, with `name` replaced by the existing entry of that directory whose name
// matches it case-insensitively, if there is one. `name` is a single file name.
std::filesystem::path FindInDirectory(const std::filesystem::path& directory,
                                      std::string_view name);

// The DOS form ("C:\BBS\PAXLY", "C:\" for the drive's own directory) of a Linux directory
// that lies in the directory PAXLY_DRIVE_<drive> names, or nothing when that variable is not
// set (then the mapping is only the default "/", and says nothing of a DOS machine) or the
// directory lies elsewhere. Names keep their case; DOS does not tell cases apart.
std::optional<std::string> DosFormOf(const std::filesystem::path& directory, char drive,
                                     const EnvironmentLookup& environment);

// A DOS path as a message shows it: one kind of separator throughout (the slash when the text
// holds one, as a path written for this system does, else the backslash) and never two in a
// row, so a drop path "/srv/drop/" with its backslash appended shows as "/srv/drop/".
std::string ShownDosPath(std::string_view path);

// ASCII case-insensitive equality of two names (code page 437 letters above 127 compare
// exactly).
bool NamesEqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace paxly

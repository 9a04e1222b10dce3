/*
 * Gives a test its own scratch directory under the system's temporary path, with helpers that
 * write and read whole files as raw bytes.
 */
#pragma once
// A fresh directory for one test, removed with everything in it afterwards. Test-only.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace paxly::testing {

class TempDir {
 public:
  TempDir() {
    std::mt19937_64 random(std::random_device{}());
    for (;;) {
      path_ = std::filesystem::temp_directory_path() /
              ("paxly-test-" + std::to_string(random() % 1000000000));
      // create_directory returns false when the name is already taken, so another number is tried;
      // a real failure throws and ends the loop.
      if (std::filesystem::create_directory(path_)) break;
    }
  }
  ~TempDir() {
    std::error_code ignored;
    // The overload with an error code is used because an exception leaving a destructor would end
    // the test program.
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same directory a second time, while the other object still uses it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty vector, just like an empty file.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace paxly::testing

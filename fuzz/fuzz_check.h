// What the fuzz targets share: a check that stops the run with a report when a property of
// the code under test does not hold, and scratch files for inputs that must be read from disk.
#pragma once

#include "platform/file.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property does not hold: %s\n", __FILE__, __LINE__,        \
                         #condition);                                                              \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// A directory of this process's own, removed when the process ends normally.
class ScratchDirectory {
  public:
    ScratchDirectory()
        : path_(std::filesystem::temp_directory_path() /
                ("talven-fuzz-" + std::to_string(getpid()))) {
        std::filesystem::create_directories(path_);
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    // Host path of a file in the directory, removed if it exists.
    std::string freshFile(const char* name) const {
        const std::filesystem::path file = path_ / name;
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        return file.string();
    }

    // Host path of a file in the directory that holds exactly `bytes`.
    std::string fileWith(const char* name, const std::uint8_t* bytes, std::size_t size) const {
        const std::string file = freshFile(name);
        host::File out(file, host::FileMode::CreateBinary);
        FUZZ_CHECK(out.isOpen() && out.write(bytes, size) && out.close());
        return file;
    }

  private:
    std::filesystem::path path_;
};

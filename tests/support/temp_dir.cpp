#include "temp_dir.h"

#include "test_host.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Where scratch directories are made: TALVEN_TEST_SCRATCH when set (under wine a folder on a
// drive other than C:, so that a test may map C: to a scratch directory), else the host's
// temporary directory.
fs::path scratchRoot() {
    const char* const chosen = std::getenv("TALVEN_TEST_SCRATCH");
    return chosen != nullptr && *chosen != '\0' ? fs::path(chosen) : fs::temp_directory_path();
}

} // namespace

// A new directory under a name no one can foresee, made by this call and no other.
TempDir::TempDir() {
    std::random_device source;
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Six characters, as mkdtemp gives, so that paths stay as short as tests expect.
        static const char kCharacters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
        std::string suffix;
        for (int i = 0; i < 6; ++i)
            suffix += kCharacters[source() % 36];
        const fs::path candidate = scratchRoot() / ("talven-test-" + suffix);
        std::error_code error;
        if (fs::create_directory(candidate, error)) {
            path_ = fs::path(candidate).make_preferred().string();
            return;
        }
    }
    throw std::runtime_error("no scratch directory could be made");
}

TempDir::~TempDir() {
    std::error_code ignored;
    // Tests may leave read-only folders behind; make them writable so they can go.
    for (auto it = fs::recursive_directory_iterator(path_, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
}

std::string TempDir::operator/(const std::string& relative) const {
    return path_ + hostPath("/" + relative);
}

void TempDir::write(const std::string& relative, const std::string& bytes) const {
    const fs::path target = fs::path(path_) / relative;
    fs::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TempDir::read(const std::string& relative) const {
    std::ifstream in(fs::path(path_) / relative, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

bool TempDir::exists(const std::string& relative) const {
    return fs::exists(fs::path(path_) / relative);
}

void TempDir::makeDir(const std::string& relative) const {
    fs::create_directories(fs::path(path_) / relative);
}

ScopedEnv::ScopedEnv(const std::string& name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name.c_str());
    hadOld_ = old != nullptr;
    if (hadOld_)
        old_ = old;
    setenv(name.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
    if (hadOld_)
        setenv(name_.c_str(), old_.c_str(), 1);
    else
        unsetenv(name_.c_str());
}

ScopedCwd::ScopedCwd(const std::string& dir) : old_(fs::current_path().string()) {
    fs::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
    std::error_code ignored;
    fs::current_path(old_, ignored);
}

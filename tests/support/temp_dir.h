// A scratch directory for one test: created empty, removed with everything in it.
#pragma once

#include <string>

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Host path of the directory, without a trailing separator.
    const std::string& path() const { return path_; }
    // Host path of `relative` ('/'-separated) inside the directory, spelled as the host
    // spells its paths.
    std::string operator/(const std::string& relative) const;

    // Writes `bytes` to `relative` (parent folders created), replacing any old content.
    void write(const std::string& relative, const std::string& bytes) const;
    // The whole content of `relative`; empty when it cannot be read.
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    void makeDir(const std::string& relative) const;

  private:
    std::string path_;
};

// Sets an environment variable for the lifetime of the object, restoring the old value after.
class ScopedEnv {
  public:
    ScopedEnv(const std::string& name, const std::string& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string name_;
    std::string old_;
    bool hadOld_;
};

// Changes the process's current directory for the lifetime of the object.
class ScopedCwd {
  public:
    explicit ScopedCwd(const std::string& dir);
    ~ScopedCwd();
    ScopedCwd(const ScopedCwd&) = delete;
    ScopedCwd& operator=(const ScopedCwd&) = delete;

  private:
    std::string old_;
};

#pragma once

// Runs orbelia-cli (its path comes from CTest in ORBELIA_CLI) as a script
// would, and collects what it prints.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace orbelia::testing_support {

struct Process {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string Slurp(const std::string& path) {
  std::string text;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    std::fclose(f);
  }
  return text;
}

inline Process RunCli(const std::string& arguments, const std::string& env = "", const std::string& input = "") {
  const char* cli = std::getenv("ORBELIA_CLI");
  if (cli == nullptr) {
    ADD_FAILURE() << "ORBELIA_CLI is not set";
    return {};
  }
  // CTest runs the cases as parallel processes: one pair of files each.
  const std::string stem = ::testing::TempDir() + "/orbelia_cli_" + std::to_string(getpid());
  const std::string errFile = stem + "_err.txt";
  const std::string inFile = stem + "_in.txt";
  if (FILE* f = std::fopen(inFile.c_str(), "w")) {
    std::fputs(input.c_str(), f);
    std::fclose(f);
  }
  const std::string command = env + " '" + cli + "' " + arguments + " <'" + inFile + "' 2>'" + errFile + "'";
  Process p;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) p.out.append(buf, n);
    const int raw = pclose(pipe);
    p.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  p.err = Slurp(errFile);
  std::remove(errFile.c_str());
  std::remove(inFile.c_str());
  return p;
}

}  // namespace orbelia::testing_support

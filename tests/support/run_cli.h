#pragma once

// Runs orbelia-cli (its path comes from CTest in ORBELIA_CLI) or orbelia
// (built beside it) as a script would, and collects what it prints.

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

// Runs the program `name` from the folder of ORBELIA_CLI.
inline Process RunProgram(const std::string& name, const std::string& arguments, const std::string& env = "",
                          const std::string& input = "") {
  const char* cliPath = std::getenv("ORBELIA_CLI");
  if (cliPath == nullptr) {
    ADD_FAILURE() << "ORBELIA_CLI is not set";
    return {};
  }
  std::string program = cliPath;
  program = program.substr(0, program.rfind('/') + 1) + name;
  const char* cli = program.c_str();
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

inline Process RunCli(const std::string& arguments, const std::string& env = "", const std::string& input = "") {
  return RunProgram("orbelia-cli", arguments, env, input);
}

}  // namespace orbelia::testing_support

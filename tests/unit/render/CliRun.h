// Runs the real kelmora-cli as a user does, with no display: its exit status and what it
// printed on stdout and stderr.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string shellQuoted(const std::string& text)
{
    std::string q = "'";
    for (char c : text)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs kelmora-cli with the arguments and keeps what it printed on stdout and stderr.
inline CliRun cli(const std::vector<std::string>& args)
{
    char errPath[] = "/tmp/kelmora-cli-stderr-XXXXXX";
    const int errFile = mkstemp(errPath);
    std::string command = "env -u DISPLAY " + shellQuoted(KELMORA_CLI);
    for (const std::string& arg : args)
        command += " " + shellQuoted(arg);
    command += " 2>" + shellQuoted(errPath);
    CliRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            run.out += buffer;
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (errFile >= 0) {
        std::ifstream err(errPath, std::ios::binary);
        run.err.assign(std::istreambuf_iterator<char>(err), std::istreambuf_iterator<char>());
        close(errFile);
        unlink(errPath);
    }
    return run;
}

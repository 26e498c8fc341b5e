// kelmora-cli started by fork and exec (not by a shell, which would have it ignore SIGINT),
// in a chosen working folder, with stdout and stderr kept in files.
#pragma once

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

struct CliFinished {
    int status = -1;
    std::string out;
    std::string err;
};

class CliProcess {
public:
    // Starts kelmora-cli ARGS in folder workIn (the current folder when empty), with the extra
    // environment entries env (NAME=VALUE) and none of a Slurm array task's own; its output goes
    // to out.txt and err.txt in logs.
    CliProcess(const std::vector<std::string>& args, const std::filesystem::path& logs,
               const std::filesystem::path& workIn = {}, const std::vector<std::string>& env = {})
        : out_(logs / "out.txt"), err_(logs / "err.txt")
    {
        std::filesystem::create_directories(logs);
        pid_ = fork();
        if (pid_ == 0) {
            for (const char* name :
                 {"SLURM_ARRAY_TASK_ID", "SLURM_ARRAY_TASK_COUNT", "SLURM_ARRAY_TASK_MIN", "SLURM_ARRAY_TASK_MAX"})
                unsetenv(name);
            for (const std::string& entry : env)
                putenv(const_cast<char*>(entry.c_str()));
            dup2(open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
            dup2(open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            if (!workIn.empty() && chdir(workIn.c_str()) != 0)
                _exit(126);
            std::vector<std::string> argv{KELMORA_CLI};
            argv.insert(argv.end(), args.begin(), args.end());
            std::vector<char*> p;
            for (std::string& a : argv)
                p.push_back(a.data());
            p.push_back(nullptr);
            execv(KELMORA_CLI, p.data());
            _exit(127);
        }
    }

    // Waits, at most a minute, until ready() holds; false when the process ended or time ran out first.
    bool waitUntil(const std::function<bool()>& ready) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!ready()) {
            if (std::chrono::steady_clock::now() > deadline || waitpid(pid_, nullptr, WNOHANG) != 0)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    void signal(int number) const { kill(pid_, number); }
    pid_t pid() const { return pid_; }

    // Waits for the end; a death by signal gives 128 + its number, as a shell reports it.
    CliFinished finish()
    {
        int status = 0;
        waitpid(pid_, &status, 0);
        CliFinished run;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.out = read(out_);
        run.err = read(err_);
        return run;
    }

    static std::string read(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::filesystem::path out_;
    std::filesystem::path err_;
    pid_t pid_ = -1;
};

/*
 * Runs a Python script as a child process for a test and ends it again. The constructor hands it a
 * scenario file and a log path in a fresh temporary folder, then waits until it reports its port,
 * from which address_ is made. The open pipe in stdin_ keeps the child running: Stop closes it and
 * collects the exit status, and the destructor calls Stop before it deletes the folder.
 */
#ifndef _WIN32

#include "tests/support/TestPortal.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/plgError.h"

extern char** environ;

namespace plg::test {

TestPortal::TestPortal(const std::string& scenarioJson) {
    char pattern[] = "/tmp/plg_portal_XXXXXX";
    if (!mkdtemp(pattern)) throw Error("no temporary folder for the test portal");
    folder_ = pattern;
    std::ofstream(folder_ + "/scenario.json") << scenarioJson;

    // Close-on-exec: a portal started while this one runs must not hold its
    // input open, or this one never sees the end of it.
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw Error("no pipes for the test portal");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    const std::string scenario = folder_ + "/scenario.json", log = folder_ + "/portal.log";
    std::string python = PLG_PYTHON3, script = PLG_TEST_PORTAL_SCRIPT;
    char* argv[] = {python.data(), script.data(), const_cast<char*>(scenario.c_str()), const_cast<char*>(log.c_str()),
                    nullptr};
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, python.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // The parent must drop its copy of the write end, or the read below would wait forever if the
    // child died before printing a line.
    close(out[1]);
    if (rc != 0) throw Error("the test portal did not start");
    pid_ = pid;
    stdin_ = in[1];

    // The first line tells the port; the portal is listening by then.
    std::string line;
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    // "PORT <scheme> <port>"
    const size_t space = line.find(' ', 5);
    if (line.rfind("PORT ", 0) != 0 || space == std::string::npos)
        throw Error("the test portal said \"" + line + "\" instead of its port");
    // For "PORT http 8080" the space is at 9, so substr(5, 4) gives "http" and substr(10) gives
    // "8080".
    address_ = line.substr(5, space - 5) + "://127.0.0.1:" + line.substr(space + 1);
}

bool TestPortal::Stop() {
    if (stdin_ >= 0) close(stdin_);  // the portal ends when its input closes
    stdin_ = -1;
    if (pid_ <= 0) return ended_;
    int status = 0;
    // Allows about 2 seconds, 100 tries 20 ms apart, before the child is killed. Only an exit with
    // code 0 counts as success, and later calls return the remembered result.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            ended_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            return ended_;
        }
        usleep(20000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return ended_ = false;
}

TestPortal::~TestPortal() {
    Stop();
    // The error code overload keeps a failed delete from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::string> TestPortal::Log() const {
    std::vector<std::string> lines;
    std::ifstream in(folder_ + "/portal.log");
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace plg::test

#endif

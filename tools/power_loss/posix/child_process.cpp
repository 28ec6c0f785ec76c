/*
 * Runs one child through posix_spawn, with a pipe carrying its standard output back to the caller.
 * Start fills in the process id and the read end of the pipe, which the other methods depend on.
 * ReadLine turns the raw bytes into lines, while KillAndWait and Wait both reap the child and set
 * the id back to -1, so a second call, or the destructor, finds nothing left to signal.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace tallyfold::power_loss {

struct ChildProcess::Native {
  pid_t pid = -1;
  int output = -1;
};

ChildProcess::ChildProcess() : m_native(std::make_unique<Native>()) {}

ChildProcess::~ChildProcess() {
  if (m_native->pid > 0) {
    std::string ignored;
    KillAndWait(ignored);
  }
  if (m_native->output >= 0) ::close(m_native->output);
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                         std::string& error) {
  int pipeEnds[2];
  // Close-on-exec keeps both original ends out of the child; the copy that dup2 puts on standard
  // output does not inherit the flag and stays open.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  std::vector<std::string> words;
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int spawned =
      ::posix_spawn(&m_native->pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  // posix_spawn returns its error number instead of setting errno, hence strerror(spawned).
  if (spawned != 0) {
    ::close(pipeEnds[0]);
    m_native->pid = -1;
    error = program + ": " + std::strerror(spawned);
    return false;
  }
  m_native->output = pipeEnds[0];
  m_pending.clear();
  return true;
}

bool ChildProcess::ReadLine(std::string& line, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Buffered lines go first, even when the time is up: after one read of "ready\ndone 5 90\n",
    // this call returns "ready" and the next returns "done 5 90" without polling.
    const std::size_t end = m_pending.find('\n');
    if (end != std::string::npos) {
      line = m_pending.substr(0, end);
      m_pending.erase(0, end + 1);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || m_native->output < 0) return false;
    pollfd waiting{m_native->output, POLLIN, 0};
    const int ready = ::poll(&waiting, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[512];
    const ssize_t got = ::read(m_native->output, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    // Zero means every write end is closed; an unfinished last line stays in m_pending and is not
    // returned.
    if (got <= 0) return false;
    m_pending.append(buffer, static_cast<std::size_t>(got));
  }
}

namespace {
std::string HowItEnded(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  return "ended with wait status " + std::to_string(status);
}
}  // namespace

bool ChildProcess::KillAndWait(std::string& howItEnded) {
  if (m_native->pid <= 0) {
    howItEnded = "not running";
    return false;
  }
  ::kill(m_native->pid, SIGKILL);
  int status = 0;
  // A child that ended earlier keeps its id until reaped here, so its own status comes back: exit
  // 3 gives "exited with status 3" and false.
  while (::waitpid(m_native->pid, &status, 0) < 0 && errno == EINTR) {
  }
  m_native->pid = -1;
  howItEnded = HowItEnded(status);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

int ChildProcess::Wait() {
  if (m_native->pid <= 0) return -1;
  int status = 0;
  while (::waitpid(m_native->pid, &status, 0) < 0 && errno == EINTR) {
  }
  m_native->pid = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ProgramFolder(const char* argv0) {
  const std::string path(argv0);
  const std::size_t slash = path.find_last_of('/');
  // "bin/tool" gives "bin/", and a bare "tool" gives "./".
  return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

const char* SaverFileName() { return "tallyfold-power-saver"; }

}  // namespace tallyfold::power_loss

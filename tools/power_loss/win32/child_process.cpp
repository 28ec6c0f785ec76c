/*
 * Runs a child process with its standard output on a pipe, reads that output line by line under a
 * time limit, and then kills the child or waits for its end. Start stores the process handle and
 * the pipe's read end; ReadLine gathers bytes in m_pending until a line is complete. KillAndWait
 * and Wait each use up the process handle, so only the first of them to run sees the exit code.
 */
#include <windows.h>

#include <chrono>

#include "child_process.h"

namespace tallyfold::power_loss {
namespace {

// The exit code TerminateProcess gives the saver; the saver itself never exits with it.
constexpr UINT KilledExitCode = 0x7F1D;

std::string Quoted(const std::string& word) { return "\"" + word + "\""; }

std::string SystemMessage(const char* what) {
  return std::string(what) + " failed, error " + std::to_string(::GetLastError());
}

}  // namespace

// A null process means no child is left to wait for. The output handle stays open after that,
// until the destructor.
struct ChildProcess::Native {
  HANDLE process = nullptr;
  HANDLE output = nullptr;
};

ChildProcess::ChildProcess() : m_native(std::make_unique<Native>()) {}

ChildProcess::~ChildProcess() {
  if (m_native->process != nullptr) {
    std::string ignored;
    KillAndWait(ignored);
  }
  if (m_native->output != nullptr) ::CloseHandle(m_native->output);
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& arguments,
                         std::string& error) {
  SECURITY_ATTRIBUTES inherit{};
  inherit.nLength = sizeof inherit;
  inherit.bInheritHandle = TRUE;
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  if (!::CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
    error = SystemMessage("CreatePipe");
    return false;
  }
  ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

  std::string commandLine = Quoted(program);
  for (const std::string& argument : arguments) commandLine += " " + Quoted(argument);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION created{};
  // Inheritance must be on for the child to receive the write end. The parent then closes its own
  // copy, since a writer left open here would keep the pipe from ever reporting that the child is
  // gone.
  const BOOL started = ::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr,
                                        TRUE, 0, nullptr, nullptr, &startup, &created);
  ::CloseHandle(writeEnd);
  if (!started) {
    error = SystemMessage("CreateProcess") + " for " + program;
    ::CloseHandle(readEnd);
    return false;
  }
  ::CloseHandle(created.hThread);
  m_native->process = created.hProcess;
  m_native->output = readEnd;
  m_pending.clear();
  return true;
}

bool ChildProcess::ReadLine(std::string& line, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const std::size_t end = m_pending.find('\n');
    // Lines already received are returned even when the time is up. From "one\r\ntw" the caller
    // gets "one", and "tw" stays for the next call.
    if (end != std::string::npos) {
      line = m_pending.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      m_pending.erase(0, end + 1);
      return true;
    }
    if (m_native->output == nullptr || std::chrono::steady_clock::now() >= deadline) return false;
    DWORD available = 0;
    // Peeking first keeps the time limit, because ReadFile would block on an empty pipe.
    if (!::PeekNamedPipe(m_native->output, nullptr, 0, nullptr, &available, nullptr)) {
      return false;  // the child closed its end
    }
    if (available == 0) {
      ::Sleep(1);
      continue;
    }
    char buffer[512];
    DWORD got = 0;
    const DWORD ask = available < sizeof buffer ? available : static_cast<DWORD>(sizeof buffer);
    if (!::ReadFile(m_native->output, buffer, ask, &got, nullptr) || got == 0) return false;
    m_pending.append(buffer, got);
  }
}

bool ChildProcess::KillAndWait(std::string& howItEnded) {
  if (m_native->process == nullptr) {
    howItEnded = "not running";
    return false;
  }
  // TerminateProcess can return before the process is gone, so the wait must follow before the
  // exit code is read.
  const BOOL terminated = ::TerminateProcess(m_native->process, KilledExitCode);
  ::WaitForSingleObject(m_native->process, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(m_native->process, &code);
  ::CloseHandle(m_native->process);
  m_native->process = nullptr;
  howItEnded = "exited with code " + std::to_string(code);
  // A child that finished by itself first keeps its own exit code, so the result is false and
  // howItEnded shows that code.
  return terminated && code == KilledExitCode;
}

int ChildProcess::Wait() {
  if (m_native->process == nullptr) return -1;
  ::WaitForSingleObject(m_native->process, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(m_native->process, &code);
  ::CloseHandle(m_native->process);
  m_native->process = nullptr;
  return code == KilledExitCode ? -1 : static_cast<int>(code);
}

std::string ProgramFolder(const char* argv0) {
  char path[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
  // A length of MAX_PATH means the path was cut off, so argv0 is used, as it is on failure.
  std::string folder = length > 0 && length < MAX_PATH ? std::string(path, length) : argv0;
  const std::size_t slash = folder.find_last_of("\\/");
  return slash == std::string::npos ? ".\\" : folder.substr(0, slash + 1);
}

const char* SaverFileName() { return "tallyfold-power-saver.exe"; }

}  // namespace tallyfold::power_loss

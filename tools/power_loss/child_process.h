// The saver as a child process of the harness: started with its standard output on a pipe,
// read line by line, and ended the hard way (SIGKILL on POSIX, TerminateProcess on Windows),
// which gives it no chance to finish or clean up anything.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tallyfold::power_loss {

class ChildProcess {
 public:
  ChildProcess();
  ~ChildProcess();  // a child still running is killed
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Start(const std::string& program, const std::vector<std::string>& arguments,
             std::string& error);
  // The next line of the child's standard output, without its newline; false at the end of
  // the output or after timeoutMs.
  bool ReadLine(std::string& line, int timeoutMs);
  // Kills the child at once and waits until it is gone. True when the kill ended it; false,
  // with how it ended, when it had already ended by itself.
  bool KillAndWait(std::string& howItEnded);
  // Waits for the child to end by itself; its exit status, or -1 when it did not exit normally.
  int Wait();

 private:
  struct Native;
  std::unique_ptr<Native> m_native;
  std::string m_pending;  // output read but not yet returned as a line
};

// The folder of the running program (ends in the separator), for finding the saver beside it.
std::string ProgramFolder(const char* argv0);
// The saver's file name on this platform.
const char* SaverFileName();

}  // namespace tallyfold::power_loss

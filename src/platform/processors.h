// The processors port: how many processors this process may run on, which is what its
// threads can use (a CPU affinity set with taskset, start /affinity or a container's cpuset
// leaves fewer than the machine has).
#pragma once

namespace tallyfold::platform {

// The processors in this process's affinity mask (on POSIX the calling thread's, which its
// threads inherit); at least 1. When the mask cannot be read, the machine's processors.
unsigned UsableProcessorCount();

}  // namespace tallyfold::platform

// tallyfold-cli: the account files without the GUI, for people and scripts.
#pragma once

namespace tallyfold::cli {

// Exit status: 0 success, 1 a negative answer, 2 an error.
int Run(int argc, char** argv);

}  // namespace tallyfold::cli

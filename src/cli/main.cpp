#include "cli/commands.h"

int main(int argc, char** argv) { return tallyfold::cli::Run(argc, argv); }

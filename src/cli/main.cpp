#include <iostream>

#include "cli/cli_registry.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    return tarnel::cli::runCli({argv + 1, argv + argc}, std::cin, std::cout, std::cerr);
}

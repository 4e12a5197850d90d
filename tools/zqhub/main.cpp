// zqhub: see Hub.h.
#include <iostream>
#include <string>
#include <vector>

#include "Hub.h"

// Exits with 2 for a rejected command line, 0 after printing help, otherwise with RunHub's own
// code.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    zqhub::HubOptions options;
    std::string error;
    if (!zqhub::ParseHubOptions(args, &options, &error)) {
        std::cerr << "zqhub: " << error << "\n" << zqhub::kHubUsage;
        return 2;
    }
    if (options.help) {
        std::cout << zqhub::kHubUsage;
        return 0;
    }
    // With port 0, standard output is where a caller learns which port the system picked.
    int code = zqhub::RunHub(options, std::cout, &error);
    if (code != 0) std::cerr << "zqhub: " << error << "\n";
    return code;
}

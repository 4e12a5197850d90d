// udprelay: see Relay.h.
#include <iostream>
#include <string>
#include <vector>

#include "Relay.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    udprelay::Options options;
    std::string error;
    if (!udprelay::ParseOptions(args, &options, &error)) {
        std::cerr << "udprelay: " << error << "\n" << udprelay::kUsage;
        return 2;
    }
    int code = udprelay::Run(options, std::cout, &error);
    if (code != 0) std::cerr << "udprelay: " << error << "\n";
    return code;
}

/*
 * Hands the arguments after the program name to the game and returns its status.
 */
#include <string>
#include <vector>

#include "shell/Entry.h"

int main(int argc, char** argv) {
    return shell::runGame(std::vector<std::string>(argv + 1, argv + argc));
}

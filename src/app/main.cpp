// Program entry.
#include "app/startup.h"

// Hands control to RunQuillory and returns its result as exit code.
int main(int argc, char** argv) {
    return RunQuillory(argc, argv);
}

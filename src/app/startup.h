// The entry sequence: start-up lock, hand-over to a running instance, the main window, the loop.
#pragma once

// Runs the program; returns the process exit code (0 in every path).
int RunQuillory(int argc, char** argv);

/*
 * Hands the command line to runTarnel and returns its result as the exit code.
 */
#include "app/lib/Program.h"

int main(int argc, char** argv) { return runTarnel(argc, argv); }

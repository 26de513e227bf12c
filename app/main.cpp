/*
 * Hands the command line to the engine's runner, whose result becomes the exit code.
 */
#include "engine/driver/App.hpp"

int main(int argc, char** argv) { return Engine::RunApp(argc, argv); }

# cmake -DOUT=<file.cpp> -DSOURCES=<a;b;...> -P WriteSynthStamp.cmake (cmake/BuildPaths.cmake)
# Writes Synth::BuildStamp() as a hash of the synthesiser's sources.
cmake_minimum_required(VERSION 3.25)
set(all "")
foreach(source ${SOURCES})
  file(SHA256 "${source}" one)
  string(APPEND all "${one}")
endforeach()
string(SHA256 stamp "${all}")
string(SUBSTRING "${stamp}" 0 16 stamp)
file(WRITE "${OUT}" "#include \"engine/audio/Synth.hpp\"\n\n"
                    "const char* Engine::Synth::BuildStamp() { return \"synth-${stamp}\"; }\n")

#pragma once
// Where a development build finds the content of the source tree it was configured from. The
// path is written into one source the build generates, so no other compile carries it and a
// clone in another folder takes the rest of its compiles from the compiler cache.

namespace Engine {

/// The source tree's content folder; empty in a release build, which never looks there.
const char* SourceContentFolder();

}  // namespace Engine

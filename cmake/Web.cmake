# The browser build (Emscripten): the same sources as the desktop, linked into a page.
# Configure with `emcmake cmake -DSWATFALL_WEB_DEPS=<prefix printed by scripts/web-deps.sh>`;
# scripts/web.sh does all of it.

set(SWATFALL_WEB_DEPS "" CACHE PATH "Install prefix of the libraries built by scripts/web-deps.sh")
if(NOT IS_DIRECTORY "${SWATFALL_WEB_DEPS}/lib/cmake/SDL2")
  message(FATAL_ERROR "SWATFALL_WEB_DEPS (\"${SWATFALL_WEB_DEPS}\") holds no SDL2 build: "
                      "run scripts/web-deps.sh and pass the prefix it prints")
endif()

# No test runner or benchmark harness in a page.
set(SWATFALL_TESTS OFF)
set(SWATFALL_BENCH OFF)

# nlohmann-json and CLI11 are header-only: Debian's copies serve, but their folder is /usr/include,
# which must never be on the web include path (glibc's headers live there). Stage just their
# folders, with their CMake configs beside them, so the configs' relative paths point here.
set(_web_headers "${CMAKE_BINARY_DIR}/web-headers")
foreach(_pkg nlohmann_json:nlohmann CLI11:CLI)
  string(REPLACE ":" ";" _pair "${_pkg}")
  list(GET _pair 0 _name)
  list(GET _pair 1 _folder)
  if(NOT IS_DIRECTORY "/usr/share/cmake/${_name}" OR NOT IS_DIRECTORY "/usr/include/${_folder}")
    message(FATAL_ERROR "no Debian copy of ${_name} (install nlohmann-json3-dev and libcli11-dev)")
  endif()
  file(MAKE_DIRECTORY "${_web_headers}/include" "${_web_headers}/share/cmake")
  file(COPY "/usr/share/cmake/${_name}" DESTINATION "${_web_headers}/share/cmake")
  file(CREATE_LINK "/usr/include/${_folder}" "${_web_headers}/include/${_folder}" SYMBOLIC)
  set(${_name}_DIR "${_web_headers}/share/cmake/${_name}" CACHE PATH "" FORCE)
endforeach()

# Named outright: Emscripten's own sysroot has an SDL2 config that points at its download-only port.
foreach(_name SDL2 SDL2_image SDL2_ttf SDL2_mixer box2d freetype)
  set(${_name}_DIR "${SWATFALL_WEB_DEPS}/lib/cmake/${_name}" CACHE PATH "" FORCE)
endforeach()
list(APPEND CMAKE_PREFIX_PATH "${SWATFALL_WEB_DEPS}")
list(APPEND CMAKE_FIND_ROOT_PATH "${SWATFALL_WEB_DEPS}" "${_web_headers}")

# Tools that only the desktop's command line starts, and the parser itself (CLI11): a page has
# no command line (engine/platform/web/CommandLineWeb.cpp answers the app's calls instead).
file(GLOB SWATFALL_LEFT_OUT
  "${CMAKE_SOURCE_DIR}/engine/driver/CommandLine.cpp"
  "${CMAKE_SOURCE_DIR}/engine/driver/LayoutCheck.cpp"
  "${CMAKE_SOURCE_DIR}/engine/driver/ContactSheet.cpp"
  "${CMAKE_SOURCE_DIR}/game/ui/LayoutStates.cpp"
  "${CMAKE_SOURCE_DIR}/game/balance/*.cpp"
  "${CMAKE_SOURCE_DIR}/game/paths/LevelPicture*.cpp")

# Stand-ins for what clang 14's C++ library lacks (see the headers there).
include_directories(BEFORE "${CMAKE_SOURCE_DIR}/engine/platform/web/include")
# The engine catches what game code throws; without this a throw aborts the page.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
# std::function as the C++ library's table of two function pointers instead of a class with a
# vtable per stored lambda: the lambdas that register every component's fields and methods no
# longer each bring a type_info and its mangled name (about half a megabyte of the wasm's data).
# Nothing here asks a std::function for its target type, which is all this gives up; dynamic_cast
# and exceptions keep their type information. The library's prebuilt part holds no std::function.
add_compile_definitions(_LIBCPP_ABI_OPTIMIZED_FUNCTION _LIBCPP_NO_RTTI)
add_link_options(-fexceptions)

# The static installs name their targets *-static; the build links the plain names.
function(swatfall_web_aliases)
  foreach(_lib SDL2_image SDL2_ttf SDL2_mixer)
    if(NOT TARGET ${_lib}::${_lib} AND TARGET ${_lib}::${_lib}-static)
      add_library(${_lib}::${_lib} ALIAS ${_lib}::${_lib}-static)
    endif()
  endforeach()
endfunction()

# Cold code at -Oz (cmake/SizeFlags.cmake), which takes a fifth off its code: all of the game at
# -Oz would cost level 30 about 0.3 ms a frame in the browser; this split costs nothing measurable.
include(cmake/SizeFlags.cmake)

# The page: index.html (from the shell), index.js, index.wasm, and index.data with the content and
# the fonts preloaded into the in-memory file system.
function(swatfall_web_page target)
  swatfall_web_aliases()
  swatfall_size_flags(-Oz)
  target_sources(${target} PRIVATE "${CMAKE_SOURCE_DIR}/app/WebHooks.cpp")
  set(_web "${CMAKE_SOURCE_DIR}/engine/platform/web")
  # The two DejaVu faces the text renderer loads, cut down to the characters a Latin-script game
  # shows (a fifth of their size); found where the renderer looks for them on Linux.
  set(_fonts "${CMAKE_BINARY_DIR}/web-fonts")
  set(_font_files)
  foreach(_face DejaVuSans DejaVuSans-Bold)
    set(_in "/usr/share/fonts/truetype/dejavu/${_face}.ttf")
    set(_out "${_fonts}/${_face}.ttf")
    add_custom_command(OUTPUT "${_out}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${_fonts}"
      COMMAND pyftsubset "${_in}" --output-file=${_out}
              "--unicodes=U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2193,U+25A0-25CF,U+2605-2606"
              --layout-features=kern,liga --no-hinting --desubroutinize
      DEPENDS "${_in}" VERBATIM)
    list(APPEND _font_files "${_out}")
  endforeach()
  add_custom_target(${target}_fonts DEPENDS ${_font_files})
  add_dependencies(${target} ${target}_fonts)

  # SDL's sound needs these JS helpers; a file keeps their '$' away from the shell.
  set(_library_funcs "${CMAKE_BINARY_DIR}/web-library-funcs.json")
  file(WRITE "${_library_funcs}" "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
  file(GLOB_RECURSE _content CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html"
    LINK_DEPENDS "${_web}/shell.html;${_web}/page.js;${_web}/sw.js;${CMAKE_SOURCE_DIR}/web/make-page.js;${_font_files};${_content}")
  target_link_options(${target} PRIVATE
    -sALLOW_MEMORY_GROWTH=1
    # A whole level in play stays within 32 MiB (the music streams); more grows the memory.
    -sINITIAL_MEMORY=33554432
    -sENVIRONMENT=web
    -sMINIFY_HTML=0
    -lidbfs.js
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_library_funcs}"
    "SHELL:-sEXPORTED_FUNCTIONS=['_main']"
    "SHELL:-sEXPORTED_RUNTIME_METHODS=['ccall','cwrap']"
    "SHELL:--shell-file ${_web}/shell.html"
    "SHELL:--pre-js ${_web}/page.js"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
    # The content folder's notes for artists and authors; the game never reads them.
    "SHELL:--exclude-file *.md"
    "SHELL:--preload-file ${_fonts}@/usr/share/fonts/truetype/dejavu")
  # The served page (build-web/page): hashed names, manifest, icons, service worker, twins.
  find_program(SWATFALL_NODE node REQUIRED)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${SWATFALL_NODE}" "${CMAKE_SOURCE_DIR}/web/make-page.js" "${CMAKE_BINARY_DIR}"
            "${CMAKE_SOURCE_DIR}/content/sprites" "${_web}/sw.js" "${CMAKE_BINARY_DIR}/page"
    VERBATIM)
endfunction()

# After the top-level file has made the target and found the libraries.
cmake_language(DEFER CALL swatfall_web_page swatfall)

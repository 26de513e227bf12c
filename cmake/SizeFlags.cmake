# Folders whose code runs at start-up, on loading a scene or on a player's tap, not in every
# frame. Builds that ship (the page, the package) compile them for size; the frame's own code (the
# core, rendering, UI drawing, animation, sound, physics, play and paths) keeps the speed flags.
set(SWATFALL_SIZE_DIRS engine/driver engine/content engine/platform game/ui utility utility/ads ads)

# Appends FLAG (-Os, -Oz) to every source of the engine and game libraries in those folders.
function(swatfall_size_flags flag)
  foreach(_target swatfall_core swatfall_engine swatfall_game)
    get_target_property(_sources ${_target} SOURCES)
    foreach(_source ${_sources})
      file(RELATIVE_PATH _rel "${CMAKE_SOURCE_DIR}" "${_source}")
      get_filename_component(_dir "${_rel}" DIRECTORY)
      if(_dir IN_LIST SWATFALL_SIZE_DIRS)
        set_property(SOURCE "${_source}" APPEND PROPERTY COMPILE_OPTIONS ${flag})
      endif()
    endforeach()
  endforeach()
endfunction()

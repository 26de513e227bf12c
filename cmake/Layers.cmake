# The layers of the code, enforced by the compiler. Each library compiles against a view of the
# source tree (build/layers/<layer>, links into the sources) holding only what it may include,
# so an include from a higher layer fails as "no such file", and only the engine above the core
# links SDL. docs/ARCHITECTURE.md says what each layer may use.
#
#   core   engine/core, engine/time, engine/content          (no SDL, no platform layer)
#   engine all of engine/                                    (SDL, Box2D; never game code)
#   game   game/, utility/, ads/, the engine but its driver  (the driver only through
#          its extension points: App, AppOptions, Driver, LayoutCheck and what they include)

function(swatfall_layer_view layer)
  set(root ${CMAKE_BINARY_DIR}/layers/${layer})
  file(REMOVE_RECURSE ${root})
  foreach(rel ${ARGN})
    get_filename_component(dir ${root}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${rel} ${root}/${rel} SYMBOLIC)
  endforeach()
  set(SWATFALL_LAYER_${layer} ${root} PARENT_SCOPE)
endfunction()

set(SWATFALL_CORE_DIRS engine/core engine/time engine/content)
swatfall_layer_view(core ${SWATFALL_CORE_DIRS})
swatfall_layer_view(engine engine)
swatfall_layer_view(game game utility ads
  engine/core engine/time engine/content engine/physics engine/render engine/ui engine/anim
  engine/audio engine/platform
  engine/driver/App.hpp engine/driver/AppOptions.hpp engine/driver/Driver.hpp
  engine/driver/EventWriter.hpp
  # The layout check learns from the game which states a scene has and which dialog is open.
  engine/driver/LayoutCheck.hpp)

set(SWATFALL_CORE_SOURCES)
foreach(dir ${SWATFALL_CORE_DIRS})
  file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  list(APPEND SWATFALL_CORE_SOURCES ${found})
endforeach()

# Static, not an object library: executables that link the engine get it through the engine's
# link interface. Its only static registrations live in Registry.cpp, which is always linked.
add_library(swatfall_core STATIC ${SWATFALL_CORE_SOURCES})
target_include_directories(swatfall_core PUBLIC $<BUILD_INTERFACE:${SWATFALL_LAYER_core}>)
target_link_libraries(swatfall_core PUBLIC nlohmann_json::nlohmann_json)

file(GLOB_RECURSE SWATFALL_ENGINE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/engine/*.cpp)
list(REMOVE_ITEM SWATFALL_ENGINE_SOURCES ${SWATFALL_CORE_SOURCES})
# A build may leave out what it has no use for (the web page: the desktop's tools).
if(SWATFALL_LEFT_OUT)
  list(REMOVE_ITEM SWATFALL_ENGINE_SOURCES ${SWATFALL_LEFT_OUT})
endif()
add_library(swatfall_engine OBJECT ${SWATFALL_ENGINE_SOURCES})
# What sits above the layers (the app, tests, benchmarks, tools) sees the whole tree; a layered
# library (SWATFALL_LAYERED) sees only its own view.
target_include_directories(swatfall_engine PRIVATE ${SWATFALL_LAYER_engine}
  INTERFACE "$<$<NOT:$<BOOL:$<TARGET_PROPERTY:SWATFALL_LAYERED>>>:${CMAKE_SOURCE_DIR}>")
set_target_properties(swatfall_engine PROPERTIES SWATFALL_LAYERED ON)
target_compile_definitions(swatfall_engine PUBLIC SWATFALL_VERSION="${PROJECT_VERSION}")
target_link_libraries(swatfall_engine PUBLIC
  swatfall_core
  SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer SDL2::SDL2
  box2d::box2d nlohmann_json::nlohmann_json)

file(GLOB_RECURSE SWATFALL_GAME_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/game/*.cpp ${CMAKE_SOURCE_DIR}/utility/*.cpp ${CMAKE_SOURCE_DIR}/ads/*.cpp)
if(SWATFALL_LEFT_OUT)
  list(REMOVE_ITEM SWATFALL_GAME_SOURCES ${SWATFALL_LEFT_OUT})
endif()
add_library(swatfall_game OBJECT ${SWATFALL_GAME_SOURCES})
target_include_directories(swatfall_game PRIVATE ${SWATFALL_LAYER_game})
set_target_properties(swatfall_game PROPERTIES SWATFALL_LAYERED ON)
target_link_libraries(swatfall_game PUBLIC swatfall_engine)

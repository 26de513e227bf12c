# A forbidden include must fail the build. Each probe is a one-line source compiled with a
# layer's include path; its test builds it and passes only when the compiler says the header
# is not there.
function(swatfall_layer_probe name layer_target header)
  set(src ${CMAKE_BINARY_DIR}/layer-probes/${name}.cpp)
  file(WRITE ${src} "#include \"${header}\"\n")
  add_library(probe_${name} OBJECT EXCLUDE_FROM_ALL ${src})
  target_include_directories(probe_${name} PRIVATE $<TARGET_PROPERTY:${layer_target},INCLUDE_DIRECTORIES>)
  add_test(NAME Layers.${name}
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target probe_${name})
  string(REPLACE "." "\\." pattern "${header}")
  set_tests_properties(Layers.${name} PROPERTIES
    PASS_REGULAR_EXPRESSION "${pattern}.*(No such file|not found)" RUN_SERIAL ON)
endfunction()

swatfall_layer_probe(CoreCannotIncludePlatform swatfall_core engine/platform/Input.hpp)
swatfall_layer_probe(CoreCannotIncludeRender swatfall_core engine/render/Camera.hpp)
swatfall_layer_probe(CoreCannotIncludeSdl swatfall_core SDL.h)
swatfall_layer_probe(EngineCannotIncludeGame swatfall_engine game/play/GameManager.hpp)
swatfall_layer_probe(GameCannotIncludeDriverInternals swatfall_game engine/driver/ScriptRunner.hpp)

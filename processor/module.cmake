# The audio processor, the module's factory entry and the VST 3 bundle.

# State image, its stream form and the lock-free image exchange: no engine, no SDK classes
# beyond the stream helper, so they are tested on their own.
add_library(hallmere_processor_state STATIC
  ${CMAKE_CURRENT_LIST_DIR}/StateImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StateImageExchange.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StateStream.cpp)
target_link_libraries(hallmere_processor_state PUBLIC vst3sdk PRIVATE project_warnings)

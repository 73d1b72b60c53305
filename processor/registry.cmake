# Addresses of the live processors, checked by the controller before it follows a meter block.
add_library(hallmere_registry STATIC ${CMAKE_CURRENT_LIST_DIR}/LiveProcessorRegistry.cpp)
target_link_libraries(hallmere_registry PRIVATE project_warnings)

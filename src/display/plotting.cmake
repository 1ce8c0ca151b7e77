# Pixel and line plotting into a locked surface. Included by this folder's CMakeLists.txt.
add_library(quorvane_plotting STATIC ${CMAKE_CURRENT_LIST_DIR}/plotting.cpp)
target_link_libraries(quorvane_plotting PUBLIC quorvane_flags)

# Tests of pixel and line plotting. Included by this folder's CMakeLists.txt.
quorvane_add_test_program(plotting_test ${CMAKE_CURRENT_LIST_DIR}/plotting_test.cpp)
target_link_libraries(plotting_test PRIVATE quorvane_plotting)

# A second copy of the program writing settings at the same time, for tst_settings.
add_executable(settings_writer ${CMAKE_CURRENT_LIST_DIR}/settings_writer.cpp)
target_link_libraries(settings_writer PRIVATE pelimo_core)
pelimo_use_pch(settings_writer pelimo_pch_core)
set_target_properties(settings_writer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})

pelimo_add_test(tst_settings tst_settings.cpp)
add_dependencies(tst_settings settings_writer)

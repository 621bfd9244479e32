# The program as a user drives it, under a real X server the test starts itself (Xvfb,
# keystrokes through xdotool): a question file opened through the file dialog, a preview, two
# prints to the suite's test queue. Skipped where Xvfb or xdotool is missing.
include(${CMAKE_CURRENT_SOURCE_DIR}/printing/printer.cmake)

pelimo_add_command_test(e2e_keyboard_print
  bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/keyboard-print.sh $<TARGET_FILE:pelimo>
  ${CMAKE_SOURCE_DIR}/examples/12-mondai.txt ${CMAKE_CURRENT_BINARY_DIR}/e2e-keyboard-print)
set_tests_properties(e2e_keyboard_print PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
pelimo_use_cups(e2e_keyboard_print cups)

# The caption of every window as the window system gets it. Skipped where Xvfb, xdotool or
# xprop is missing.
pelimo_add_command_test(e2e_window_titles
  bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window-titles.sh $<TARGET_FILE:pelimo>
  ${CMAKE_SOURCE_DIR}/examples/12-mondai.txt ${CMAKE_CURRENT_BINARY_DIR}/e2e-window-titles)
set_tests_properties(e2e_window_titles PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)

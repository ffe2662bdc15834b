# Desktop services and BMP reading, on real Qt dialogs under the offscreen platform.
add_executable(toolkit_desktop_tests
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_test_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_dialog_test.cpp
)
target_link_libraries(toolkit_desktop_tests PRIVATE toolkit_desktop toolkit_test_support Qt6::Widgets Qt6::Test GTest::gtest)
gtest_discover_tests(toolkit_desktop_tests
  TEST_PREFIX "toolkit."
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORMTHEME=set:"
  DISCOVERY_TIMEOUT 60)

# The window layer on real Qt widgets and input events under the offscreen platform.
add_executable(toolkit_tests
  ${CMAKE_CURRENT_LIST_DIR}/core_test_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/controls_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dispatch_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pictures_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/repaint_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input_test.cpp
)
# GuiPrivate for QWindowSystemInterface: close requests as the platform delivers them.
target_link_libraries(toolkit_tests PRIVATE toolkit_test_support Qt6::Widgets Qt6::GuiPrivate Qt6::Test GTest::gtest)
gtest_discover_tests(toolkit_tests
  TEST_PREFIX "toolkit."
  PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORMTHEME=set:"
  DISCOVERY_TIMEOUT 60)

# The window layer proper: controls, dispatch, windows, input and pictures on Qt Widgets.
add_library(toolkit STATIC
  ${CMAKE_CURRENT_LIST_DIR}/controls.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dispatch.cpp
  ${CMAKE_CURRENT_LIST_DIR}/input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/operations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/registry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setup.cpp
  ${CMAKE_CURRENT_LIST_DIR}/virtual_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/widgets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/windows.cpp
)
target_include_directories(toolkit PUBLIC ${PROJECT_SOURCE_DIR})
# Qt stays behind the toolkit: users of the library get no Qt include paths.
target_link_libraries(toolkit PRIVATE Qt6::Widgets toolkit_desktop)

# Desktop services (message boxes, file dialogs, the shell) and BMP file reading.
add_library(toolkit_desktop STATIC
  ${CMAKE_CURRENT_LIST_DIR}/bitmap_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_dialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/message_box.cpp
)
target_include_directories(toolkit_desktop PUBLIC ${PROJECT_SOURCE_DIR})
# Qt stays behind the toolkit: users of the library get no Qt include paths.
target_link_libraries(toolkit_desktop PRIVATE Qt6::Widgets)

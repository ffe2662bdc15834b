# Test fixtures made in code with the standard library alone: TileInfo bytes, hand-built BMP
# files and the named samples (the fuzzers' seeds). Included by the main build's tests and by
# the fuzz project, which is configured on its own with clang.
get_filename_component(VELMORA_TEST_FILES_ROOT ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
add_library(velmora_test_files STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tileinfo_bytes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/bmp_writer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/seed_samples.cpp)
target_include_directories(velmora_test_files PUBLIC ${VELMORA_TEST_FILES_ROOT})

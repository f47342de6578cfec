# Compiler cache, fast linker, warnings and sanitizers.

find_program(BRELVO_CCACHE ccache)
if(BRELVO_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${BRELVO_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${BRELVO_CCACHE})
endif()

# Paths in the program (file names in messages, debug information) are
# relative to the source tree, so an installed program names no build machine
# and checkouts in different folders share compiler-cache entries.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=)

find_program(BRELVO_MOLD mold)
find_program(BRELVO_LLD ld.lld)
if(BRELVO_MOLD)
  add_link_options(-fuse-ld=mold)
elseif(BRELVO_LLD)
  add_link_options(-fuse-ld=lld)
endif()

set(BRELVO_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers)
if(BRELVO_WERROR)
  list(APPEND BRELVO_WARNINGS -Werror)
endif()

if(BRELVO_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(BRELVO_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT BRELVO_SANITIZE STREQUAL "")
  message(FATAL_ERROR "BRELVO_SANITIZE must be empty, address or thread")
endif()

if(BRELVO_FUZZ)
  # Coverage for libFuzzer in every library; the fuzz programs add its main.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

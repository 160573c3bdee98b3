# Warnings are errors for our own targets only; third-party headers come in as SYSTEM.
function(corvanta_target_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
        -Woverloaded-virtual -Wconversion -Wsign-conversion -Wnull-dereference -Wimplicit-fallthrough
        -Werror)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC 12 reports false positives inside coroutine frames and std::variant copies.
        target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized -Wno-dangling-reference)
    endif()
endfunction()

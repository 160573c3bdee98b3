# Warnings are errors for our own targets only; third-party headers come in as SYSTEM.
# -Wnull-dereference is left out: at -O2/-O3 GCC 12 reports it from inside inlined standard containers,
# nlohmann::json and coroutine frames, where no null pointer can occur.
function(corvanta_target_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
        -Woverloaded-virtual -Wconversion -Wsign-conversion -Wimplicit-fallthrough
        -Werror)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # GCC 12 reports false positives inside coroutine frames and std::variant copies.
        target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
    endif()
endfunction()

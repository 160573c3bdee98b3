# corvanta_add_subdirectories(): adds every direct subdirectory that has a CMakeLists.txt, in name order.
# Areas of a library then contribute with target_sources() and never edit a shared list.
macro(corvanta_add_subdirectories)
    file(GLOB _corvanta_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
        ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT _corvanta_children)
    foreach(_corvanta_child IN LISTS _corvanta_children)
        if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_corvanta_child}/CMakeLists.txt)
            add_subdirectory(${_corvanta_child})
        endif()
    endforeach()
endmacro()

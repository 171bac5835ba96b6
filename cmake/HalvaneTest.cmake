# add_halvane_test(NAME name SOURCES a.cpp ... LIBRARIES lib ... [LABEL unit|gui])
# Builds one GoogleTest program, registers it with ctest, runs it headless and labels it.
# Label "unit" runs under a QCoreApplication, "gui" under a QApplication.
function(add_halvane_test)
    cmake_parse_arguments(ARG "" "NAME;LABEL" "SOURCES;LIBRARIES" ${ARGN})
    if(NOT ARG_LABEL)
        set(ARG_LABEL unit)
    endif()
    if(ARG_LABEL STREQUAL "gui")
        set(main_library halvane_test_main_gui)
    else()
        set(main_library halvane_test_main_core)
    endif()
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    halvane_target_settings(${ARG_NAME})
    target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBRARIES} ${main_library} GTest::gtest GTest::gmock)
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    set_tests_properties(${ARG_NAME} PROPERTIES
        LABELS ${ARG_LABEL}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
        TIMEOUT 600)
endfunction()

# fapiao_add_test(NAME SOURCES a.cpp ... LIBS lib ...)
# One QtTest executable per test, run headless.
function(fapiao_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8;FAPIAO_TEST_PG="
    TIMEOUT 300)
endfunction()

# A test of code that works on the store: run as usual on a kolu.mdb, and once more as
# <name>_pg on the PostgreSQL server FAPIAO_TEST_PG names when ctest runs (skipped without one).
function(fapiao_add_store_test name)
  fapiao_add_test(${name} ${ARGN})
  add_test(NAME ${name}_pg
    COMMAND sh -c "test -n \"$FAPIAO_TEST_PG\" || exit 77; exec \"$0\"" $<TARGET_FILE:${name}>)
  set_tests_properties(${name}_pg PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;LANG=C.UTF-8"
    SKIP_RETURN_CODE 77
    TIMEOUT 300)
endfunction()
